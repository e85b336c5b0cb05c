/*
 * Converts the constructor's plain millisecond counts and optional arguments into the typed
 * settings fields, most of which belong to the base struct.
 */
#include "net/messaging/client/messaging_client_settings.h"

namespace net::messaging {

// The fields are assigned in the body because a derived constructor cannot name inherited members
// in its initialiser list.
MessagingClientSettings::MessagingClientSettings(
    TransportType preferredTransportType, TransferMode preferredTransferMode,
    std::optional<CompressionSettings> compressionSettings,
    std::optional<std::vector<int>> noInternetCheckDelaysMs, int reconnectRetryDelayMs,
    bool reconnectRetryOnlyWhenNoInternet, DeliveryStrategyType deliveryStrategyType,
    bool transparentPauseResumeHandling, int transparentPauseResumeTimeout,
    int sendHeartbeatIntervalMs, int receiveHeartbeatIntervalMs, int heartbeatCheckMs,
    float heartbeatTolerance, int heartbeatLossToleranceCount,
    std::optional<messaging::ClientInfo> clientInfo) {
  using std::chrono::milliseconds;
  PreferredTransportType = preferredTransportType;
  PreferredTransferMode = preferredTransferMode;
  // Without an argument, the compression settings keep what the base struct gave them.
  if (compressionSettings) Compression = std::move(*compressionSettings);
  // No list and an empty list differ: nullopt keeps the default delays, an empty vector leaves
  // none. The clear makes a given list replace the defaults, so {100, 500} results in exactly
  // those two delays.
  if (noInternetCheckDelaysMs) {
    NoInternetCheckDelays.clear();
    for (int delay : *noInternetCheckDelaysMs) NoInternetCheckDelays.emplace_back(delay);
  }
  ReconnectRetryDelay = milliseconds(reconnectRetryDelayMs);
  ReconnectRetryOnlyWhenNoInternet = reconnectRetryOnlyWhenNoInternet;
  DeliveryStrategy = deliveryStrategyType;
  TransparentPauseResumeHandling = transparentPauseResumeHandling;
  TransparentPauseResumeHandlingTimeout = milliseconds(transparentPauseResumeTimeout);
  SendHeartbeatInterval = milliseconds(sendHeartbeatIntervalMs);
  ReceiveHeartbeatInterval = milliseconds(receiveHeartbeatIntervalMs);
  HeartbeatCheckInterval = milliseconds(heartbeatCheckMs);
  HeartbeatTolerance = heartbeatTolerance;
  HeartbeatLossToleranceCount = heartbeatLossToleranceCount;
  ClientInfo = std::move(clientInfo);
  // These three have no constructor argument, so they start out the same whatever the caller
  // passes.
  FallbackTransportType = TransportType::HttpLongPolling;
  TransportConnectRetryCount = 3;
  ConnectRetryDelayMilliseconds = 500;
}

}  // namespace net::messaging
