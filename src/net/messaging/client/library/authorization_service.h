#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "net/api/dto_formatter.h"
#include "net/messaging/common/cancellation.h"
#include "net/messaging/common/connection_settings.h"
#include "net/messaging/common/log.h"
#include "net/messaging/transport/polling_http_handler.h"

namespace net::messaging {

/// Grants and prolongs the socket session of a messaging node. Calls block; they answer the
/// endpoint that carries the granted session.
class IAuthorizationService {
 public:
  virtual ~IAuthorizationService() = default;
  /// The transports of the last answer that listed any.
  virtual std::optional<std::vector<TransportSettings>> TransportsSettings() const = 0;
  /// Presents the endpoint's access token.
  virtual std::shared_ptr<const IConnectionEndpoint> Authorize(
      std::shared_ptr<const IConnectionEndpoint> endpoint, const CancellationToken& token) = 0;
  /// Presents the endpoint's session id.
  virtual std::shared_ptr<const IConnectionEndpoint> ProlongSession(
      std::shared_ptr<const IConnectionEndpoint> endpoint, const CancellationToken& token) = 0;
};

/// One JSON exchange with the endpoint's auth URI per call. A 401 is an
/// UnauthorizedAccessException, another error status an AuthorizationUnsuccessStatusCodeException,
/// a cancellation an OperationCanceledException, anything else an AuthorizationFailedException.
class AuthorizationService final : public IAuthorizationService {
 public:
  static constexpr const char* Authorization = "Authorization";
  static constexpr const char* SessionProlonging = "Session prolonging";
  using HttpClientFactory = std::function<std::shared_ptr<PollingHttpHandler>()>;

  AuthorizationService(HttpClientFactory httpClientFactory,
                       std::shared_ptr<const IDtoFormatter> formatter, LogContext logContext);

  std::optional<std::vector<TransportSettings>> TransportsSettings() const override;
  std::shared_ptr<const IConnectionEndpoint> Authorize(
      std::shared_ptr<const IConnectionEndpoint> endpoint, const CancellationToken& token) override;
  std::shared_ptr<const IConnectionEndpoint> ProlongSession(
      std::shared_ptr<const IConnectionEndpoint> endpoint, const CancellationToken& token) override;

  /// The auth URI with the single query argument socket_session, percent-encoded.
  static Uri ProlongUri(const IConnectionEndpoint& endpoint);

 private:
  std::shared_ptr<const IConnectionEndpoint> Exchange(
      const char* process, const Uri& uri, const std::string& body,
      std::shared_ptr<const IConnectionEndpoint> endpoint, const CancellationToken& token);

  HttpClientFactory _httpClientFactory;
  std::shared_ptr<const IDtoFormatter> _formatter;
  LogContext _logContext;
  mutable std::mutex _settingsMutex;
  std::optional<std::vector<TransportSettings>> _transportsSettings;
};

/// Bounds each attempt by a time-out and repeats the attempts that ran out of time (only those):
/// with the defaults, four attempts of 10 s, then AuthorizationRetriesFailedException.
class RetryAuthorizationServiceDecorator final : public IAuthorizationService {
 public:
  RetryAuthorizationServiceDecorator(std::shared_ptr<IAuthorizationService> service,
                                     LogContext logContext, int timeoutMs = 10000,
                                     int retriesCount = 3);

  std::optional<std::vector<TransportSettings>> TransportsSettings() const override {
    return _service->TransportsSettings();
  }
  std::shared_ptr<const IConnectionEndpoint> Authorize(
      std::shared_ptr<const IConnectionEndpoint> endpoint, const CancellationToken& token) override;
  std::shared_ptr<const IConnectionEndpoint> ProlongSession(
      std::shared_ptr<const IConnectionEndpoint> endpoint, const CancellationToken& token) override;

 private:
  using Operation = std::function<std::shared_ptr<const IConnectionEndpoint>(
      std::shared_ptr<const IConnectionEndpoint>, const CancellationToken&)>;
  std::shared_ptr<const IConnectionEndpoint> WithRetries(
      const Operation& operation, std::shared_ptr<const IConnectionEndpoint> endpoint,
      const CancellationToken& token);

  std::shared_ptr<IAuthorizationService> _service;
  LogContext _logContext;
  std::chrono::milliseconds _timeout;
  int _retriesCount;
};

}  // namespace net::messaging
