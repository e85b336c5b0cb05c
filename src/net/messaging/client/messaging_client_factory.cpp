#include "net/messaging/client/messaging_client_factory.h"

#include <stdexcept>

#include "net/messaging/client/library/authorization_service.h"
#include "net/messaging/client/library/connection.h"
#include "net/messaging/transport/long_polling_transport.h"
#include "net/messaging/transport/stomp/stomp_protocol.h"
#include "net/messaging/transport/websocket/client_websocket.h"
#include "net/messaging/transport/websocket/connector.h"
#include "net/messaging/transport/websocket_transport.h"

namespace net::messaging {
namespace {

constexpr int kWebSocketHandshakeTimeoutMs = 15000;
constexpr size_t kStompMessageHistoryCapacity = 100;
constexpr int32_t kUnconfirmedMessagesLimit = 256;
constexpr int32_t kUnconfirmedMessagesLeft = 10;

}  // namespace

RequestedTransportFactory::RequestedTransportFactory(
    LogContext logContext,
    std::shared_ptr<websocket::IHttpCommunicatorObserver> httpCommunicatorObserver,
    std::shared_ptr<websocket::IWebSocketConnectorObserver> webSocketConnectorObserver,
    int webSocketCancellationDelayMs)
    : _logContext(std::move(logContext)),
      _webSocketCancellationDelay(webSocketCancellationDelayMs),
      _context(std::make_shared<CordaneContext>()) {
  if (!httpCommunicatorObserver) {
    httpCommunicatorObserver = std::make_shared<websocket::NullHttpCommunicatorObserver>();
  }
  if (!webSocketConnectorObserver) {
    webSocketConnectorObserver = std::make_shared<websocket::NullWebSocketConnectorObserver>();
  }
  auto communicator =
      std::make_shared<websocket::HttpCommunicator>(httpCommunicatorObserver, _logContext);
  _connector = std::make_shared<websocket::DefaultWebSocketConnector>(
      communicator, webSocketConnectorObserver, kWebSocketHandshakeTimeoutMs);
}

std::shared_ptr<ITransport> RequestedTransportFactory::CreateTransport(
    TransportType preferredTransportType) {
  switch (preferredTransportType) {
    case TransportType::HttpLongPolling:
      return std::make_shared<LongPollingTransport>(_context, _logContext);
    case TransportType::WebSocket:
      return std::make_shared<WebSocketTransport>(
          std::make_shared<websocket::CustomClientWebSocket>(_connector), _logContext,
          _webSocketCancellationDelay);
  }
  throw std::out_of_range(
      "Specified argument was out of the range of valid values. (Parameter "
      "'preferredTransportType')\nActual value was " +
      std::to_string(static_cast<int32_t>(preferredTransportType)) + ".");
}

MessagingClientFactory::MessagingClientFactory(
    std::shared_ptr<const IDtoFormatter> dtoFormatter, HttpClientFactory httpClientFactory,
    std::shared_ptr<IMessagingMatchingApi> matchingApi,
    std::shared_ptr<ITransportFactory> transportFactory,
    std::shared_ptr<IMessagingMatchingApiObserver> matchingApiObserver,
    std::shared_ptr<IMessagingClientObserver> messagingClientObserver,
    std::shared_ptr<IConnectionObserver> connectionObserver,
    std::shared_ptr<IDeliveryObserver> deliveryObserver,
    std::shared_ptr<IMessagingConfirmationObserver> confirmationObserver, int authTimeoutMs,
    int authRetriesCount)
    : _logContext("Messaging"),
      _dtoFormatter(std::move(dtoFormatter)),
      _stompMessageHistory(
          std::make_shared<stomp::StompMessageHistory>(kStompMessageHistoryCapacity)) {
  if (!httpClientFactory) {
    httpClientFactory = [] { return std::make_shared<PollingHttpHandler>(); };
  }
  if (!matchingApiObserver) {
    matchingApiObserver = std::make_shared<NullMessagingMatchingApiObserver>();
  }
  _matchingApi = matchingApi ? std::move(matchingApi)
                             : std::make_shared<MessagingMatchingApi>(
                                   httpClientFactory, _dtoFormatter, matchingApiObserver);
  _authorizationService = std::make_shared<RetryAuthorizationServiceDecorator>(
      std::make_shared<AuthorizationService>(httpClientFactory, _dtoFormatter, _logContext),
      _logContext, authTimeoutMs, authRetriesCount);
  _transportFactory = transportFactory ? std::move(transportFactory)
                                       : std::make_shared<RequestedTransportFactory>(_logContext);
  _messagingClientObserver = messagingClientObserver
                                 ? std::move(messagingClientObserver)
                                 : std::make_shared<NullMessagingClientObserver>();
  _connectionObserver = connectionObserver ? std::move(connectionObserver)
                                           : std::make_shared<NullConnectionObserver>();
  _deliveryObserver =
      deliveryObserver ? std::move(deliveryObserver) : std::make_shared<NullDeliveryObserver>();
  _confirmationObserver =
      confirmationObserver ? std::move(confirmationObserver)
                           : std::make_shared<MessagingConfirmationObserver>(
                                 _logContext, kUnconfirmedMessagesLimit, kUnconfirmedMessagesLeft);
}

std::shared_ptr<MessagingClient> MessagingClientFactory::Create(
    const std::string& matchingUrl, MessagingClient::MatchingParametersSource getMatchingParameters,
    std::optional<MessagingClientSettings> clientSettings) {
  MessagingClientSettings settings = clientSettings ? *clientSettings : MessagingClientSettings();
  auto protocols =
      std::make_shared<stomp::StompProtocolFactory>(settings, _stompMessageHistory, _logContext);
  CordaneClient::ConnectionFactory connections = [transports = _transportFactory, protocols,
                                                  context = _logContext] {
    return std::make_shared<Connection>(transports, protocols, context);
  };
  return std::make_shared<MessagingClient>(
      _dtoFormatter, _matchingApi, matchingUrl, std::move(getMatchingParameters),
      std::move(connections), std::move(settings), _authorizationService, _messagingClientObserver,
      _connectionObserver, _deliveryObserver, _confirmationObserver, _logContext);
}

}  // namespace net::messaging
