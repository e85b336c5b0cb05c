#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>

#include "accounts/authenticators.h"
#include "accounts/settings.h"
#include "engine/task.h"

namespace accounts {

using AuthenticatorPtr = std::shared_ptr<const IAuthenticator>;

/// No session could be renewed this way: the login flow falls back to a full login.
class LoginFailedException : public std::runtime_error {
 public:
  LoginFailedException() : std::runtime_error("Login failed.") {}
  explicit LoginFailedException(const std::string& message, std::exception_ptr inner = {})
      : std::runtime_error(message), Inner(std::move(inner)) {}
  const std::exception_ptr Inner;
};

/// Credential data that cannot be used.
class InvalidAuthorizationDataException : public std::runtime_error {
 public:
  InvalidAuthorizationDataException() : std::runtime_error("Invalid authorization data.") {}
};

/// A refresh that cannot renew the session: the player must sign in again.
class UnauthorizedException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What every registration answers: a one-time token for the login service.
struct RegistrationResult {
  std::string LoginToken;
  bool IsFirstRegistration = false;
};

// What each credential kind implements.
class IRegistrationStrategy {
 public:
  virtual ~IRegistrationStrategy() = default;
  virtual engine::Task<RegistrationResult> RegisterAsync(AuthenticatorPtr authenticator,
                                                         engine::CancellationToken token) = 0;
};

class IConnectStrategy {
 public:
  virtual ~IConnectStrategy() = default;
  /// Links the credential to the signed-in account; a refusal is a UserServiceApiException.
  virtual engine::Task<> ConnectAsync(AuthenticatorPtr authenticator,
                                      engine::CancellationToken token) = 0;
  virtual engine::Task<ConnectEvaluationResult> EvaluateConnectAsync(
      AuthenticatorPtr authenticator, engine::CancellationToken token) = 0;
};

class IDeleteAccountStrategy {
 public:
  virtual ~IDeleteAccountStrategy() = default;
  virtual engine::Task<> DeleteAsync(AuthenticatorPtr authenticator,
                                     engine::CancellationToken token) = 0;
};

/// The strategies by the authenticator's exact kind.
class IRegistrationFacade {
 public:
  virtual ~IRegistrationFacade() = default;
  template <class Kind>
  void SetRegistrationStrategy(std::shared_ptr<IRegistrationStrategy> strategy) {
    SetRegistrationStrategy(typeid(Kind), std::move(strategy));
  }
  template <class Kind>
  void SetConnectStrategy(std::shared_ptr<IConnectStrategy> strategy) {
    SetConnectStrategy(typeid(Kind), std::move(strategy));
  }
  template <class Kind>
  void SetDeleteAccountStrategy(std::shared_ptr<IDeleteAccountStrategy> strategy) {
    SetDeleteAccountStrategy(typeid(Kind), std::move(strategy));
  }
  virtual void SetRegistrationStrategy(const std::type_info& kind,
                                       std::shared_ptr<IRegistrationStrategy> strategy) = 0;
  virtual void SetConnectStrategy(const std::type_info& kind,
                                  std::shared_ptr<IConnectStrategy> strategy) = 0;
  virtual void SetDeleteAccountStrategy(const std::type_info& kind,
                                        std::shared_ptr<IDeleteAccountStrategy> strategy) = 0;
  /// These fail at once with NotSupportedError when the kind has no strategy.
  virtual engine::Task<RegistrationResult> RegisterAsync(AuthenticatorPtr authenticator,
                                                         engine::CancellationToken token) = 0;
  virtual engine::Task<> ConnectAsync(AuthenticatorPtr authenticator,
                                      engine::CancellationToken token) = 0;
  virtual engine::Task<ConnectEvaluationResult> EvaluateConnectAsync(
      AuthenticatorPtr authenticator, engine::CancellationToken token) = 0;
  virtual engine::Task<> DeleteAccountAsync(AuthenticatorPtr authenticator,
                                            engine::CancellationToken token) = 0;
};

/// A kind without a strategy of that sort.
class NotSupportedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class IRefreshLastSessionStrategy {
 public:
  virtual ~IRefreshLastSessionStrategy() = default;
  /// Renews the stored session when it belongs to this authenticator.
  virtual engine::Task<> RefreshAsync(AuthenticatorPtr authenticator,
                                      engine::CancellationToken token) = 0;
  /// Renews the stored session, or fails with LoginFailedException.
  virtual engine::Task<> RefreshAsync(engine::CancellationToken token) = 0;
};

class ILoginOverRegistrationStrategy {
 public:
  virtual ~ILoginOverRegistrationStrategy() = default;
  /// Answers whether the registration created the account.
  virtual engine::Task<bool> LoginAsync(AuthenticatorPtr authenticator,
                                        engine::CancellationToken token) = 0;
};

/// Reports a login to the login-tracking service.
class ITrackLoginStrategy {
 public:
  virtual ~ITrackLoginStrategy() = default;
  virtual engine::Task<> TrackLoginAsync(engine::CancellationToken token) = 0;
};

class IInstallationTrackingObserver {
 public:
  virtual ~IInstallationTrackingObserver() = default;
  virtual void OnSuccess() = 0;
  virtual void OnException(std::exception_ptr error) = 0;
};

class ILoginFlow {
 public:
  virtual ~ILoginFlow() = default;
  /// Answers true when this login registered a new account.
  virtual engine::Task<bool> LoginAsync(AuthenticatorPtr authenticator,
                                        engine::CancellationToken token) = 0;
  virtual engine::Task<> ReloginAsync(engine::CancellationToken token) = 0;
};

class IConnectFlow {
 public:
  virtual ~IConnectFlow() = default;
  virtual engine::Task<> ConnectAsync(AuthenticatorPtr authenticator,
                                      engine::CancellationToken token) = 0;
  virtual engine::Task<ConnectEvaluationResult> EvaluateConnectAsync(
      AuthenticatorPtr authenticator, engine::CancellationToken token) = 0;
};

class ILogoutFlow {
 public:
  virtual ~ILogoutFlow() = default;
  /// Deletes the credential's registration on the server.
  virtual engine::Task<> LogoutAsync(AuthenticatorPtr authenticator,
                                     engine::CancellationToken token) = 0;
};

}  // namespace accounts
