/*
 * Checks tweens, sequences and shaped motions by stepping a scheduler an exact number of times and
 * comparing the values written so far. The expected numbers rest on 60 steps making one second. A
 * tween reads and writes its value through two functions and belongs to an owner, with which it
 * ends. Most tests use a small target that is owner and value in one; where the owner has to die
 * first, the value is kept outside it. Linear easing is set where a value is checked halfway, so
 * that it can be worked out by hand.
 */
#include "engine/tween.h"

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace engine {
namespace {

// Takes steps and not seconds, so that a test can stop exactly one step before an end.
void Steps(Scheduler& scheduler, int count) {
  for (int i = 0; i < count; ++i) scheduler.Step();
}

/// A float that tweens can read and write, and the owner that they end with.
struct Target : Owner {
  float value = 0;
  glm::vec2 point{0, 0};
  std::vector<std::string> log;

  Tween Move(float to, double seconds) {
    // The target is the owner and also what the lambdas capture, so the tween ends with it and
    // does not go on using a destroyed this.
    return TweenTo<float>(
        *this, [this] { return value; }, [this](const float& v) { value = v; }, to, seconds);
  }
  // Logs "done" for a killed tween too; Cancelled arrives when the tween's owner ends first.
  Task<> AwaitCompletion(Tween tween) {
    try {
      co_await tween.Completion();
      log.push_back("done");
    } catch (const Cancelled&) {
      log.push_back("cancelled");
    }
  }
};

TEST(Ease, EveryEaseRunsFromZeroToOneAndNamesParse) {
  // Casts each number between Linear and Step, so it needs the enumerators to be consecutive with
  // these two at the ends.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::Step); ++e) {
    const Ease ease = static_cast<Ease>(e);
    EXPECT_NEAR(Evaluate(ease, 0), 0, 1e-5) << e;
    EXPECT_NEAR(Evaluate(ease, 1), 1, 1e-5) << e;
  }
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
  // Holds 0 until the very end; the value 1 at the end was checked in the loop.
  EXPECT_EQ(Evaluate(Ease::Step, 0.99f), 0.0f);
  EXPECT_EQ(EaseFromName("outBack"), Ease::OutBack);
  EXPECT_EQ(EaseFromName("INOUTSINE"), Ease::InOutSine);
  EXPECT_EQ(EaseFromName("outElastic"), Ease::OutElastic);
  EXPECT_FALSE(EaseFromName("wobbly").has_value());
}

TEST(Tween, ReachesItsEndOnTheLastStepAndCompletesItsTask) {
  Scheduler scheduler;
  Target target;
  Tween tween = target.Move(60, 1.0).SetEase(Ease::Linear);
  int completions = 0;
  tween.OnComplete([&] { ++completions; });
  target.AwaitCompletion(tween);
  Steps(scheduler, 30);
  EXPECT_NEAR(target.value, 30, 1e-4);
  // After step 59 the tween is still running. Step 60 ends it and writes exactly 60, so that value
  // is compared without a tolerance.
  Steps(scheduler, 29);
  EXPECT_TRUE(tween.IsActive());
  Steps(scheduler, 1);
  EXPECT_EQ(target.value, 60);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_TRUE(tween.IsComplete());
  // One more step must not call the completion callback again.
  scheduler.Step();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(target.log, std::vector<std::string>{"done"});
  EXPECT_EQ(ActiveTweenCount(), 0u);
}

TEST(Tween, GameTimeFollowsTheTimeScaleAndUnscaledTimeDoesNot) {
  Scheduler scheduler;
  scheduler.SetTimeScale(0.5f);
  Target scaled, unscaled;
  scaled.Move(1, 1.0).SetEase(Ease::Linear);
  unscaled.Move(1, 1.0).SetEase(Ease::Linear).SetUnscaled();
  Steps(scheduler, 30);
  // 30 steps are 0.5 s, which at half speed is 0.25 s of game time.
  EXPECT_NEAR(scaled.value, 0.25f, 1e-5);
  EXPECT_NEAR(unscaled.value, 0.5f, 1e-5);
}

TEST(Tween, ReadsItsStartValueWhenTheDelayHasPassed) {
  Scheduler scheduler;
  Target target;
  target.Move(10, 0.5).SetEase(Ease::Linear).SetDelay(0.5);
  Steps(scheduler, 10);
  target.value = 4;  // moved by something else while waiting
  Steps(scheduler, 20);
  EXPECT_NEAR(target.value, 4, 1e-4);
  Steps(scheduler, 15);
  // The delay ended at step 30, so at step 45 the tween is halfway from 4 to 10. With a start
  // value read at creation, 0, it would be at 5.
  EXPECT_NEAR(target.value, 7, 1e-4);
}

TEST(Tween, RelativeAndFrom) {
  Scheduler scheduler;
  Target relative, from;
  relative.value = 5;
  // The given value is added to the start: 5 + 10 = 15.
  relative.Move(10, 0.5).SetRelative();
  from.value = 3;
  // The ends are swapped: the tween starts at 9 and runs to 3, the value found at the call.
  from.Move(9, 0.5).From();
  EXPECT_EQ(from.value, 9);  // jumps to the From value at once
  Steps(scheduler, 30);
  EXPECT_EQ(relative.value, 15);
  EXPECT_EQ(from.value, 3);
}

TEST(Tween, LoopsRestartYoyoAndIncrement) {
  struct Case {
    LoopType type;
    int steps;
    float expected;
  };
  // Two loops of 0.5 s from 0 to 10, linear; sampled a quarter into the second loop and at the end.
  const Case kCases[] = {
      {LoopType::Restart, 45, 5},      {LoopType::Restart, 60, 10},
      {LoopType::Yoyo, 45, 5},         {LoopType::Yoyo, 40, 6.6666667f},
      {LoopType::Yoyo, 60, 0},         {LoopType::Incremental, 45, 15},
      {LoopType::Incremental, 60, 20},
  };
  // A loop lasts 30 steps, so step 45 is 15 steps into the second. Restart is then at 5 again,
  // Yoyo at 5 on its way back, and Incremental at 10 + 5. At step 40 Yoyo has gone back a third of
  // the way, 10 - 3.33. At step 60 they end at 10, 0 and 20.
  for (const Case& c : kCases) {
    Scheduler scheduler;
    Target target;
    int loopsDone = 0;
    target.Move(10, 0.5).SetEase(Ease::Linear).SetLoops(2, c.type).OnStepComplete([&] {
      ++loopsDone;
    });
    Steps(scheduler, c.steps);
    EXPECT_NEAR(target.value, c.expected, 1e-3) << static_cast<int>(c.type) << " " << c.steps;
    // Integer division gives the finished loops: 45 / 30 = 1 and 60 / 30 = 2.
    EXPECT_EQ(loopsDone, c.steps / 30);
  }
}

TEST(Tween, EndlessLoopsRunUntilKilled) {
  Scheduler scheduler;
  Target target;
  Tween tween = target.Move(1, 0.25).SetLoops(-1, LoopType::Yoyo);
  Steps(scheduler, 600);
  EXPECT_TRUE(tween.IsActive());
  // 600 steps are 10 s, which is 40 loops of 0.25 s.
  EXPECT_EQ(tween.CompletedLoops(), 40);
  tween.Kill(true);
  EXPECT_FALSE(tween.IsActive());
}

TEST(Tween, KillWithAndWithoutCompletion) {
  Scheduler scheduler;
  Target plain, completed;
  std::vector<std::string> calls;
  Tween a = plain.Move(10, 1).OnComplete([&] { calls.push_back("a complete"); }).OnKill([&] {
    calls.push_back("a kill");
  });
  Tween b = completed.Move(10, 1).OnComplete([&] { calls.push_back("b complete"); }).OnKill([&] {
    calls.push_back("b kill");
  });
  plain.AwaitCompletion(a);
  Steps(scheduler, 6);
  const float reached = plain.value;
  // A plain kill leaves the value where it is and calls just OnKill. With true, the tween jumps to
  // its end first, and OnComplete runs before OnKill.
  a.Kill();
  b.Kill(true);
  Steps(scheduler, 60);
  EXPECT_EQ(plain.value, reached);
  EXPECT_EQ(completed.value, 10);
  EXPECT_EQ(calls, (std::vector<std::string>{"a kill", "b complete", "b kill"}));
  EXPECT_EQ(plain.log, std::vector<std::string>{"done"});
}

TEST(Tween, EndsSilentlyWithItsOwner) {
  Scheduler scheduler;
  Target waiter;
  float written = 0;
  bool called = false;
  auto owner = std::make_unique<Target>();
  // The tween belongs to owner but writes to a local variable, which can still be read once the
  // owner is gone.
  Tween tween =
      TweenTo<float>(*owner, [] { return 0.0f; }, [&](const float& v) { written = v; }, 1, 1);
  tween.OnKill([&] { called = true; }).OnComplete([&] { called = true; });
  waiter.AwaitCompletion(tween);
  Steps(scheduler, 10);
  const float before = written;
  // Unlike Kill, the end of the owner calls neither callback. The waiter has a life of its own and
  // gets Cancelled.
  owner.reset();
  Steps(scheduler, 60);
  EXPECT_EQ(written, before);
  EXPECT_FALSE(called);
  EXPECT_EQ(waiter.log, std::vector<std::string>{"cancelled"});
}

TEST(Sequence, AppendJoinInsertIntervalsAndCallbacksKeepTheirTimes) {
  Scheduler scheduler;
  Target a, b, c;
  std::vector<std::string> log;
  Sequence sequence(a);
  // PrependInterval shifts what is already there by 0.5 s. The result is a from 0.5 to 1.0, b
  // beside it from 0.5 to 0.75, the pause to 1.25, then the callback at step 75 and c to 1.75. The
  // inserted callback moves from 0.1 to 0.6 s, which is step 36.
  sequence.Append(a.Move(1, 0.5).SetEase(Ease::Linear))
      .Join(b.Move(1, 0.25).SetEase(Ease::Linear))
      .AppendInterval(0.25)
      .AppendCallback(
          [&] { log.push_back("after interval at " + std::to_string(scheduler.Steps())); })
      .Append(c.Move(1, 0.5).SetEase(Ease::Linear))
      .InsertCallback(0.1,
                      [&] { log.push_back("inserted at " + std::to_string(scheduler.Steps())); })
      .PrependInterval(0.5);
  EXPECT_DOUBLE_EQ(sequence.Duration(), 1.75);
  Steps(scheduler, 30);  // the prepended half second
  EXPECT_EQ(a.value, 0);
  Steps(scheduler, 15);
  EXPECT_NEAR(a.value, 0.5f, 1e-4);
  EXPECT_EQ(b.value, 1);
  Steps(scheduler, 30);  // 1.25 s: a done, interval done
  EXPECT_EQ(a.value, 1);
  EXPECT_NEAR(c.value, 0, 1e-6);
  Steps(scheduler, 15);
  EXPECT_NEAR(c.value, 0.5f, 1e-4);
  Steps(scheduler, 15);
  EXPECT_EQ(c.value, 1);
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_EQ(log, (std::vector<std::string>{"inserted at 36", "after interval at 75"}));
}

TEST(Sequence, RestartLoopsRewindTheirPartsAndYoyoPlaysThemBack) {
  Scheduler scheduler;
  Target a, b;
  Sequence restart(a);
  restart.Append(a.Move(1, 0.5).SetEase(Ease::Linear)).SetLoops(2, LoopType::Restart);
  Sequence yoyo(b);
  yoyo.Append(b.Move(1, 0.5).SetEase(Ease::Linear)).SetLoops(2, LoopType::Yoyo);
  Steps(scheduler, 45);
  // Halfway through the second loop both stand at 0.5, a on its way up from a rewound 0 and b on
  // its way back from 1. The ends at step 60 tell them apart.
  EXPECT_NEAR(a.value, 0.5f, 1e-4);
  EXPECT_NEAR(b.value, 0.5f, 1e-4);
  Steps(scheduler, 15);
  EXPECT_EQ(a.value, 1);
  EXPECT_EQ(b.value, 0);
}

TEST(Sequence, SkipsAPartWhoseOwnerEnded) {
  Scheduler scheduler;
  Target host, survivor;
  auto doomed = std::make_unique<Target>();
  float* doomedValue = &doomed->value;
  float written = -1;
  Sequence sequence(host);
  sequence
      .Append(TweenTo<float>(
          *doomed, [] { return 0.0f; }, [&](const float& v) { written = v; }, 1, 0.5))
      .Join(survivor.Move(1, 0.5));
  (void)doomedValue;
  Steps(scheduler, 5);
  // Ends the owner of one part, while the sequence itself belongs to host. That part stops
  // writing; the rest runs on and the sequence still completes.
  doomed.reset();
  const float last = written;
  Steps(scheduler, 40);
  EXPECT_EQ(written, last);
  EXPECT_EQ(survivor.value, 1);
  EXPECT_TRUE(sequence.IsComplete());
}

TEST(Sequence, KillWithCompletionJumpsEveryPartToItsEnd) {
  Scheduler scheduler;
  Target a, b;
  int callbacks = 0;
  Sequence sequence(a);
  sequence.Append(a.Move(2, 1)).AppendCallback([&] { ++callbacks; }).Append(b.Move(3, 1));
  Steps(scheduler, 3);
  // After 3 steps neither the callback nor b's move has been reached; completing must still run
  // the one and finish the other.
  sequence.Kill(true);
  EXPECT_EQ(a.value, 2);
  EXPECT_EQ(b.value, 3);
  EXPECT_EQ(callbacks, 1);
}

TEST(Shapes, PunchAndShakeReturnToTheStartAndRepeatExactly) {
  // Builds a fresh scheduler and target for each call, so that two traces match only if the motion
  // itself is repeatable, the shake included.
  auto run = [](bool shake) {
    Scheduler scheduler;
    Target target;
    target.point = {5, 5};
    auto get = [&] { return target.point; };
    auto set = [&](const glm::vec2& v) { target.point = v; };
    if (shake) {
      Shake<glm::vec2>(target, get, set, {10, 10}, 0.5, 10, true, 7);
    } else {
      Punch<glm::vec2>(target, get, set, {0, 20}, 0.5, 6, 0.5f);
    }
    std::vector<glm::vec2> trace;
    for (int i = 0; i < 30; ++i) {
      scheduler.Step();
      trace.push_back(target.point);
    }
    return trace;
  };
  for (bool shake : {false, true}) {
    const auto first = run(shake);
    EXPECT_EQ(first, run(shake));
    // The 30th step is the end of the 0.5 s, and the motion must land on its start exactly.
    EXPECT_EQ(first.back(), glm::vec2(5, 5));
    // A motion that did nothing would pass the checks above.
    const bool moved = std::ranges::any_of(first, [](glm::vec2 p) { return p != glm::vec2(5, 5); });
    EXPECT_TRUE(moved);
  }
}

TEST(Shapes, PathKeepsAnEvenSpeedAndJumpArcsToItsTarget) {
  Scheduler scheduler;
  Target path, jump;
  PathTo(
      path, [&] { return path.point; }, [&](const glm::vec2& v) { path.point = v; },
      {{10, 0}, {10, 30}}, 1.0)
      .SetEase(Ease::Linear);
  float highest = 0;
  JumpTo(
      jump, [&] { return jump.point; },
      [&](const glm::vec2& v) {
        jump.point = v;
        highest = std::min(highest, v.y);
      },
      {100, 0}, 50, 1, 1.0);
  Steps(scheduler, 15);  // a quarter of 40 units of path
  EXPECT_NEAR(path.point.x, 10, 1e-3);
  EXPECT_NEAR(path.point.y, 0, 1e-3);
  Steps(scheduler, 15);
  // Halfway is 20 of the 40 units: 10 to the corner, then 10 along the longer leg. With equal time
  // for each leg the point would still be at the corner.
  EXPECT_NEAR(path.point.y, 10, 1e-3);
  Steps(scheduler, 30);
  EXPECT_EQ(path.point, glm::vec2(10, 30));
  EXPECT_EQ(jump.point, glm::vec2(100, 0));
  EXPECT_NEAR(highest, -50, 0.1);  // up is toward smaller y on screen
}

TEST(Tween, DelayedCallAndKillTweensOfAnOwner) {
  Scheduler scheduler;
  Target target;
  int calls = 0;
  DelayedCall(target, 0.5, [&] { ++calls; }, TimeKind::Unscaled);
  Tween move = target.Move(1, 1);
  // Stops game time. The unscaled call still comes after 30 steps, while the move stands still and
  // remains active until it is killed.
  scheduler.SetTimeScale(0);
  Steps(scheduler, 30);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(move.IsActive());
  KillTweens(target);
  EXPECT_FALSE(move.IsActive());
}

}  // namespace
}  // namespace engine
