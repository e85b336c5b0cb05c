#pragma once

#include <cstddef>

namespace bench {

/// WebSocket echo throughput of the game's client against Beast's, both talking to one local Beast
/// echo server: the same binary messages, each sent and its echo read before the next.
struct WebSocketThroughput {
  /// Beast's time over the game's: 1 or more is within budget.
  double Ratio = 0;
  double OwnSeconds = 0;
  double BeastSeconds = 0;
  int Messages = 0;
  size_t Bytes = 0;
};

/// The best of three rounds of each client, alternating, so that neither pays for a warm-up the
/// other skips. Takes a few seconds.
WebSocketThroughput MeasureWebSocketThroughput();

}  // namespace bench
