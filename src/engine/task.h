#pragma once

// Tasks: eager, owned coroutines.
//
//   Task<int> Shop::CountOffers(int chapter) {        // a member: the Shop is the owner
//     co_await Delay(0.5);                            // game seconds
//     co_return chapter * 2;
//   }
//   Task<> Fly(Owner& owner, Vec2 to);                // a free coroutine names its owner first
//
// A task starts at once and runs to its first real wait. It can have several waiters or none; a
// failure that nobody awaits is logged. Waiters resume on the main loop, in the order in which the
// things they waited for happened, never inside the call that completed them. When the owner ends,
// its suspended frames are destroyed without resuming, and whoever awaited them sees Cancelled.
//
// Parameters are taken by value: a reference or view parameter does not compile, nor does a lambda
// coroutine (a lambda is no owner), since both dangle once the caller has moved on.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/owner.h"
#include "engine/scheduler.h"

namespace engine {

/// Thrown into a wait whose work was cancelled: its owner ended, or its token was cancelled.
class Cancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

template <class T = void>
class Task;
template <class T = void>
class TaskSource;

namespace detail {

void LogUnobservedFailure(const std::exception_ptr& error);

/// What a task's handles and its frame share: the outcome and the waiters.
class StateBase {
 public:
  enum class Status { Pending, Succeeded, Failed, Cancelled };

  StateBase() = default;
  StateBase(const StateBase&) = delete;
  StateBase& operator=(const StateBase&) = delete;
  ~StateBase() {
    if (_status == Status::Failed && !_observed) LogUnobservedFailure(_error);
  }

  Status GetStatus() const { return _status; }
  bool IsDone() const { return _status != Status::Pending; }

  /// Records a failure; a Cancelled exception counts as a cancellation.
  void Fail(std::exception_ptr error) {
    if (IsDone()) return;
    try {
      std::rethrow_exception(error);
    } catch (const Cancelled&) {
      _status = Status::Cancelled;
    } catch (...) {
      _status = Status::Failed;
      _error = std::move(error);
    }
    WakeWaiters();
  }
  void Cancel() {
    if (IsDone()) return;
    _status = Status::Cancelled;
    WakeWaiters();
  }
  void AddWaiter(Wakeup& waiter) { _waiters.PushBack(waiter); }

  /// Marks the outcome as seen and throws it when it is a failure or a cancellation.
  void ThrowIfFailed() {
    _observed = true;
    if (_status == Status::Failed) std::rethrow_exception(_error);
    if (_status == Status::Cancelled) throw Cancelled{};
  }
  void MarkObserved() { _observed = true; }

 protected:
  void MarkSucceeded() {
    _status = Status::Succeeded;
    WakeWaiters();
  }

 private:
  void WakeWaiters() {
    Scheduler& scheduler = Scheduler::Current();
    while (Wakeup* waiter = _waiters.PopFront()) scheduler.MakeReady(*waiter);
  }

  Status _status = Status::Pending;
  std::exception_ptr _error;
  bool _observed = false;
  IntrusiveList<Wakeup> _waiters;
};

template <class T>
class State : public StateBase {
 public:
  void Succeed(T value) {
    if (IsDone()) return;
    _value.emplace(std::move(value));
    MarkSucceeded();
  }
  T Take() {
    if constexpr (std::is_copy_constructible_v<T>) {
      return *_value;
    } else {
      return std::move(*_value);
    }
  }
  const T& Peek() const { return *_value; }

 private:
  std::optional<T> _value;
};

template <>
class State<void> : public StateBase {
 public:
  void Succeed() {
    if (!IsDone()) MarkSucceeded();
  }
  void Take() {}
};

/// Resumes one coroutine when fired.
class ResumeWakeup : public Wakeup {
 public:
  void Fire() override { _handle.resume(); }
  std::coroutine_handle<> _handle;
};

/// Thrown by a wait for, or a read of, a task that was never started and has a result to give.
[[noreturn]] void ThrowNoTaskResult();
[[noreturn]] void ThrowTaskNotEnded();

/// An invalid task (a default one: no work was started) completes at once: a Task<> as done, a
/// task with a result by throwing, since it has none to give.
template <class T>
class TaskAwaiter : public ResumeWakeup {
 public:
  explicit TaskAwaiter(std::shared_ptr<State<T>> state) : _state(std::move(state)) {}
  bool await_ready() const noexcept { return !_state || _state->IsDone(); }
  void await_suspend(std::coroutine_handle<> handle) {
    _handle = handle;
    _state->AddWaiter(*this);
  }
  T await_resume() {
    if (!_state) {
      if constexpr (std::is_void_v<T>) {
        return;
      } else {
        ThrowNoTaskResult();
      }
    }
    _state->ThrowIfFailed();
    return _state->Take();
  }

 private:
  std::shared_ptr<State<T>> _state;
};

template <class P>
concept OwnerReference =
    std::is_lvalue_reference_v<P> && std::is_base_of_v<Owner, std::remove_cvref_t<P>>;

template <class P>
struct IsView : std::false_type {};
template <class C, class Tr>
struct IsView<std::basic_string_view<C, Tr>> : std::true_type {};
template <class E, std::size_t N>
struct IsView<std::span<E, N>> : std::true_type {};

template <class P>
inline constexpr bool kIsValueParameter =
    !std::is_reference_v<P> && !IsView<std::remove_cv_t<P>>::value;

class PromiseBase : public FrameLink {
 public:
  explicit PromiseBase(const Owner& owner) : FrameLink(owner) {}
  std::suspend_never initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { handle.destroy(); }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
};

template <class T>
class PromiseOf : public PromiseBase {
 public:
  template <class Self, class... Args>
  explicit PromiseOf(Self&& self, Args&&...) : PromiseBase(self) {}
  ~PromiseOf() {
    // Destroyed before completing: the owner ended, or the task was cancelled.
    if (!_state->IsDone()) _state->Cancel();
  }

  void unhandled_exception() { _state->Fail(std::current_exception()); }
  void DestroyFrame() override;
  Task<T> get_return_object();

 protected:
  std::shared_ptr<State<T>> _state = std::make_shared<State<T>>();
};

template <class T>
class Promise : public PromiseOf<T> {
 public:
  using PromiseOf<T>::PromiseOf;
  template <class U>
  void return_value(U&& value) {
    this->_state->Succeed(T(std::forward<U>(value)));
  }
};

template <>
class Promise<void> : public PromiseOf<void> {
 public:
  using PromiseOf<void>::PromiseOf;
  void return_void() { _state->Succeed(); }
};

template <class T>
void PromiseOf<T>::DestroyFrame() {
  std::coroutine_handle<Promise<T>>::from_promise(static_cast<Promise<T>&>(*this)).destroy();
}

}  // namespace detail

/// The handle of an eager, owned piece of asynchronous work. Copies share the same work.
template <class T>
class Task {
 public:
  Task() = default;

  bool IsValid() const { return _state != nullptr; }
  bool IsDone() const { return _state && _state->IsDone(); }
  bool IsSucceeded() const { return _state && Status() == detail::StateBase::Status::Succeeded; }
  bool IsFailed() const { return _state && Status() == detail::StateBase::Status::Failed; }
  bool IsCancelled() const { return _state && Status() == detail::StateBase::Status::Cancelled; }

  /// The result of a succeeded task; throws the failure (or Cancelled) of an ended one. An invalid
  /// task reads as a wait for it ends: a Task<> gives nothing, a task with a result throws. A task
  /// with a result that is still running has none yet: reading it throws std::logic_error.
  decltype(auto) Result() const {
    if constexpr (std::is_void_v<T>) {
      if (_state) _state->ThrowIfFailed();
    } else {
      if (!_state) detail::ThrowNoTaskResult();
      if (!_state->IsDone()) detail::ThrowTaskNotEnded();
      _state->ThrowIfFailed();
      return _state->Peek();
    }
  }
  /// Marks a failure as seen, so that it is not logged as forgotten.
  void IgnoreFailure() const {
    if (_state) _state->MarkObserved();
  }

  detail::TaskAwaiter<T> operator co_await() const { return detail::TaskAwaiter<T>(_state); }

  std::shared_ptr<detail::StateBase> StatePointer() const { return _state; }

 private:
  friend class detail::PromiseOf<T>;
  friend class TaskSource<T>;
  explicit Task(std::shared_ptr<detail::State<T>> state) : _state(std::move(state)) {}
  detail::StateBase::Status Status() const { return _state->GetStatus(); }

  std::shared_ptr<detail::State<T>> _state;
};

template <class T>
Task<T> detail::PromiseOf<T>::get_return_object() {
  return Task<T>(_state);
}

/// A task completed by hand: by a callback, a reply from another thread (posted to the main loop
/// first), or a popup closing. Complete it on the main thread.
template <class T>
class TaskSource {
 public:
  TaskSource() : _state(std::make_shared<detail::State<T>>()) {}

  Task<T> GetTask() const { return Task<T>(_state); }
  bool IsDone() const { return _state->IsDone(); }

  template <class... U>
  void SetResult(U&&... value) {
    _state->Succeed(std::forward<U>(value)...);
  }
  void SetException(std::exception_ptr error) { _state->Fail(std::move(error)); }
  void SetCancelled() { _state->Cancel(); }

 private:
  std::shared_ptr<detail::State<T>> _state;
};

/// A task that has already succeeded.
inline Task<> CompletedTask() {
  TaskSource<> source;
  source.SetResult();
  return source.GetTask();
}
template <class T>
Task<T> FromResult(T value) {
  TaskSource<T> source;
  source.SetResult(std::move(value));
  return source.GetTask();
}

// ---------------------------------------------------------------------------------------------
// Cancellation

namespace detail {
class CancelState;
}

/// Tells waits that their work is no longer wanted. Copies share one state; a default token is
/// never cancelled.
class CancellationToken {
 public:
  CancellationToken() = default;
  bool IsCancelled() const;
  bool CanBeCancelled() const { return _state != nullptr; }
  void ThrowIfCancelled() const {
    if (IsCancelled()) throw Cancelled{};
  }
  /// Completes when the token is cancelled; never, for a default token.
  Task<> WhenCancelled() const;

 private:
  friend class CancellationSource;
  friend class CancelLink;
  explicit CancellationToken(std::shared_ptr<detail::CancelState> state)
      : _state(std::move(state)) {}
  std::shared_ptr<detail::CancelState> _state;
};

/// Cancels its tokens, at once or after a time-out (which ends with the source's last copy).
class CancellationSource {
 public:
  CancellationSource();
  /// A source that is also cancelled when any of `parents` is.
  static CancellationSource Linked(std::vector<CancellationToken> parents);

  CancellationToken Token() const { return CancellationToken(_state); }
  void Cancel() const;
  /// Cancels after `seconds` of unscaled time, like a time-out on a request.
  void CancelAfter(double seconds) const;
  bool IsCancelled() const;

 private:
  std::shared_ptr<detail::CancelState> _state;
};

/// A wakeup that fires when a token is cancelled, and leaves it when destroyed.
class CancelLink : public Wakeup {
 public:
  /// Links to `token`; fires at once (on the ready list) if it is already cancelled.
  void Watch(const CancellationToken& token, Wakeup& target);
  void Fire() override;

 private:
  Wakeup* _target = nullptr;
  std::shared_ptr<detail::CancelState> _state;
};

// ---------------------------------------------------------------------------------------------
// Waits

/// Waits `seconds` of game time (or of unscaled time), or until `token` is cancelled, which
/// throws Cancelled. A wait of 0 or less does not suspend.
class Delay {
 public:
  explicit Delay(double seconds, TimeKind kind = TimeKind::Scaled, CancellationToken token = {})
      : _seconds(seconds), _kind(kind), _token(std::move(token)) {}

  bool await_ready() const {
    _token.ThrowIfCancelled();
    return _seconds <= 0;
  }
  void await_suspend(std::coroutine_handle<> handle);
  void await_resume() const { _token.ThrowIfCancelled(); }

 private:
  struct Timer : TimerWait {
    void Fire() override;
    Delay* delay = nullptr;
  };
  struct OnCancel : Wakeup {
    void Fire() override;
    Delay* delay = nullptr;
  };
  double _seconds;
  TimeKind _kind;
  CancellationToken _token;
  std::coroutine_handle<> _handle;
  Timer _timer;
  OnCancel _onCancel;
  CancelLink _cancelLink;
};

/// Waits `milliseconds` of unscaled time, the way a request's pauses and time-outs do.
inline Delay DelayMs(int milliseconds, CancellationToken token = {}) {
  return Delay(milliseconds / 1000.0, TimeKind::Unscaled, std::move(token));
}

/// Resumes at the next fixed step.
class NextFrame : public detail::ResumeWakeup {
 public:
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    _handle = handle;
    Scheduler::Current().AddNextStep(*this);
  }
  void await_resume() const noexcept {}
};

/// Resumes at the end of the current frame, after it has been drawn.
class EndOfFrame : public detail::ResumeWakeup {
 public:
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    _handle = handle;
    Scheduler::Current().AddEndOfFrame(*this);
  }
  void await_resume() const noexcept {}
};

/// Resumes once `condition` holds; checks it now, then at each step.
class Until : public Wakeup {
 public:
  explicit Until(std::function<bool()> condition) : _condition(std::move(condition)) {}
  bool await_ready() const { return _condition(); }
  void await_suspend(std::coroutine_handle<> handle) {
    _handle = handle;
    Scheduler::Current().AddNextStep(*this);
  }
  void await_resume() const noexcept {}
  void Fire() override {
    if (_condition()) {
      _handle.resume();
    } else {
      Scheduler::Current().AddNextStep(*this);
    }
  }

 private:
  std::function<bool()> _condition;
  std::coroutine_handle<> _handle;
};

/// Waits for the first of several tasks to end and yields its index. The others go on.
class WhenAny {
 public:
  explicit WhenAny(std::vector<std::shared_ptr<detail::StateBase>> states);
  template <class... T>
  explicit WhenAny(const Task<T>&... tasks) : WhenAny({tasks.StatePointer()...}) {}

  bool await_ready();
  void await_suspend(std::coroutine_handle<> handle);
  std::size_t await_resume();

 private:
  struct Link final : Wakeup {
    void Fire() override;
    WhenAny* owner = nullptr;
    std::size_t index = 0;
  };
  std::vector<std::shared_ptr<detail::StateBase>> _states;
  std::vector<std::unique_ptr<Link>> _links;
  std::coroutine_handle<> _handle;
  std::size_t _winner = 0;
};

/// Completes when every task has ended; then throws the first failure, if any.
Task<> WhenAll(Owner& owner, std::vector<Task<>> tasks);

/// Waits for `task`, but throws Cancelled as soon as `token` is cancelled (the task goes on).
Task<> WithCancellation(Owner& owner, Task<> task, CancellationToken token);

/// Waits for `task` for at most `seconds` of unscaled time; false when time ran out first.
Task<bool> WithTimeout(Owner& owner, Task<> task, double seconds);

}  // namespace engine

template <class T, class Self, class... Args>
struct std::coroutine_traits<engine::Task<T>, Self, Args...> {
  static_assert(engine::detail::OwnerReference<Self>,
                "A coroutine needs an owner: make it a member of an engine::Owner, or take the "
                "owner (Owner&) as its first parameter. A lambda is no owner.");
  static_assert((engine::detail::kIsValueParameter<Args> && ...),
                "Coroutine parameters are taken by value: a reference or view would dangle once "
                "the caller moves on.");
  using promise_type = engine::detail::Promise<T>;
};

template <class T>
struct std::coroutine_traits<engine::Task<T>> {
  static_assert(sizeof(T*) == 0,
                "A free coroutine takes its owner (Owner&) as its first parameter.");
};
