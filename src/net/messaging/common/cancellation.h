#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

namespace net::messaging {

/// An operation ended because its cancellation token fired (a time-out included).
class OperationCanceledException : public std::runtime_error {
 public:
  explicit OperationCanceledException(std::string message = "The operation was canceled.",
                                      std::exception_ptr inner = nullptr)
      : std::runtime_error(message), _inner(std::move(inner)) {}
  const std::exception_ptr& Inner() const { return _inner; }

 private:
  std::exception_ptr _inner;
};

namespace detail {
struct CancellationState;
}

/// Ends one callback registration when destroyed. If the callback is running on another thread at
/// that moment, the destructor waits for it, so that whatever the callback touches is still alive.
class CancellationRegistration {
 public:
  CancellationRegistration() = default;
  CancellationRegistration(std::shared_ptr<detail::CancellationState> state, uint64_t id)
      : _state(std::move(state)), _id(id) {}
  CancellationRegistration(CancellationRegistration&& other) noexcept { *this = std::move(other); }
  CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
  ~CancellationRegistration() { Dispose(); }
  void Dispose();

 private:
  std::shared_ptr<detail::CancellationState> _state;
  uint64_t _id = 0;
};

/// The reading side of a cancellation source. A default token can never be cancelled.
class CancellationToken {
 public:
  CancellationToken() = default;
  explicit CancellationToken(std::shared_ptr<detail::CancellationState> state)
      : _state(std::move(state)) {}

  bool CanBeCanceled() const { return _state != nullptr; }
  bool IsCancellationRequested() const;
  /// Throws OperationCanceledException when cancelled.
  void ThrowIfCancellationRequested() const;
  /// Runs `callback` once when the token is cancelled; at once, on this thread, when it already is.
  [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;
  /// Blocks until cancelled or until `timeout` has passed; true when cancelled.
  bool WaitFor(std::chrono::milliseconds timeout) const;
  bool operator==(const CancellationToken& other) const { return _state == other._state; }

 private:
  std::shared_ptr<detail::CancellationState> _state;
};

/// Cancels its token once, by hand or after a delay. A linked source is cancelled also when any
/// of its parent tokens is.
class CancellationSource {
 public:
  CancellationSource();
  static CancellationSource Linked(std::initializer_list<CancellationToken> parents);

  CancellationToken Token() const { return CancellationToken(_state); }
  void Cancel();
  /// Cancels after `delay` (at once when it is zero or less); a later call replaces an earlier one.
  void CancelAfter(std::chrono::milliseconds delay);
  bool IsCancellationRequested() const;

 private:
  std::shared_ptr<detail::CancellationState> _state;
};

}  // namespace net::messaging
