#include "net/messaging/transport/protocol/heartbeat.h"

#include <stdexcept>

namespace net::messaging {

namespace {
const Logger kHeartbeatLog("Heartbeat");
const Logger kTaskLog("InternalTaskExtensions");

// A monitor let go from inside its own Lost handler leaves its thread running on; the thread
// learns of it here and leaves without touching the monitor again.
thread_local const Heartbeat* tDestroyedOnItsThread = nullptr;
}  // namespace

Heartbeat::Heartbeat(std::chrono::milliseconds threshold, std::chrono::milliseconds checkDelay,
                     std::string key, LogContext logContext)
    : _threshold(threshold),
      _checkDelay(checkDelay),
      _key(std::move(key)),
      _logContext(std::move(logContext)) {}

Heartbeat::~Heartbeat() {
  {
    std::lock_guard lock(_mutex);
    _quit = true;
  }
  _changed.notify_all();
  if (_thread.joinable()) {
    if (_thread.get_id() == std::this_thread::get_id()) {
      tDestroyedOnItsThread = this;  // destroyed from its own Lost handler
      _thread.detach();
    } else {
      _thread.join();
    }
  }
}

bool Heartbeat::IsAlive() const {
  std::lock_guard lock(_lockBeatTime);
  return std::chrono::system_clock::now() - _lastBeatTime < _threshold;
}

void Heartbeat::Start() {
  {
    std::lock_guard lock(_mutex);
    if (_isStarted) throw std::logic_error("Heartbeat already started");
    _isStarted = true;
    ++_generation;
  }
  {
    std::lock_guard lock(_lockBeatTime);
    _lastBeatTime = std::chrono::system_clock::now();
  }
  if (!IsAlive()) {
    ReportLoss();
    return;
  }
  // Woken under the lock: once the loop runs, a Lost handler may let the monitor go, and its
  // destructor takes this lock before anything is freed, so nothing here outlives it.
  std::lock_guard lock(_mutex);
  if (!_thread.joinable()) _thread = std::thread([this] { Loop(); });
  _changed.notify_all();
}

void Heartbeat::Stop() {
  bool wasRunning;
  {
    std::lock_guard lock(_mutex);
    wasRunning = _isStarted;
    _isStarted = false;
    _lost = false;
    ++_generation;
  }
  _changed.notify_all();
  if (wasRunning) kHeartbeatLog.Info(_logContext, _key + " -> Canceled");
}

void Heartbeat::Beat() {
  {
    std::lock_guard lock(_lockBeatTime);
    _lastBeatTime = std::chrono::system_clock::now();
  }
  bool restored;
  {
    std::lock_guard lock(_mutex);
    restored = _lost;
    _lost = false;
  }
  if (restored) Restored.Raise();
}

void Heartbeat::ReportLoss() {
  {
    std::lock_guard lock(_mutex);
    _isStarted = false;
    _lost = true;
  }
  kHeartbeatLog.Info(_logContext,
                     _key + " -> Lost, " + std::to_string(_threshold.count()) + "ms passed");
  const LogContext logContext = _logContext;  // a handler may let the monitor go
  try {
    Lost.Raise();
  } catch (...) {
    kTaskLog.Warn(logContext, "Task is faulted", std::current_exception());
  }
}

void Heartbeat::Loop() {
  std::unique_lock lock(_mutex);
  while (!_quit) {
    if (!_isStarted) {
      _changed.wait(lock, [&] { return _quit || _isStarted; });
      continue;
    }
    uint64_t generation = _generation;
    _changed.wait_for(lock, _checkDelay, [&] { return _quit || _generation != generation; });
    if (_quit || _generation != generation || !_isStarted) continue;
    lock.unlock();
    bool alive = IsAlive();
    lock.lock();
    if (!alive && _generation == generation && _isStarted) {
      lock.unlock();
      ReportLoss();
      if (tDestroyedOnItsThread == this) return;
      lock.lock();
    }
  }
}

}  // namespace net::messaging
