#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "net/messaging/common/event.h"
#include "net/messaging/common/log.h"

namespace net::messaging {

/// Watches one direction of traffic: whoever sees traffic calls `Beat`; when no beat has come for
/// the threshold, the monitor raises `Lost` once and stops checking until started again; the next
/// beat raises `Restored`. Silence is measured on the UTC wall clock.
class Heartbeat {
 public:
  Heartbeat(std::chrono::milliseconds threshold, std::chrono::milliseconds checkDelay,
            std::string key, LogContext logContext);
  ~Heartbeat();
  Heartbeat(const Heartbeat&) = delete;
  Heartbeat& operator=(const Heartbeat&) = delete;

  /// Throws std::logic_error "Heartbeat already started" while watching. A threshold of zero or
  /// less is lost at once, inside this call.
  void Start();
  /// Stops watching and clears the lost mark, raising nothing.
  void Stop();
  void Beat();

  Event<> Lost;      ///< on the monitor's thread (or inside Start)
  Event<> Restored;  ///< on the thread that beat

 private:
  bool IsAlive() const;
  void Loop();
  void ReportLoss();

  std::chrono::milliseconds _threshold;
  std::chrono::milliseconds _checkDelay;
  std::string _key;
  LogContext _logContext;

  mutable std::mutex _lockBeatTime;
  std::chrono::system_clock::time_point _lastBeatTime;

  std::mutex _mutex;  // the flags below and the loop's wake-ups
  std::condition_variable _changed;
  bool _isStarted = false;
  bool _lost = false;
  bool _quit = false;
  uint64_t _generation = 0;  // a new one for each start, so a stop ends exactly its own watch
  std::thread _thread;
};

}  // namespace net::messaging
