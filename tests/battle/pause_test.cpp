#include <gtest/gtest.h>

#include "battle_fixture.h"

namespace battle::testing {
namespace {

class PauseTest : public ::testing::Test {
 protected:
  /// The game second (in frames) at which a 500 ms wait begun at 0 ends, with the gate closed
  /// and opened at the given frames (-1: never).
  int EndFrame(int closeAt, int openAt) {
    if (closeAt == 0) core::Pause::Set(true);
    engine::Task<> wait = core::Pause::Delay(_owner, 500);
    for (int frame = 1; frame <= 200; ++frame) {
      if (frame == closeAt) core::Pause::Set(true);
      if (frame == openAt) core::Pause::Set(false);
      _world.Frame();
      if (wait.IsDone()) return frame;
    }
    return -1;
  }

  BattleWorld _world;
  engine::Owner _owner;
};

TEST_F(PauseTest, TimeAndPauseOverlap) {
  struct Case {
    const char* name;
    int closeAt, openAt, endsAt;
  };
  // 60 frames a second: 500 ms is frame 30, 100 ms frame 6, 800 ms frame 48.
  const Case kCases[] = {
      {"open throughout", -1, -1, 30},
      {"paused at the call, open after 100 ms", 0, 6, 30},
      {"paused at the call, open after 800 ms", 0, 48, 48},
      {"paused after the call: this wait is not held", 6, 126, 30},
  };
  for (const Case& c : kCases) {
    core::Pause::Set(false);
    EXPECT_EQ(EndFrame(c.closeAt, c.openAt), c.endsAt) << c.name;
  }
}

TEST_F(PauseTest, ClosingTwiceNeedsOneOpening) {
  core::Pause::Set(true);
  core::Pause::Set(true);
  core::Pause::Set(false);
  EXPECT_FALSE(core::Pause::IsPaused());
  engine::Task<bool> gate = core::Pause::HandlePause();
  ASSERT_TRUE(gate.IsSucceeded());
  EXPECT_TRUE(gate.Result());
}

TEST_F(PauseTest, EveryUseSendsOneStopCheck) {
  int checks = 0;
  _world.Bus.Add<core::NeedToCheckGsmShouldStopEvent>(
      _owner, [&](core::NeedToCheckGsmShouldStopEvent&) { ++checks; });
  core::Pause::HandlePause();
  core::Pause::Delay(_owner, 10);
  EXPECT_EQ(checks, 2);
}

}  // namespace
}  // namespace battle::testing
