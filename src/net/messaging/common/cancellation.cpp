/*
 * Implements cooperative cancellation: a source, its tokens and their registrations share one
 * CancellationState that holds the flag and the pending callbacks. Cancel sets the flag once,
 * wakes waiting threads and runs the callbacks on the calling thread, outside the lock. Disposing
 * a registration removes its callback or waits for the running batch. Delayed cancellation goes
 * through a single process-wide timer thread, which calls the same Cancel. Linked sources are
 * ordinary sources that register a callback with each parent.
 */
#include "net/messaging/common/cancellation.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace net::messaging {

namespace detail {

struct CancellationState : std::enable_shared_from_this<CancellationState> {
  std::mutex mutex;
  std::condition_variable changed;
  bool cancelled = false;
  bool running = false;  // callbacks are being run by `runner`
  std::thread::id runner;
  uint64_t nextId = 1;
  uint64_t runningId = 0;
  // Ordered by id, so callbacks run in the order they were registered.
  std::map<uint64_t, std::function<void()>> callbacks;
  std::vector<CancellationRegistration> parents;  // links of a linked source
  // Number of the latest CancelAfter call; a timer entry carrying an older number is ignored when
  // it falls due.
  uint64_t timerGeneration = 0;

  void Cancel() {
    std::map<uint64_t, std::function<void()>> toRun;
    {
      std::lock_guard lock(mutex);
      if (cancelled) return;
      cancelled = true;
      // Taking the callbacks out under the lock settles who owns each one: an Unregister that
      // comes earlier erases it, a later one finds it gone. They run without the lock, so a
      // callback may itself use this token or dispose a registration.
      toRun.swap(callbacks);
      running = true;
      runner = std::this_thread::get_id();
    }
    changed.notify_all();
    for (auto& [id, callback] : toRun) {
      {
        std::lock_guard lock(mutex);
        runningId = id;
      }
      try {
        callback();
      } catch (...) {
        // A cancellation callback has nobody to report to; the operations it ends report.
      }
    }
    {
      std::lock_guard lock(mutex);
      running = false;
      runningId = 0;
    }
    changed.notify_all();
  }

  // The wait lasts until the whole batch has finished, not just the callback with this id. A
  // callback that disposes its own registration returns at once, since waiting for itself would
  // never end.
  void Unregister(uint64_t id) {
    std::unique_lock lock(mutex);
    if (callbacks.erase(id) > 0) return;
    // Already taken by Cancel: wait until it has run, unless this thread is the one running it.
    if (running && runner != std::this_thread::get_id()) {
      changed.wait(lock, [&] { return !running; });
    }
  }
};

/// One thread for every delayed cancellation of the process.
class CancelTimers {
 public:
  static CancelTimers& Instance() {
    // Never destroyed: its thread runs until the process ends.
    static CancelTimers* timers = new CancelTimers();
    return *timers;
  }
  void Schedule(std::chrono::steady_clock::time_point due, std::weak_ptr<CancellationState> state,
                uint64_t generation) {
    {
      std::lock_guard lock(_mutex);
      _due.emplace(due, Entry{std::move(state), generation});
    }
    _changed.notify_all();
  }

 private:
  struct Entry {
    std::weak_ptr<CancellationState> state;
    uint64_t generation;
  };
  CancelTimers() {
    _thread = std::thread([this] { Run(); });
    _thread.detach();  // lives as long as the process
  }
  void Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
      if (_due.empty()) {
        // No predicate is needed here or below: the loop looks at the queue again after each
        // wake-up, so a spurious one is harmless and a newly added earlier entry is picked up.
        _changed.wait(lock);
        continue;
      }
      auto first = _due.begin();
      if (first->first > std::chrono::steady_clock::now()) {
        _changed.wait_until(lock, first->first);
        continue;
      }
      Entry entry = first->second;
      _due.erase(first);
      // Callbacks run by Cancel may call CancelAfter, which takes this mutex in Schedule, so it
      // must not be held here. They all share this thread, so a slow callback delays every later
      // timer.
      lock.unlock();
      if (auto state = entry.state.lock()) {
        bool current;
        {
          std::lock_guard stateLock(state->mutex);
          // After CancelAfter(100 ms) and then CancelAfter(500 ms), the first entry holds 1 while
          // the state holds 2, so only the second one cancels.
          current = state->timerGeneration == entry.generation;
        }
        if (current) state->Cancel();
      }
      lock.lock();
    }
  }
  std::mutex _mutex;
  std::condition_variable _changed;
  std::multimap<std::chrono::steady_clock::time_point, Entry> _due;
  std::thread _thread;
};

}  // namespace detail

CancellationRegistration& CancellationRegistration::operator=(
    CancellationRegistration&& other) noexcept {
  if (this != &other) {
    // The old registration ends before the new one is taken over, which can block while its
    // callback runs on another thread.
    Dispose();
    _state = std::move(other._state);
    _id = other._id;
    other._id = 0;
  }
  return *this;
}

void CancellationRegistration::Dispose() {
  // Ids start at 1, so 0 marks an empty registration and a repeated Dispose does nothing.
  if (_state && _id != 0) _state->Unregister(_id);
  _state.reset();
  _id = 0;
}

bool CancellationToken::IsCancellationRequested() const {
  if (!_state) return false;
  std::lock_guard lock(_state->mutex);
  return _state->cancelled;
}

void CancellationToken::ThrowIfCancellationRequested() const {
  if (IsCancellationRequested()) throw OperationCanceledException();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
  if (!_state) return {};
  uint64_t id;
  {
    std::lock_guard lock(_state->mutex);
    // Testing the flag and adding the callback under one lock leaves no gap in which Cancel could
    // run and miss it.
    if (!_state->cancelled) {
      id = _state->nextId++;
      _state->callbacks.emplace(id, std::move(callback));
      return CancellationRegistration(_state, id);
    }
  }
  // Called after the lock is released, as the callback may use the token. Unlike in Cancel, an
  // exception from it reaches the caller.
  callback();
  return {};
}

bool CancellationToken::WaitFor(std::chrono::milliseconds timeout) const {
  if (!_state) {
    std::this_thread::sleep_for(timeout);
    return false;
  }
  std::unique_lock lock(_state->mutex);
  // Cancel notifies before it runs the callbacks, so true may be returned while they are still
  // running.
  return _state->changed.wait_for(lock, timeout, [&] { return _state->cancelled; });
}

CancellationSource::CancellationSource() : _state(std::make_shared<detail::CancellationState>()) {}

CancellationSource CancellationSource::Linked(std::initializer_list<CancellationToken> parents) {
  CancellationSource source;
  std::weak_ptr<detail::CancellationState> weak = source._state;
  for (const CancellationToken& parent : parents) {
    // The weak pointer avoids a cycle, since the child state already keeps its parents alive
    // through the registrations. The child's lock must not be held during Register: with a parent
    // already cancelled, the callback runs at once and takes that lock.
    auto registration = parent.Register([weak] {
      if (auto state = weak.lock()) state->Cancel();
    });
    std::lock_guard lock(source._state->mutex);
    source._state->parents.push_back(std::move(registration));
  }
  return source;
}

void CancellationSource::Cancel() { _state->Cancel(); }

void CancellationSource::CancelAfter(std::chrono::milliseconds delay) {
  if (delay.count() <= 0) {
    Cancel();
    return;
  }
  uint64_t generation;
  {
    std::lock_guard lock(_state->mutex);
    if (_state->cancelled) return;
    generation = ++_state->timerGeneration;
  }
  detail::CancelTimers::Instance().Schedule(std::chrono::steady_clock::now() + delay, _state,
                                            generation);
}

bool CancellationSource::IsCancellationRequested() const {
  return Token().IsCancellationRequested();
}

}  // namespace net::messaging
