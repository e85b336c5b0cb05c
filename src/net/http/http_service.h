#pragma once

#include <memory>

#include "engine/task.h"
#include "net/http/http_request.h"
#include "net/http/http_response.h"

namespace net {

/// The one contract of every server call. Services send; decorators wrap a service and add one
/// concern each (retries, session token, server clock, ...), implementing the same contract.
///
/// Both calls fail with NoResponseException when no answer was obtained; any HTTP status, 4xx and
/// 5xx included, is a result. Completions resume on the main loop.
class IHttpService : public engine::Owner {
 public:
  ~IHttpService() override = default;

  /// The whole answer, its body read as text.
  virtual engine::Task<HttpStringResponsePtr> GetStringResponseAsync(
      HttpRequestPtr request, engine::CancellationToken token) = 0;
  /// The answer with its body still to be read; the caller reads it at most once and disposes it.
  virtual engine::Task<HttpContentResponsePtr> SendRequestAsync(
      HttpRequestPtr request, engine::CancellationToken token) = 0;
  /// Releases the transport. Decorators pass it down (or refuse it, where their Part says so).
  virtual void Dispose() = 0;
};

using HttpServicePtr = std::shared_ptr<IHttpService>;

/// The common base of the transports: argument and state checks, the string call over the content
/// call, and disposal once.
class HttpService : public IHttpService {
 public:
  /// Checks at once (missing request, disposed service, cancelled token), then reads the body.
  engine::Task<HttpStringResponsePtr> GetStringResponseAsync(
      HttpRequestPtr request, engine::CancellationToken token) override;
  /// Checks at once, then hands the request to the transport.
  engine::Task<HttpContentResponsePtr> SendRequestAsync(HttpRequestPtr request,
                                                        engine::CancellationToken token) override;
  void Dispose() override;

 protected:
  virtual engine::Task<HttpContentResponsePtr> SendRequestInternalAsync(
      HttpRequestPtr request, engine::CancellationToken token) = 0;
  virtual void DisposeCore() = 0;

 private:
  void Check(const HttpRequestPtr& request, const engine::CancellationToken& token) const;
  engine::Task<HttpStringResponsePtr> ReadStringResponse(HttpRequestPtr request,
                                                         engine::CancellationToken token);

  bool _disposed = false;
};

}  // namespace net
