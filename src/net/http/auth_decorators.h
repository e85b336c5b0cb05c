#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/task.h"
#include "net/http/http_service.h"

namespace net {

/// The source of the current session token, with one shared refresh at a time. Implemented by
/// the account library. Without a held session both fail with AuthenticationRequiredError.
class IAuthorizationFacade {
 public:
  virtual ~IAuthorizationFacade() = default;
  virtual engine::Task<std::string> GetSessionTokenAsync() = 0;
  virtual engine::Task<std::string> RefreshSessionTokenAsync() = 0;
};

/// The stored authorization context, as far as the session wait needs it.
class IAuthorizationContextProvider {
 public:
  virtual ~IAuthorizationContextProvider() = default;
  /// Whether the library holds a session token; expiry is checked only with `validate`.
  virtual bool IsLoggedIn(bool validate) const = 0;
};

/// Waits until the device has network (showing the no-internet dialog meanwhile); never fails.
class IConnectionValidator {
 public:
  virtual ~IConnectionValidator() = default;
  virtual engine::Task<> ValidateConnection() = 0;
};

/// The game clock, fed with the server's time.
class IServerTimeSink {
 public:
  virtual ~IServerTimeSink() = default;
  virtual void OnServerTimeReceived(std::chrono::sys_seconds serverTimeUtc) = 0;
};

/// Marks an HTTP service whose calls are authorised.
class IHttpServiceWithAuth : public IHttpService {};

/// Base of the game-side decorators: string calls only.
template <class Contract>
class StringCallDecorator : public Contract {
 public:
  explicit StringCallDecorator(HttpServicePtr inner) : _httpService(std::move(inner)) {}
  /// Not offered: raises NotImplementedError.
  engine::Task<HttpContentResponsePtr> SendRequestAsync(HttpRequestPtr,
                                                        engine::CancellationToken) override;
  void Dispose() override;

 protected:
  HttpServicePtr _httpService;
};

/// Puts "sessionToken" on every request; after a 401, one refresh and one resend.
class AuthorizedHttpServiceDecorator : public IHttpService {
 public:
  static constexpr const char* SessionTokenHeader = "sessionToken";
  AuthorizedHttpServiceDecorator(HttpServicePtr inner,
                                 std::shared_ptr<IAuthorizationFacade> authorizationFacade);

  engine::Task<HttpStringResponsePtr> GetStringResponseAsync(
      HttpRequestPtr request, engine::CancellationToken token) override;
  engine::Task<HttpContentResponsePtr> SendRequestAsync(HttpRequestPtr request,
                                                        engine::CancellationToken token) override;
  void Dispose() override { _httpService->Dispose(); }

 private:
  template <class T>
  engine::Task<T> Authorise(HttpRequestPtr request, engine::CancellationToken token,
                            std::function<engine::Task<T>()> send,
                            std::function<int(const T&)> status);

  HttpServicePtr _httpService;
  std::shared_ptr<IAuthorizationFacade> _authorizationFacade;
};

/// A 401 whose error body's "code" is -1101 or -1105 (number or text) means the server ended
/// the session: `onSessionRevoked` runs (the game publishes its session-expired event) and the
/// call fails with AuthenticationRequiredError. Any InvalidOperationError coming from below runs
/// it too, and reaches the caller unchanged.
class KickOutHttpServiceDecorator : public StringCallDecorator<IHttpServiceWithAuth> {
 public:
  KickOutHttpServiceDecorator(HttpServicePtr inner, std::function<void()> onSessionRevoked);
  engine::Task<HttpStringResponsePtr> GetStringResponseAsync(
      HttpRequestPtr request, engine::CancellationToken token) override;

  /// Whether a 401's body says that the server revoked the session.
  static bool IsSessionRevoked(const HttpResponseWithStringContent& response);

 private:
  std::function<void()> _onSessionRevoked;
};

/// Feeds the game clock from every answer's "Date" (RFC 1123); an unreadable one is logged and
/// the device's time reported instead.
class SyncTimeHttpServiceDecorator : public StringCallDecorator<IHttpService> {
 public:
  SyncTimeHttpServiceDecorator(HttpServicePtr inner, std::shared_ptr<IServerTimeSink> clock);
  engine::Task<HttpStringResponsePtr> GetStringResponseAsync(
      HttpRequestPtr request, engine::CancellationToken token) override;

 private:
  std::shared_ptr<IServerTimeSink> _clock;
};

/// Waits for the network before every send.
class ValidateConnectionHttpServiceDecorator : public StringCallDecorator<IHttpServiceWithAuth> {
 public:
  ValidateConnectionHttpServiceDecorator(HttpServicePtr inner,
                                         std::shared_ptr<IConnectionValidator> connection);
  engine::Task<HttpStringResponsePtr> GetStringResponseAsync(
      HttpRequestPtr request, engine::CancellationToken token) override;

 private:
  std::shared_ptr<IConnectionValidator> _connection;
};

/// While the game believes it is signed in but the library holds no session yet, holds the call
/// back in pauses of 50, 100, ... ms, until the wait passes 5000 ms; then sends it regardless.
class ValidateAuthContextHttpServiceDecorator : public StringCallDecorator<IHttpServiceWithAuth> {
 public:
  static constexpr int _maxDelay = 5000;
  static constexpr int kDelayStepMs = 50;
  ValidateAuthContextHttpServiceDecorator(HttpServicePtr inner,
                                          std::shared_ptr<IAuthorizationContextProvider> context,
                                          std::function<bool()> isGameLoggedIn);
  engine::Task<HttpStringResponsePtr> GetStringResponseAsync(
      HttpRequestPtr request, engine::CancellationToken token) override;

 private:
  std::shared_ptr<IAuthorizationContextProvider> _context;
  std::function<bool()> _isGameLoggedIn;
};

/// Gives the authorised stack its own contract.
class WrapHttpServiceWithAuthDecorator : public StringCallDecorator<IHttpServiceWithAuth> {
 public:
  using StringCallDecorator::StringCallDecorator;
  engine::Task<HttpStringResponsePtr> GetStringResponseAsync(
      HttpRequestPtr request, engine::CancellationToken token) override {
    return _httpService->GetStringResponseAsync(std::move(request), std::move(token));
  }
};

/// Parses an RFC 1123 date ("Sun, 06 Nov 1994 08:49:37 GMT") exactly, whatever the locale.
/// Throws std::invalid_argument for anything else. In whole seconds, so that the far dates
/// servers use for "never" (year 9999) do not overflow.
std::chrono::sys_seconds ParseHttpDate(const std::string& text);

}  // namespace net
