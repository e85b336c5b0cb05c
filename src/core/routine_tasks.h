#pragma once

// Frame-stepped routines that no screen owns: a routine is advanced one step at a time, and
// between two steps it asks for a wait (the next frame, or some seconds).
//
//   CoroutineTask blink([step = 0]() mutable -> std::optional<RoutineWait> {
//     if (++step > 3) return std::nullopt;     // ended
//     return RoutineWait::Seconds(0.5);
//   });
//   blink.OnFinished = [](bool stopped) { ... };

#include <functional>
#include <memory>
#include <optional>

#include "engine/node.h"
#include "engine/signal.h"
#include "engine/task.h"

namespace core {

/// The wait a routine asks for before its next step.
struct RoutineWait {
  enum class Kind { NextFrame, Seconds };
  Kind kind = Kind::NextFrame;
  double seconds = 0;  ///< of scaled game time

  static RoutineWait NextFrame() { return {}; }
  static RoutineWait Seconds(double seconds) { return {Kind::Seconds, seconds}; }
};

/// Runs one step; returns the wait before the next, or nothing when the routine has ended.
using Routine = std::function<std::optional<RoutineWait>()>;

/// The persistent host of routines that belong to no screen. Made on first use; lives as long as
/// the app.
class TaskManager : public engine::Owner {
 public:
  /// One routine under the manager's control.
  class TaskState : public std::enable_shared_from_this<TaskState> {
   public:
    explicit TaskState(Routine routine);

    /// Runs the routine from its next step, beginning on the next frame. A routine that was
    /// stopped goes on from the step where it stopped; `stopped` stays as it was.
    void Start();
    /// The routine is not advanced again; OnFinished follows with true at its next resumption.
    void Stop();
    void Pause() { _paused = true; }
    void Unpause() { _paused = false; }
    bool Running() const { return _running; }
    bool Paused() const { return _paused; }

    /// Called once for each Start when the routine ends, with whether it was stopped.
    std::function<void(bool stopped)> OnFinished;

   private:
    static engine::Task<> Wrapper(engine::Owner& host, std::shared_ptr<TaskState> self);

    std::shared_ptr<Routine> _routine;
    bool _running = false;
    bool _paused = false;
    bool _stopped = false;
  };

  static TaskManager& Instance();
  /// A new task state for the routine, not started.
  static std::shared_ptr<TaskState> CreateTask(Routine routine);
};

/// A handle that owns one routine of the task manager.
class CoroutineTask {
 public:
  explicit CoroutineTask(Routine routine, bool autoStart = true);

  void Start() { _task->Start(); }
  void Stop() { _task->Stop(); }
  void Pause() { _task->Pause(); }
  void Unpause() { _task->Unpause(); }
  void StopIfRunning() {
    if (_task->Running()) _task->Stop();
  }
  bool IsRunning() const { return _task->Running(); }
  bool Paused() const { return _task->Paused(); }

  /// Calls `action` (if given) after `delay` seconds of scaled game time.
  static void DoDelayed(double delay, std::function<void()> action);

  /// Called with whether the task was stopped by hand, when it ends.
  std::function<void(bool manualStopped)> OnFinished;
  void TaskFinished(bool manualStopped) {
    if (OnFinished) OnFinished(manualStopped);
  }

 private:
  std::shared_ptr<TaskManager::TaskState> _task;
  // Lets the task's end reach this handle only while the handle lives.
  std::shared_ptr<CoroutineTask*> _self;
};

/// A persistent host placed in a scene, on which other code starts routines. The first one
/// registers itself; a later one removes its own node.
class SchedulerCoroutine : public engine::Node {
 public:
  using engine::Node::Node;
  ~SchedulerCoroutine() override;

  /// The registered host, or null.
  static SchedulerCoroutine* Instance();
  /// Runs `routine` on this host until it ends or the host goes.
  void StartRoutine(Routine routine);

 protected:
  void Awake() override;
};

/// An empty node on which routines are started.
class CoroutineHelper : public engine::Node {
 public:
  using engine::Node::Node;
  void StartRoutine(Routine routine);
};

/// Fires its event once the duration has run out after it was enabled, and then every frame
/// until it is disabled.
class DelayedCallback : public engine::Node {
 public:
  using engine::Node::Node;

  /// Seconds of game time; non-negative.
  void SetDelayedDuration(float seconds) { _delayedDuration = seconds; }
  engine::Signal<> _delayedEvent;

 protected:
  void Start() override { _timer = _delayedDuration; }
  void OnEnable() override { _timer = _delayedDuration; }
  void Update() override;

 private:
  float _delayedDuration = 1;
  float _timer = 0;
};

/// Runs `routine` as a coroutine of `owner`: one step now, then a step after each wait it asks
/// for, until it ends.
engine::Task<> RunRoutine(engine::Owner& owner, Routine routine);

}  // namespace core
