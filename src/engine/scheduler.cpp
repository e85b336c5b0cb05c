/*
 * Drives one thread's time. Step runs posted closures, advances the clock, then moves due timers
 * and next-step waits, in that order, onto the ready list, which RunReady empties. EndFrame runs
 * the end-of-frame waits before it destroys the owners handed to DestroyLater. Post may be called
 * from other threads, while the timers and wait lists have no lock and belong to the scheduler's
 * own thread.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "engine/main_thread_dispatcher.h"

namespace engine {
namespace {
thread_local Scheduler* tCurrent = nullptr;
// Steps are exact multiples of 1/60 s, but sums of doubles are not: allow for rounding.
constexpr double kDueTolerance = 1e-9;
}  // namespace

// Members of the derived class are already gone here, so coroutines or bindings that use them must
// be ended earlier, as EndFrame and ~SceneManager do.
Owner::~Owner() { EndOwned(); }

void Owner::EndOwned() const {
  while (detail::FrameLink* frame = _frames.PopFront()) frame->DestroyFrame();
  while (Binding* binding = _bindings.PopFront()) binding->End();
}

void Binding::BindTo(const Owner& owner) { owner._bindings.PushBack(*this); }

void TimerWait::Cancel() {
  if (_pending && _scheduler) _scheduler->RemoveTimer(*this);
  // A timer that came due has left the set but may still sit on the ready list; unlinking it there
  // keeps it from firing.
  Unlink();
}

Scheduler::Scheduler() {
  if (!tCurrent) tCurrent = this;
}

Scheduler::~Scheduler() {
  // First, so that no other thread hands this scheduler anything while it ends.
  EngineMainThreadDispatcher::Forget(*this);
  _doomed.clear();
  for (auto* timers : {&_scaledTimers, &_unscaledTimers}) {
    // A wait may outlive the scheduler; with the flag cleared, its Cancel no longer reaches for
    // the set.
    for (TimerWait* timer : *timers) timer->_pending = false;
    timers->clear();
  }
  if (tCurrent == this) tCurrent = nullptr;
}

Scheduler& Scheduler::Current() {
  if (!tCurrent) {
    spdlog::critical("No scheduler runs on this thread");
    std::abort();
  }
  return *tCurrent;
}

Scheduler* Scheduler::CurrentOrNull() { return tCurrent; }

void Scheduler::Step() {
  RunPosted();
  ++_steps;
  _scaledSeconds += kStepSeconds * _timeScale;
  FireDueTimers();
  detail::IntrusiveList<Wakeup> waiting;
  waiting.TakeAll(_nextStep);
  _ready.TakeAll(waiting);
  RunReady();
}

void Scheduler::RunReady() {
  while (Wakeup* wakeup = _ready.PopFront()) {
    try {
      wakeup->Fire();
    } catch (const std::exception& error) {
      spdlog::error("A resumed wait failed: {}", error.what());
    }
  }
}

void Scheduler::EndFrame() {
  _ready.TakeAll(_endOfFrame);
  RunReady();
  while (!_doomed.empty()) {
    std::vector<std::unique_ptr<Owner>> doomed;
    doomed.swap(_doomed);
    // The whole batch is ended before the first owner is deleted. Owners handed over meanwhile
    // form the next batch, in this same frame.
    for (auto& owner : doomed) owner->EndOwned();
    doomed.clear();
  }
  RunReady();
}

void Scheduler::Pump() {
  RunPosted();
  RunReady();
}

void Scheduler::AddTimer(TimerWait& timer, double seconds, TimeKind kind) {
  // The set is ordered by due time and sequence, so a waiting timer has to come out before these
  // change.
  if (timer._pending) RemoveTimer(timer);
  timer._scheduler = this;
  timer._kind = kind;
  timer._sequence = ++_timerSequence;
  timer._due = (kind == TimeKind::Scaled ? _scaledSeconds : Seconds()) + seconds;
  timer._pending = true;
  (kind == TimeKind::Scaled ? _scaledTimers : _unscaledTimers).insert(&timer);
}

void Scheduler::RemoveTimer(TimerWait& timer) {
  (timer._kind == TimeKind::Scaled ? _scaledTimers : _unscaledTimers).erase(&timer);
  timer._pending = false;
}

void Scheduler::FireDueTimers() {
  std::vector<TimerWait*> due;
  auto collect = [&due](std::set<TimerWait*, TimerOrder>& timers, double now) {
    // A 0.1 s wait made at step 0 is due at step 6; the tolerance keeps a rounding error from
    // putting it off to step 7.
    while (!timers.empty() && (*timers.begin())->_due <= now + kDueTolerance) {
      TimerWait* timer = *timers.begin();
      timers.erase(timers.begin());
      timer->_pending = false;
      due.push_back(timer);
    }
  };
  collect(_unscaledTimers, Seconds());
  collect(_scaledTimers, _scaledSeconds);
  // Timers due in the same step fire in the order they were started.
  std::sort(due.begin(), due.end(),
            [](const TimerWait* a, const TimerWait* b) { return a->_sequence < b->_sequence; });
  for (TimerWait* timer : due) MakeReady(*timer);
}

void Scheduler::Post(std::function<void()> action) {
  std::lock_guard lock(_postedMutex);
  _posted.push_back(std::move(action));
}

void Scheduler::RunPosted() {
  std::vector<std::function<void()>> posted;
  {
    std::lock_guard lock(_postedMutex);
    // Swapped out so that the actions run unlocked: one may call Post without a deadlock, and its
    // closure waits for the next step or pump.
    posted.swap(_posted);
  }
  for (auto& action : posted) {
    try {
      action();
    } catch (const std::exception& error) {
      spdlog::error("A posted action failed: {}", error.what());
    }
  }
}

void Scheduler::DestroyLater(std::unique_ptr<Owner> owner) {
  if (owner) _doomed.push_back(std::move(owner));
}

Scheduler::Hold::Hold(Scheduler& scheduler) : _scheduler(&scheduler) { ++scheduler._holds; }
Scheduler::Hold::~Hold() {
  if (_scheduler) --_scheduler->_holds;
}

void DestroyLater(std::unique_ptr<Owner> owner) {
  Scheduler::Current().DestroyLater(std::move(owner));
}

}  // namespace engine
