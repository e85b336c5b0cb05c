#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace net::messaging {

/// An auto-reset event: `Wait` passes at once (clearing the signal) when signalled, else waits in
/// first-in first-out order; `Set` releases the oldest waiter or leaves one signal. Signals do not
/// add up.
class AutoResetEvent {
 public:
  explicit AutoResetEvent(bool initialState) : _state(initialState) {}

  void Wait() {
    std::unique_lock lock(_mutex);
    if (_state) {
      _state = false;
      return;
    }
    auto waiter = std::make_shared<bool>(false);
    _waits.push_back(waiter);
    _released.wait(lock, [&] { return *waiter; });
  }

  void Set() {
    {
      std::lock_guard lock(_mutex);
      if (_waits.empty()) {
        _state = true;
        return;
      }
      *_waits.front() = true;
      _waits.pop_front();
    }
    _released.notify_all();
  }

 private:
  std::mutex _mutex;
  std::condition_variable _released;
  std::deque<std::shared_ptr<bool>> _waits;
  bool _state;
};

}  // namespace net::messaging
