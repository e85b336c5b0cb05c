#pragma once

#include <cstdint>
#include <functional>

namespace telemetry {

/// The two clocks of telemetry: the device's UTC time (event times, the 30 minutes of a session)
/// and the real time since the app started (durations, the uploader's pause). Tests replace them.
class TelemetryClock {
 public:
  /// The device's UTC time in milliseconds since 1970-01-01.
  static std::int64_t UtcNowMs();
  /// Real seconds since the process started.
  static double RealtimeSinceStartup();

  /// Replaces the clocks (an empty function restores the real one). Not for play.
  static void SetUtcNowMs(std::function<std::int64_t()> clock);
  static void SetRealtimeSinceStartup(std::function<double()> clock);
};

}  // namespace telemetry
