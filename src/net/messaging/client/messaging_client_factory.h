#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/api/dto_formatter.h"
#include "net/messaging/client/messaging_client.h"
#include "net/messaging/common/cordane_context.h"
#include "net/messaging/transport/transport.h"

namespace net::messaging {

namespace websocket {
class DefaultWebSocketConnector;
class IHttpCommunicatorObserver;
class IWebSocketConnectorObserver;
}  // namespace websocket
namespace stomp {
class StompMessageHistory;
}

/// Makes the transport of the requested kind for each connection: WebSockets through one shared
/// connector (15 s handshake), long polling over one shared context (its request counter
/// carries across reconnects).
class RequestedTransportFactory final : public ITransportFactory {
 public:
  RequestedTransportFactory(
      LogContext logContext,
      std::shared_ptr<websocket::IHttpCommunicatorObserver> httpCommunicatorObserver = nullptr,
      std::shared_ptr<websocket::IWebSocketConnectorObserver> webSocketConnectorObserver = nullptr,
      int webSocketCancellationDelayMs = 5000);

  /// Throws std::out_of_range naming "preferredTransportType" for an unknown kind.
  std::shared_ptr<ITransport> CreateTransport(TransportType preferredTransportType) override;

 private:
  LogContext _logContext;
  std::shared_ptr<websocket::DefaultWebSocketConnector> _connector;
  std::chrono::milliseconds _webSocketCancellationDelay;
  std::shared_ptr<CordaneContext> _context;
};

/// Wires messaging clients: the matching API, the session authorisation with its time-out
/// retries, the transports and STOMP, and the observers. Everything left empty gets its default;
/// the parts made here are shared by every client it creates.
class MessagingClientFactory {
 public:
  using HttpClientFactory = std::function<std::shared_ptr<PollingHttpHandler>()>;

  explicit MessagingClientFactory(
      std::shared_ptr<const IDtoFormatter> dtoFormatter, HttpClientFactory httpClientFactory = {},
      std::shared_ptr<IMessagingMatchingApi> matchingApi = nullptr,
      std::shared_ptr<ITransportFactory> transportFactory = nullptr,
      std::shared_ptr<IMessagingMatchingApiObserver> matchingApiObserver = nullptr,
      std::shared_ptr<IMessagingClientObserver> messagingClientObserver = nullptr,
      std::shared_ptr<IConnectionObserver> connectionObserver = nullptr,
      std::shared_ptr<IDeliveryObserver> deliveryObserver = nullptr,
      std::shared_ptr<IMessagingConfirmationObserver> confirmationObserver = nullptr,
      int authTimeoutMs = 10000, int authRetriesCount = 3);

  /// A new client, not started.
  std::shared_ptr<MessagingClient> Create(
      const std::string& matchingUrl,
      MessagingClient::MatchingParametersSource getMatchingParameters,
      std::optional<MessagingClientSettings> clientSettings = std::nullopt);

 private:
  LogContext _logContext;
  std::shared_ptr<const IDtoFormatter> _dtoFormatter;
  std::shared_ptr<stomp::StompMessageHistory> _stompMessageHistory;
  std::shared_ptr<IMessagingMatchingApi> _matchingApi;
  std::shared_ptr<IAuthorizationService> _authorizationService;
  std::shared_ptr<ITransportFactory> _transportFactory;
  std::shared_ptr<IMessagingClientObserver> _messagingClientObserver;
  std::shared_ptr<IConnectionObserver> _connectionObserver;
  std::shared_ptr<IDeliveryObserver> _deliveryObserver;
  std::shared_ptr<IMessagingConfirmationObserver> _confirmationObserver;
};

}  // namespace net::messaging
