#pragma once

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "net/messaging/common/cancellation.h"

namespace net::messaging {

/// The outcome of one operation, settled once (result, failure or cancellation) by whoever runs
/// it and waited for by any number of threads. Waiters are woken threads, so a completer never
/// runs a waiter's code.
template <class T = void>
class Completion {
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

 public:
  Completion() : _state(std::make_shared<State>()) {}

  static Completion Completed() {
    Completion completion;
    if constexpr (std::is_void_v<T>) {
      completion.TrySetResult();
    }
    return completion;
  }

  template <class U = T>
    requires(!std::is_void_v<U>)
  bool TrySetResult(U value) {
    return Settle([&](State& s) { s.value.emplace(std::move(value)); });
  }
  template <class U = T>
    requires std::is_void_v<U>
  bool TrySetResult() {
    return Settle([](State& s) { s.value.emplace(); });
  }
  bool TrySetException(std::exception_ptr error) {
    return Settle([&](State& s) { s.error = std::move(error); });
  }
  bool TrySetCanceled() {
    return Settle([](State& s) {
      s.error = std::make_exception_ptr(OperationCanceledException());
      s.canceled = true;
    });
  }

  bool IsCompleted() const {
    std::lock_guard lock(_state->mutex);
    return _state->done;
  }
  bool IsCanceled() const {
    std::lock_guard lock(_state->mutex);
    return _state->canceled;
  }
  std::exception_ptr Error() const {
    std::lock_guard lock(_state->mutex);
    return _state->error;
  }

  /// Blocks until settled, then gives the result or rethrows the failure. A cancelled `token`
  /// ends the wait (not the operation) with OperationCanceledException.
  Value Wait(const CancellationToken& token = {}) const {
    // Registered outside the lock: ending a registration waits for a callback in flight, and the
    // callback takes the lock.
    CancellationRegistration registration;
    if (token.CanBeCanceled()) {
      std::weak_ptr<State> weak = _state;
      registration = token.Register([weak] {
        if (auto state = weak.lock()) {
          std::lock_guard inner(state->mutex);
          state->changed.notify_all();
        }
      });
    }
    std::unique_lock lock(_state->mutex);
    _state->changed.wait(lock, [&] { return _state->done || token.IsCancellationRequested(); });
    if (!_state->done) throw OperationCanceledException();
    if (_state->error) std::rethrow_exception(_state->error);
    return *_state->value;
  }

  /// Blocks at most `timeout`; true when settled.
  template <class Rep, class Period>
  bool WaitFor(std::chrono::duration<Rep, Period> timeout) const {
    std::unique_lock lock(_state->mutex);
    return _state->changed.wait_for(lock, timeout, [&] { return _state->done; });
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool canceled = false;
    std::optional<Value> value;
    std::exception_ptr error;
  };
  template <class F>
  bool Settle(F&& set) {
    {
      std::lock_guard lock(_state->mutex);
      if (_state->done) return false;
      set(*_state);
      _state->done = true;
    }
    _state->changed.notify_all();
    return true;
  }
  std::shared_ptr<State> _state;
};

}  // namespace net::messaging
