// WebSocket echo throughput of the game's client over Beast's client, against the same Beast
// server (also reported by `playtest bench`). Prints one JSON object: {"websocket_ratio": R, ...};
// R of 1 or more is within budget.
#include <cstdio>

#include "bench/websocket_throughput.h"

int main() {
  const auto measured = bench::MeasureWebSocketThroughput();
  std::printf(
      "{\"websocket_ratio\": %.3f, \"own_seconds\": %.3f, \"beast_seconds\": %.3f, "
      "\"messages\": %d, \"bytes\": %zu}\n",
      measured.Ratio, measured.OwnSeconds, measured.BeastSeconds, measured.Messages,
      measured.Bytes);
  return 0;
}
