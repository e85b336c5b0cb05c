/*
 * Implements cancellation, timed waits and the combinators that wait on other tasks. A source and
 * its tokens share one CancelState; cancelling it queues the linked waits on the scheduler,
 * completes the WhenCancelled task and goes on to the child states. Delay and WhenAny let several
 * wakeups compete for one coroutine handle, so the first to fire must lead to the others being
 * withdrawn, or the handle would be resumed twice. WithCancellation and WithTimeout build on
 * WhenAny.
 */
#include "engine/task.h"

#include <stdexcept>

#include <spdlog/spdlog.h>

namespace engine {

void detail::LogUnobservedFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    spdlog::error("A task failed and nobody awaited it: {}", failure.what());
  } catch (...) {
    spdlog::error("A task failed and nobody awaited it");
  }
}

void detail::ThrowNoTaskResult() {
  throw std::logic_error("A task that was never started has no result");
}

void detail::ThrowTaskNotEnded() {
  throw std::logic_error("A task that is still running has no result yet");
}

namespace detail {

/// The shared state of a cancellation source and its tokens.
class CancelState {
 public:
  bool cancelled = false;
  IntrusiveList<Wakeup> links;
  // Weak, so that a parent does not keep a linked source alive; expired entries are skipped.
  std::vector<std::weak_ptr<CancelState>> children;
  std::unique_ptr<TaskSource<>> whenCancelled;

  struct Timeout final : TimerWait {
    void Fire() override {
      if (auto state = owner.lock()) state->Cancel();
    }
    // Weak, since the state owns the timeout and a strong pointer back would keep both alive.
    std::weak_ptr<CancelState> owner;
  };
  std::unique_ptr<Timeout> timeout;

  void Cancel() {
    if (cancelled) return;
    // Set before anything else, so that a nested Cancel returns at once.
    cancelled = true;
    // When the timeout itself led here, this deletes the object whose Fire is running; Fire may
    // not touch its members after Cancel, and its local pointer keeps this state alive.
    timeout.reset();
    Scheduler& scheduler = Scheduler::Current();
    while (Wakeup* link = links.PopFront()) scheduler.MakeReady(*link);
    if (whenCancelled) whenCancelled->SetResult();
    auto children_now = std::move(children);
    for (auto& child : children_now) {
      if (auto state = child.lock()) state->Cancel();
    }
  }
};

}  // namespace detail

bool CancellationToken::IsCancelled() const { return _state && _state->cancelled; }

Task<> CancellationToken::WhenCancelled() const {
  if (!_state) return TaskSource<>().GetTask();
  if (!_state->whenCancelled) {
    _state->whenCancelled = std::make_unique<TaskSource<>>();
    // Cancel does its work only once, so a task first asked for afterwards has to be completed
    // here.
    if (_state->cancelled) _state->whenCancelled->SetResult();
  }
  return _state->whenCancelled->GetTask();
}

CancellationSource::CancellationSource() : _state(std::make_shared<detail::CancelState>()) {}

CancellationSource CancellationSource::Linked(std::vector<CancellationToken> parents) {
  CancellationSource source;
  for (const auto& parent : parents) {
    if (!parent._state) continue;
    if (parent._state->cancelled) {
      source.Cancel();
    } else {
      parent._state->children.push_back(source._state);
    }
  }
  return source;
}

void CancellationSource::Cancel() const { _state->Cancel(); }
bool CancellationSource::IsCancelled() const { return _state->cancelled; }

void CancellationSource::CancelAfter(double seconds) const {
  if (_state->cancelled) return;
  // A second call replaces the earlier timeout, whose destructor takes it out of the timer set.
  _state->timeout = std::make_unique<detail::CancelState::Timeout>();
  _state->timeout->owner = _state;
  Scheduler::Current().AddTimer(*_state->timeout, seconds, TimeKind::Unscaled);
}

void CancelLink::Watch(const CancellationToken& token, Wakeup& target) {
  _target = &target;
  _state = token._state;
  if (!_state) return;
  if (_state->cancelled) {
    // Queued rather than fired here, so that the target does not resume a coroutine that is still
    // suspending.
    Scheduler::Current().MakeReady(*this);
  } else {
    _state->links.PushBack(*this);
  }
}

void CancelLink::Fire() {
  if (_target) _target->Fire();
}

void Delay::await_suspend(std::coroutine_handle<> handle) {
  _handle = handle;
  _timer.delay = this;
  Scheduler::Current().AddTimer(_timer, _seconds, _kind);
  if (_token.CanBeCancelled()) {
    _onCancel.delay = this;
    _cancelLink.Watch(_token, _onCancel);
  }
}

void Delay::Timer::Fire() {
  // The cancellation may be on the ready list in the same step; it has to go before the coroutine
  // resumes and perhaps destroys this Delay.
  delay->_cancelLink.Unlink();
  delay->_handle.resume();
}

void Delay::OnCancel::Fire() {
  // Leave the timer set before resuming: the coroutine may end and destroy this Delay.
  delay->_timer.Cancel();
  delay->_handle.resume();
}

WhenAny::WhenAny(std::vector<std::shared_ptr<detail::StateBase>> states)
    : _states(std::move(states)) {}

bool WhenAny::await_ready() {
  for (std::size_t i = 0; i < _states.size(); ++i) {
    // A task that was never started has ended, as a wait for it alone finds.
    if (!_states[i] || _states[i]->IsDone()) {
      _winner = i;
      return true;
    }
  }
  return false;
}

void WhenAny::await_suspend(std::coroutine_handle<> handle) {
  _handle = handle;
  for (std::size_t i = 0; i < _states.size(); ++i) {
    // Allocated one by one because waiting links must keep their address while the vector grows.
    auto link = std::make_unique<Link>();
    link->owner = this;
    link->index = i;
    _states[i]->AddWaiter(*link);
    _links.push_back(std::move(link));
  }
}

std::size_t WhenAny::await_resume() {
  // The losing links leave their lists here, before one of them could resume the handle again.
  for (auto& link : _links) link->Unlink();
  return _winner;
}

void WhenAny::Link::Fire() {
  owner->_winner = index;
  owner->_handle.resume();
}

Task<> WhenAll(Owner&, std::vector<Task<>> tasks) {
  std::exception_ptr first;
  for (auto& task : tasks) {
    try {
      co_await task;
    } catch (...) {
      // First in list order, not in time: if task 2 fails at step 5 and task 0 at step 9, the
      // error of task 0 is rethrown, after every task has been waited for.
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

Task<> WithCancellation(Owner&, Task<> task, CancellationToken token) {
  const std::size_t first = co_await WhenAny(task, token.WhenCancelled());
  // Index 1 is the token. If both have ended before the wait begins, the scan from index 0 lets
  // the task win.
  if (first == 1) {
    task.IgnoreFailure();
    throw Cancelled{};
  }
  // WhenAny reports only an index; awaiting the ended task lets its failure reach the caller.
  co_await task;
}

Task<bool> WithTimeout(Owner&, Task<> task, double seconds) {
  CancellationSource timeout;
  // Counted in unscaled time: 0.5 s is 30 steps, even when the game is slowed or paused by its
  // time scale.
  timeout.CancelAfter(seconds);
  const std::size_t first = co_await WhenAny(task, timeout.Token().WhenCancelled());
  if (first == 1) {
    task.IgnoreFailure();
    co_return false;
  }
  co_await task;
  co_return true;
}

}  // namespace engine
