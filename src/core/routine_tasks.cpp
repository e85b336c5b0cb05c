/*
 * Drives routines by calling them, awaiting the wait they return and calling them again until they
 * return nothing. RunRoutine does just that, while TaskState adds flags for running, paused and
 * stopped and reports the end through OnFinished. The flags are read only between steps, so Stop
 * and Pause never interrupt a step or a wait in progress.
 */
#include "core/routine_tasks.h"

namespace core {
namespace {
SchedulerCoroutine* gSchedulerCoroutine = nullptr;

engine::Task<> Wait(engine::Owner&, RoutineWait wait) {
  if (wait.kind == RoutineWait::Kind::Seconds) {
    co_await engine::Delay(wait.seconds);
  } else {
    co_await engine::NextFrame();
  }
}
}  // namespace

TaskManager::TaskState::TaskState(Routine routine)
    : _routine(std::make_shared<Routine>(std::move(routine))) {}

void TaskManager::TaskState::Start() {
  _running = true;
  // The coroutine shares ownership of the state, so the routine runs on after its handle is gone.
  // This needs a state made by make_shared, as CreateTask does.
  Wrapper(TaskManager::Instance(), shared_from_this());
}

// Only sets flags: stopped one second into a five-second wait, the task reports its end when the
// remaining four have passed.
void TaskManager::TaskState::Stop() {
  _running = false;
  _stopped = true;
}

engine::Task<> TaskManager::TaskState::Wrapper(engine::Owner& host,
                                               std::shared_ptr<TaskState> self) {
  // The routine begins on the next frame, never inside Start.
  co_await engine::NextFrame();
  while (self->_running) {
    // Looks again every frame while paused, so a Stop made during a pause is seen on the next one.
    if (self->_paused) {
      co_await engine::NextFrame();
      continue;
    }
    std::optional<RoutineWait> wait = (*self->_routine)();
    if (!wait) {
      // Cleared before OnFinished, so its handler already sees the task as not running.
      self->_running = false;
      break;
    }
    co_await Wait(host, *wait);
  }
  if (self->OnFinished) self->OnFinished(self->_stopped);
}

TaskManager& TaskManager::Instance() {
  static TaskManager* const kInstance = new TaskManager();  // kept for the life of the app
  return *kInstance;
}

std::shared_ptr<TaskManager::TaskState> TaskManager::CreateTask(Routine routine) {
  Instance();
  return std::make_shared<TaskState>(std::move(routine));
}

CoroutineTask::CoroutineTask(Routine routine, bool autoStart)
    : _task(TaskManager::CreateTask(std::move(routine))),
      _self(std::make_shared<CoroutineTask*>(this)) {
  // A weak pointer, as the task may outlive this handle; its end then goes unreported.
  std::weak_ptr<CoroutineTask*> self = _self;
  _task->OnFinished = [self](bool stopped) {
    if (auto handle = self.lock()) (*handle)->TaskFinished(stopped);
  };
  if (autoStart) Start();
}

void CoroutineTask::DoDelayed(double delay, std::function<void()> action) {
  auto state = TaskManager::CreateTask(
      [delay, action = std::move(action), step = 0]() mutable -> std::optional<RoutineWait> {
        // The first call only asks for the wait; the second runs the action and ends the routine.
        if (step++ == 0) return RoutineWait::Seconds(delay);
        if (action) action();
        return std::nullopt;
      });
  state->Start();
}

engine::Task<> RunRoutine(engine::Owner& owner, Routine routine) {
  while (std::optional<RoutineWait> wait = routine()) co_await Wait(owner, *wait);
}

SchedulerCoroutine::~SchedulerCoroutine() {
  // A duplicate host that is destroyed must not clear the registered one.
  if (gSchedulerCoroutine == this) gSchedulerCoroutine = nullptr;
}

SchedulerCoroutine* SchedulerCoroutine::Instance() { return gSchedulerCoroutine; }

void SchedulerCoroutine::Awake() {
  if (!gSchedulerCoroutine) {
    gSchedulerCoroutine = this;
  } else if (gSchedulerCoroutine != this) {
    Destroy();
  }
}

void SchedulerCoroutine::StartRoutine(Routine routine) { RunRoutine(*this, std::move(routine)); }

void CoroutineHelper::StartRoutine(Routine routine) { RunRoutine(*this, std::move(routine)); }

void DelayedCallback::Update() {
  // Tested before subtracting, so the event comes one update after the time is used up: a duration
  // of 1 with scaled steps of 0.5 fires on the third update.
  if (_timer > 0) {
    _timer -= static_cast<float>(engine::kStepSeconds * engine::Scheduler::Current().TimeScale());
  } else {
    _delayedEvent.Invoke();
  }
}

}  // namespace core
