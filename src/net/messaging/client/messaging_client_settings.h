#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "net/messaging/common/connection_settings.h"

namespace net::messaging {

/// The session client's settings plus the wait between the messaging client's connect attempts.
/// The fallback transport (long polling), the transport retries (3) and their delay (500 ms) are
/// fixed; the heart-beats default to 10 s each way.
struct MessagingClientSettings : CordaneClientSettings {
  explicit MessagingClientSettings(
      TransportType preferredTransportType = TransportType::WebSocket,
      TransferMode preferredTransferMode = TransferMode::Binary,
      std::optional<CompressionSettings> compressionSettings = std::nullopt,
      std::optional<std::vector<int>> noInternetCheckDelaysMs = std::nullopt,
      int reconnectRetryDelayMs = 500, bool reconnectRetryOnlyWhenNoInternet = false,
      DeliveryStrategyType deliveryStrategyType = DeliveryStrategyType::Multiple,
      bool transparentPauseResumeHandling = false, int transparentPauseResumeTimeout = 30000,
      int sendHeartbeatIntervalMs = 10000, int receiveHeartbeatIntervalMs = 10000,
      int heartbeatCheckMs = 100, float heartbeatTolerance = 0.75f,
      int heartbeatLossToleranceCount = 0,
      std::optional<messaging::ClientInfo> clientInfo = std::nullopt);

  std::chrono::milliseconds ReconnectRetryDelay{500};
};

}  // namespace net::messaging
