/*
 * Keeps one process-wide pair of times, the last reported server time and the device time of that
 * report, and answers the present time from it. Reports enter through the sink or
 * OnServerTimeReceived, and TryGetTime adds the device time elapsed since. One lock guards the
 * whole state, so a reader cannot see half of a new pair. Before the first report the device clock
 * answers alone.
 */
#include "player_data/ntp_client.h"

#include <spdlog/spdlog.h>

#include <mutex>
#include <vector>

namespace player_data {
namespace {

// The pair that a report writes and every read takes, under one lock.
struct ClockState {
  std::mutex lock;
  bool synced = false;
  engine::DateTime serverTimeAtLastSync;
  engine::DateTime utcTimeAtLastSync;
  std::vector<std::function<void(bool)>> onTimeInited;
  std::function<engine::DateTime()> deviceClock;
};

ClockState& State() {
  static ClockState state;
  return state;
}

// Callers hold the state's lock, so an injected clock must not call back into NtpClient: the mutex
// is not recursive.
engine::DateTime DeviceUtcNow(ClockState& state) {
  return state.deviceClock ? state.deviceClock() : engine::DateTime::UtcNow();
}

class ClockSink final : public net::IServerTimeSink {
 public:
  void OnServerTimeReceived(std::chrono::sys_seconds serverTimeUtc) override {
    NtpClient::OnServerTimeReceived(
        engine::DateTime::FromUnixSeconds(serverTimeUtc.time_since_epoch().count()));
  }
};

}  // namespace

bool NtpClient::isTimeSyncedFromServer() {
  std::lock_guard guard(State().lock);
  return State().synced;
}

void NtpClient::OnServerTimeReceived(engine::DateTime serverTime) {
  ClockState& state = State();
  std::vector<std::function<void(bool)>> listeners;
  {
    std::lock_guard guard(state.lock);
    state.serverTimeAtLastSync = serverTime;
    state.utcTimeAtLastSync = DeviceUtcNow(state);
    // Each report replaces the pair, but just the first one takes the listeners. Swapping them out
    // lets them run after the lock is released, so a listener may call TryGetTime without a
    // deadlock.
    if (!state.synced) {
      state.synced = true;
      listeners.swap(state.onTimeInited);
    }
  }
  for (auto& listener : listeners) listener(true);
}

engine::DateTime NtpClient::TryGetTime() {
  ClockState& state = State();
  std::lock_guard guard(state.lock);
  const engine::DateTime device = DeviceUtcNow(state);
  if (!state.synced) return device;
  // With server time 12:00:00 stored at device time 11:58:00, a device reading of 11:58:30 gives
  // 12:00:30.
  const engine::DateTime time = state.serverTimeAtLastSync + (device - state.utcTimeAtLastSync);
  if (time.Ticks < 0 || time.Ticks > engine::DateTime::kMaxTicks) {
    spdlog::error("GetNetworkTime failed: {}. Returning: DateTime.UtcNow: {}",
                  "the time is outside the range of dates", device.ToIso8601());
    return device;
  }
  return time;
}

void NtpClient::OnTimeInited(std::function<void(bool)> listener) {
  ClockState& state = State();
  std::lock_guard guard(state.lock);
  // After the first report the event has been raised and never comes again.
  if (!state.synced) state.onTimeInited.push_back(std::move(listener));
}

std::shared_ptr<net::IServerTimeSink> NtpClient::Sink() { return std::make_shared<ClockSink>(); }

void NtpClient::SetDeviceClock(std::function<engine::DateTime()> deviceUtcNow) {
  std::lock_guard guard(State().lock);
  State().deviceClock = std::move(deviceUtcNow);
}

void NtpClient::ResetForTests() {
  ClockState& state = State();
  std::lock_guard guard(state.lock);
  // An injected device clock stays set; SetDeviceClock with an empty function returns to the
  // system clock.
  state.synced = false;
  state.serverTimeAtLastSync = {};
  state.utcTimeAtLastSync = {};
  state.onTimeInited.clear();
}

}  // namespace player_data
