/*
 * Serves both telemetry clocks, asking a replacement function first and falling back to the system
 * clock or the steady clock when none is set.
 */
#include "telemetry/analytics/telemetry_clock.h"

#include <chrono>
#include <mutex>

namespace telemetry {
namespace {

// Set while static objects are initialised, so elapsed time counts from there; a steady clock does
// not jump when the device's time is changed.
const auto kProcessStart = std::chrono::steady_clock::now();

// Read by the sender thread too, hence the lock.
std::mutex& ClockMutex() {
  static std::mutex mutex;
  return mutex;
}
std::function<std::int64_t()>& UtcOverride() {
  static std::function<std::int64_t()> clock;
  return clock;
}
std::function<double()>& RealtimeOverride() {
  static std::function<double()> clock;
  return clock;
}

}  // namespace

std::int64_t TelemetryClock::UtcNowMs() {
  {
    std::lock_guard lock(ClockMutex());
    // The replacement runs with the lock held, so it must not call TelemetryClock itself: the
    // mutex is not recursive.
    if (UtcOverride()) return UtcOverride()();
  }
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

double TelemetryClock::RealtimeSinceStartup() {
  {
    std::lock_guard lock(ClockMutex());
    if (RealtimeOverride()) return RealtimeOverride()();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}

void TelemetryClock::SetUtcNowMs(std::function<std::int64_t()> clock) {
  std::lock_guard lock(ClockMutex());
  UtcOverride() = std::move(clock);
}

void TelemetryClock::SetRealtimeSinceStartup(std::function<double()> clock) {
  std::lock_guard lock(ClockMutex());
  RealtimeOverride() = std::move(clock);
}

}  // namespace telemetry
