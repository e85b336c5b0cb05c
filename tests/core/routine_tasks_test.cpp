/*
 * Steps routines frame by frame and counts how far they got, to pin down when tasks start, pause,
 * stop and finish. The tasks and delayed callbacks move only inside the fixture's Frames, so
 * nothing happens between two calls of it. Expected counts follow from 60 steps to the second.
 */
#include "core/routine_tasks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace core {
namespace {

class RoutineTest : public ::testing::Test {
 protected:
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      scheduler.Step();
      scenes.Update();
      scheduler.EndFrame();
    }
  }
  // A routine of `steps` steps, one frame apart, that counts the steps it ran.
  Routine Counting(int steps) {
    // Progress lives in the fixture's `ran`, not in the routine, so a routine started again goes
    // on from the same count. An empty optional ends it.
    return [this, steps]() -> std::optional<RoutineWait> {
      if (ran == steps) return std::nullopt;
      ++ran;
      return RoutineWait::NextFrame();
    };
  }
  engine::Scheduler scheduler;
  engine::SceneManager scenes;
  int ran = 0;
  std::vector<bool> finished;
};

TEST_F(RoutineTest, AnEmptyRoutineEndsOnTheNextFrame) {
  CoroutineTask task(Counting(0));
  // The flag tells how the task ended: false when the routine ran out, true when it was stopped.
  task.OnFinished = [&](bool stopped) { finished.push_back(stopped); };
  EXPECT_TRUE(task.IsRunning());
  Frames(1);
  EXPECT_FALSE(task.IsRunning());
  EXPECT_EQ(finished, std::vector<bool>{false});
}

// The task counts as running from construction, but its first step waits for a frame. Stopping
// before that runs no step and still reports the end, once.
TEST_F(RoutineTest, StoppedAtOnceItNeverRunsAStep) {
  CoroutineTask task(Counting(5));
  task.OnFinished = [&](bool stopped) { finished.push_back(stopped); };
  task.Stop();
  Frames(3);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(finished, std::vector<bool>{true});
}

TEST_F(RoutineTest, PauseHoldsBetweenStepsAndARestartGoesOn) {
  CoroutineTask task(Counting(6));
  Frames(2);
  EXPECT_EQ(ran, 2);
  task.Pause();
  Frames(3);
  EXPECT_EQ(ran, 2);
  task.Unpause();
  Frames(1);
  EXPECT_EQ(ran, 3);
  task.StopIfRunning();
  Frames(2);
  EXPECT_FALSE(task.IsRunning());
  task.Start();  // the same routine, from where it stopped
  // Three of the six steps are left, so the frames beyond them must add nothing.
  Frames(10);
  EXPECT_EQ(ran, 6);
}

TEST_F(RoutineTest, DoDelayedWaitsGameTime) {
  int calls = 0;
  CoroutineTask::DoDelayed(2, [&] { ++calls; });
  Frames(60);
  EXPECT_EQ(calls, 0);
  // The delay is due after 120 frames; 60 + 62 leaves two to spare.
  Frames(62);
  EXPECT_EQ(calls, 1);
  Frames(60);
  EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, DelayedCallbackFiresEachFrameOnceDueUntilDisabled) {
  auto& scene = scenes.AddLoaded("Level");
  std::map<std::string, int> fired;
  const auto add = [&](const char* name) -> DelayedCallback& {
    auto& callback = scene.Root().AddChild<DelayedCallback>(name);
    callback._delayedEvent.Add(callback, std::function<void()>([&fired, name] { ++fired[name]; }));
    return callback;
  };
  auto& callback = add("Delayed");
  Frames(59);
  EXPECT_EQ(fired["Delayed"], 0);
  // 64 frames in all: the default wait ends shortly after the 59th, and the callback then fires on
  // each frame, so at least three times.
  Frames(5);
  EXPECT_GE(fired["Delayed"], 3);
  callback.SetActive(false);
  const int before = fired["Delayed"];
  Frames(5);
  EXPECT_EQ(fired["Delayed"], before);
  callback.SetActive(true);  // the wait starts again
  // 30 frames are less than the full wait, so a count that had gone on from before the pause would
  // show here.
  Frames(30);
  EXPECT_EQ(fired["Delayed"], before);

  add("Quick").SetDelayedDuration(0.25f);  // the scene's own duration
  // 0.25 s are 15 frames, so 14 are too few.
  Frames(14);
  EXPECT_EQ(fired["Quick"], 0);
  Frames(6);
  EXPECT_GE(fired["Quick"], 1);
}

TEST_F(RoutineTest, OnlyTheFirstSchedulerHostStays) {
  auto& scene = scenes.AddLoaded("Loading");
  auto& first = scene.Root().AddChild<SchedulerCoroutine>("Scheduler");
  scene.Root().AddChild<SchedulerCoroutine>("Scheduler");
  Frames(1);
  EXPECT_EQ(SchedulerCoroutine::Instance(), &first);
  // The second host has removed itself from the scene by the end of the first frame.
  EXPECT_EQ(scene.Root().ChildCount(), 1u);
  first.StartRoutine(Counting(2));
  Frames(3);
  EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace core
