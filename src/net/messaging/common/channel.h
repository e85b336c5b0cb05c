#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

#include "net/messaging/common/cancellation.h"
#include "net/messaging/common/completion.h"

namespace net::messaging {

/// An unbounded in-memory channel between threads: writers add items until the channel is
/// completed (with or without an error); readers take them in order.
template <class T>
class Channel {
 public:
  /// Blocks until an item can be read (true) or the channel is completed and empty (false).
  /// A cancelled token ends the wait with OperationCanceledException.
  bool WaitToRead(const CancellationToken& token = {}) {
    // Registered outside the lock: ending a registration waits for a callback in flight, and the
    // callback takes the lock.
    auto registration = token.Register([this] {
      std::lock_guard inner(_mutex);
      _changed.notify_all();
    });
    std::unique_lock lock(_mutex);
    _changed.wait(lock,
                  [&] { return !_items.empty() || _completed || token.IsCancellationRequested(); });
    if (!_items.empty()) return true;
    if (_completed) return false;
    throw OperationCanceledException();
  }

  bool TryRead(T& item) {
    std::lock_guard lock(_mutex);
    if (_items.empty()) return false;
    item = std::move(_items.front());
    _items.pop_front();
    // The last item read ends the reader's completion as the writer completed it: with its error.
    if (_items.empty() && _completed) Finish();
    return true;
  }

  /// False when the channel accepts no more items (completed, or its reader has gone).
  bool TryWrite(T item) {
    {
      std::lock_guard lock(_mutex);
      if (_completed) return false;
      _items.push_back(std::move(item));
    }
    _changed.notify_all();
    return true;
  }
  /// Completes the writing side; false when it already was. The reader's completion ends (with
  /// `error`, if any) once the remaining items have been read.
  bool TryComplete(std::exception_ptr error = nullptr) {
    {
      std::lock_guard lock(_mutex);
      if (_completed) return false;
      _completed = true;
      _error = error;
      if (_items.empty()) Finish();
    }
    _changed.notify_all();
    return true;
  }
  void Complete(std::exception_ptr error = nullptr) {
    if (!TryComplete(error)) throw std::logic_error("The channel has already been completed");
  }

  /// The reader is gone for good: completes the channel and hands back what nobody will read.
  std::deque<T> Abandon() {
    std::deque<T> left;
    {
      std::lock_guard lock(_mutex);
      left.swap(_items);
      if (!_completed) {
        _completed = true;
      }
      Finish();
    }
    _changed.notify_all();
    return left;
  }

  /// Ends when the channel has been completed and emptied; fails with the completion's error.
  Completion<> ReaderCompletion() const { return _drained; }
  bool IsCompleted() const {
    std::lock_guard lock(_mutex);
    return _completed;
  }

 private:
  void Finish() {
    if (_error) {
      _drained.TrySetException(_error);
    } else {
      _drained.TrySetResult();
    }
  }
  mutable std::mutex _mutex;
  std::condition_variable _changed;
  std::deque<T> _items;
  bool _completed = false;
  std::exception_ptr _error;
  Completion<> _drained;
};

}  // namespace net::messaging
