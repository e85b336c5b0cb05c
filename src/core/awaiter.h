#pragma once

#include <utility>

#include "engine/task.h"

namespace core {

/// A completion counted by references. Whoever starts a wait takes the first reference; each
/// party that must finish first holds one and gives it back; the giving back that takes the count
/// from 1 to 0 completes it, once and for good, with `Result`.
///
///   auto closed = std::make_shared<Awaiter<>>();
///   closed->AddRef();
///   popup.OnClosed.Add(closed, &Awaiter<>::Release);
///   co_await *closed;
///
/// - A new awaiter (count 0) is not complete; a Release at 0 goes to -1 and completes nothing.
/// - After completion a later cycle changes nothing: waiting returns at once with the first result.
/// - It never fails and is never cancelled; a wait that may give up adds a time-out of its own.
/// - Waiters resume on the main loop, never inside Release. Main thread only.
template <class T = bool>
class Awaiter {
 public:
  Awaiter() : Result{} {}
  explicit Awaiter(T defaultResult) : Result(std::move(defaultResult)) {}
  Awaiter(const Awaiter&) = delete;
  Awaiter& operator=(const Awaiter&) = delete;

  void AddRef() { ++_counter; }
  void Release() {
    if (_counter-- == 1 && !_source.IsDone()) _source.SetResult(Result);
  }
  /// True while references are still held.
  bool IsLocked() const { return _counter > 0; }
  int Count() const { return _counter; }

  engine::Task<T> GetTask() const { return _source.GetTask(); }
  /// What `co_await awaiter` waits on.
  auto GetAwaiter() const { return GetTask().operator co_await(); }
  auto operator co_await() const { return GetAwaiter(); }

  /// What the wait completes with; read at the completing Release.
  T Result;

 private:
  engine::TaskSource<T> _source;
  int _counter = 0;
};

}  // namespace core
