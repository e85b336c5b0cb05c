#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "engine/intrusive_list.h"
#include "engine/owner.h"

namespace engine {

/// The clock advances in fixed steps of this many per second, however fast frames are drawn.
inline constexpr int kStepsPerSecond = 60;
inline constexpr double kStepSeconds = 1.0 / kStepsPerSecond;

/// A coroutine (or callback) waiting for something. `Fire` runs on the main thread when that thing
/// has happened; the usual one queues the coroutine on the scheduler's ready list.
class Wakeup : public detail::ListNode {
 public:
  virtual void Fire() = 0;

 protected:
  ~Wakeup() = default;
};

/// Which clock a timed wait follows.
enum class TimeKind {
  Scaled,    ///< game time, which follows the time scale (slowed or sped up with the game)
  Unscaled,  ///< the fixed steps themselves, whatever the time scale
};

/// A timed wait registered with the scheduler. It leaves the timer set when destroyed.
class Scheduler;

class TimerWait : public Wakeup {
 public:
  ~TimerWait() { Cancel(); }
  /// Leaves the timer set, if it is still waiting there.
  void Cancel();
  bool IsPending() const { return _pending; }

 private:
  friend class Scheduler;
  Scheduler* _scheduler = nullptr;
  double _due = 0;
  uint64_t _sequence = 0;
  TimeKind _kind = TimeKind::Scaled;
  bool _pending = false;
};

/// The main loop of one thread: the fixed-step clock, timers, frame waits, the ready list of
/// coroutines to resume, the queue of closures posted from other threads, and owners waiting to be
/// destroyed at the end of the frame. Each step does, in order: posted closures, the clock, due
/// timers (in the order they were started), next-frame waits and polled conditions, then everything
/// that became ready.
class Scheduler {
 public:
  /// Becomes the current scheduler of this thread when there is none.
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// The scheduler of the calling thread. There must be one.
  static Scheduler& Current();
  static Scheduler* CurrentOrNull();

  int64_t Steps() const { return _steps; }
  /// Unscaled seconds since start: Steps() / 60.
  double Seconds() const { return static_cast<double>(_steps) * kStepSeconds; }
  /// Game seconds since start; each step adds kStepSeconds times the time scale.
  double ScaledSeconds() const { return _scaledSeconds; }
  float TimeScale() const { return _timeScale; }
  void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }

  /// Advances the clock by one fixed step and runs what is due.
  void Step();
  /// Resumes everything on the ready list, including what becomes ready meanwhile.
  void RunReady();
  /// Runs the end-of-frame waits, then destroys the owners handed to DestroyLater.
  void EndFrame();
  /// Runs posted closures and the ready list without advancing the clock.
  void Pump();

  /// Queues a wakeup to be fired by RunReady, after those already queued.
  void MakeReady(Wakeup& wakeup) { _ready.PushBack(wakeup); }
  void AddTimer(TimerWait& timer, double seconds, TimeKind kind);
  void AddNextStep(Wakeup& wakeup) { _nextStep.PushBack(wakeup); }
  void AddEndOfFrame(Wakeup& wakeup) { _endOfFrame.PushBack(wakeup); }

  /// Runs `action` on this scheduler's thread at its next step or pump. Safe from any thread.
  void Post(std::function<void()> action);

  /// Ends the owner's coroutines and bindings, then deletes it, at the end of the frame.
  void DestroyLater(std::unique_ptr<Owner> owner);

  /// While a hold is taken, a virtual clock does not advance (see IsTimeHeld): a request or file
  /// job in flight takes one, so that windowless play never outruns real input and output.
  class Hold {
   public:
    explicit Hold(Scheduler& scheduler);
    Hold(Hold&& other) noexcept : _scheduler(other._scheduler) { other._scheduler = nullptr; }
    Hold& operator=(Hold&&) = delete;
    ~Hold();

   private:
    Scheduler* _scheduler;
  };
  Hold HoldTime() { return Hold(*this); }
  bool IsTimeHeld() const { return _holds.load() > 0; }

 private:
  struct TimerOrder {
    bool operator()(const TimerWait* a, const TimerWait* b) const {
      return a->_due != b->_due ? a->_due < b->_due : a->_sequence < b->_sequence;
    }
  };
  friend class TimerWait;
  void RemoveTimer(TimerWait& timer);
  void RunPosted();
  void FireDueTimers();

  int64_t _steps = 0;
  double _scaledSeconds = 0;
  float _timeScale = 1;
  uint64_t _timerSequence = 0;
  std::set<TimerWait*, TimerOrder> _scaledTimers;
  std::set<TimerWait*, TimerOrder> _unscaledTimers;
  detail::IntrusiveList<Wakeup> _ready;
  detail::IntrusiveList<Wakeup> _nextStep;
  detail::IntrusiveList<Wakeup> _endOfFrame;
  mutable std::mutex _postedMutex;
  std::vector<std::function<void()>> _posted;
  std::vector<std::unique_ptr<Owner>> _doomed;
  std::atomic<int> _holds = 0;
};

/// Shorthand for Scheduler::Current().DestroyLater.
void DestroyLater(std::unique_ptr<Owner> owner);

}  // namespace engine
