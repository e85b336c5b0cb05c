/*
 * Queues legs, jumps, straight moves and throws, then steps the board frame by frame to see where
 * each view is and when it finishes. A positive time in `AddPath` is a leg in seconds, and a
 * negative one is a jump that holds for that many milliseconds. Queued steps do nothing until
 * `StartMovePath`. Frames last a sixtieth of a second, so 0.1 s is 6 frames, and the frame counts
 * sit just before or after an expected moment.
 */
#include <gtest/gtest.h>

#include "battle_view/bullet.h"
#include "battle_view/void_view.h"
#include "board_fixture.h"
#include "engine/effects/particles.h"

namespace battle_view {
namespace {

class Movement : public BoardFixture {
 protected:
  VoidView& Plain() { return board.AddChild<VoidView>("mover"); }
};

TEST_F(Movement, PathTimeCountsLegsInSecondsAndJumpsByTheirHold) {
  struct Case {
    const char* name;
    std::vector<float> times;
    int milliseconds;
  };
  // Legs are turned into milliseconds and holds are added as they are: 0.1 s and -150 give 100 +
  // 150 = 250.
  const Case kCases[] = {
      {"empty", {}, 0},
      {"two legs", {0.25f, 0.25f}, 500},
      {"leg and portal hold", {0.1f, -150}, 250},
      {"two legs, a jump, a leg", {0.1f, 0.1f, -150, 0.1f}, 450},
  };
  for (const Case& c : kCases) {
    VoidView& view = Plain();
    for (std::size_t i = 0; i < c.times.size(); ++i) {
      // The row changes with each step, because a position repeated in a row would not be queued.
      view.AddPath({float(i), float(i + 1), 0}, c.times[i]);
    }
    EXPECT_EQ(view.GetPathTime(), c.milliseconds) << c.name;
  }
}

TEST_F(Movement, TheSamePositionTwiceInARowIsQueuedOnce) {
  VoidView& view = Plain();
  view.AddPath({1, 2, 0}, 0.1f);
  // Depth is left out of the comparison, so z = 9 still counts as the same place. Its 0.2 s is
  // dropped too, leaving 100 + 100 = 200.
  view.AddPath({1, 2, 9}, 0.2f);
  view.AddPath({1, 3, 0}, 0.1f);
  EXPECT_EQ(view.Mover().QueuedCount(), 2u);
  EXPECT_EQ(view.GetPathTime(), 200);
}

TEST_F(Movement, LegsRunAsOnePathJumpsHoldAndTheEndIsReportedOnce) {
  VoidView& view = Plain();
  view.SetPosition({0, 0, 0});
  int ends = 0;
  view.Mover().EndMove.Add(view, [&] { ++ends; });
  view.AddPath({0, 1, 0}, 0.1f);
  view.AddPath({0, 2, 0}, 0.1f);
  view.AddPath({5, 5, 0}, -150);
  view.AddPath({6, 5, 0}, 0.1f);
  view.StartMovePath();
  // Half of the 12 frames that the two legs take together, so the view is at the end of the first.
  Frames(6);
  EXPECT_NEAR(view.WorldPosition().y, 1, 1e-4);
  EXPECT_EQ(view.WorldPosition().z, view.WorldPosition().y);  // depth follows the row
  Frames(7);
  EXPECT_EQ(view.WorldPosition(), glm::vec3(5, 5, 5));  // the jump lands at once
  // Frame 21 in all, about 0.35 s: 0.2 s of legs and the hold of 0.15 s. The last leg needs 6
  // more, which the next 10 cover.
  Frames(8);
  EXPECT_EQ(view.WorldPosition(), glm::vec3(5, 5, 5));  // and holds 150 ms
  Frames(10);
  EXPECT_EQ(view.WorldPosition(), glm::vec3(6, 5, 5));
  EXPECT_EQ(ends, 1);
}

TEST_F(Movement, APathSpreadsItsTimeOverItsLengthDepthIncluded) {
  VoidView& view = Plain();
  view.SetPosition({0, 0, 0});
  view.AddPath({1, 0, 0}, 0.1f);
  view.AddPath({1, 1, 0}, 0.1f);
  view.StartMovePath();
  // Half the time: the row leg is 1 long, the column leg 1.41 (its depth changes with it), so
  // the view has already turned the corner.
  Frames(6);
  EXPECT_FLOAT_EQ(view.WorldPosition().x, 1);
  // The whole path is 1 + 1.414 long and half of it is 1.207. That is 0.207 past the corner, and
  // divided by the 1.414 of the column leg it gives a row of about 0.146.
  EXPECT_NEAR(view.WorldPosition().y, ((std::sqrt(2.0f) + 1) / 2 - 1) / std::sqrt(2.0f), 0.02);
  Frames(7);
  EXPECT_EQ(view.WorldPosition(), glm::vec3(1, 1, 1));
}

TEST_F(Movement, APathThatStartsWithAJumpJumpsFirst) {
  VoidView& view = Plain();
  view.AddPath({3, 3, 0}, -100);
  view.AddPath({4, 3, 0}, 0.5f);
  view.StartMovePath();
  // No frame has run: the jump is made inside `StartMovePath` itself.
  EXPECT_EQ(view.WorldPosition(), glm::vec3(3, 3, 3));
}

TEST_F(Movement, AStraightMoveDropsAPlainViewsQueue) {
  VoidView& view = Plain();
  view.AddPath({9, 9, 0}, 0.1f);
  bool finished = false;
  view.StartMoveTo({2, 4, 0}, 0.2f, [&] { finished = true; });
  Frames(13);
  EXPECT_TRUE(finished);
  EXPECT_EQ(view.WorldPosition(), glm::vec3(2, 4, 4));
  // Nothing is left of the queued (9, 9), so the path time is zero.
  EXPECT_EQ(view.GetPathTime(), 0);
}

TEST_F(Movement, ABulletLandsWhenItsTimeHasPassedAndGoesBackAfterAFifthOfASecond) {
  auto* bullet = pool.GetOrCreate<Bullet>(TemplatePath("Action", "Bullets/bullet"));
  ASSERT_NE(bullet, nullptr);
  bullet->SetPosition({0, 0, 0});
  bullet->Throw({3, 0, 0}, 0.3f);
  // A flight of 0.3 s is 18 frames: still short of the target at 17, there at 18. The fifth of a
  // second after landing is 12 more, so the bullet is not free at 11.
  Frames(17);
  EXPECT_LT(bullet->WorldPosition().x, 3);
  Frames(1);
  EXPECT_FLOAT_EQ(bullet->WorldPosition().x, 3);
  Frames(11);
  EXPECT_EQ(pool.CountFree("bullet"), 0u);
  Frames(1);
  EXPECT_EQ(pool.CountFree("bullet"), 1u);
}

TEST_F(Movement, ABulletThrownWithNoTimeStaysAndGoesBack) {
  auto* bullet = pool.GetOrCreate<Bullet>(TemplatePath("Action", "Bullets/bullet"));
  bullet->SetPosition({1, 1, 0});
  bullet->Throw({3, 0, 0}, 0);
  // With no flight, only the 12 frames of waiting remain.
  Frames(12);
  EXPECT_EQ(glm::vec2(bullet->WorldPosition()), glm::vec2(1, 1));
  EXPECT_EQ(pool.CountFree("bullet"), 1u);
}

TEST_F(Movement, ArrowRainTrailsStopAfterTenAndAHalfUnitsWhileTheArrowFliesOn) {
  auto* arrow = pool.GetOrCreate<ArrowRainBullet>(TemplatePath("Action", "Bullets/ArrowBullet"));
  auto& trail = arrow->AddChild<engine::Node>("Trail").AddChild<engine::Trail>("line");
  arrow->SetPosition({0, 0, 0});
  arrow->Throw({0, 12, 0}, 1.2f);
  // At 12 units in 1.2 s the arrow covers 10 a second: about 5 units after 30 frames, and about
  // 11.7 after 70, past the 10.5 where the trail stops but short of the target.
  Frames(30);
  EXPECT_TRUE(trail.Emitting);
  Frames(40);
  EXPECT_FALSE(trail.Emitting);
  EXPECT_GT(arrow->WorldPosition().y, 10.5f);
  EXPECT_LT(arrow->WorldPosition().y, 12);
}

TEST_F(Movement, ATrailFlightTakesOneAndAHalfTimesItsDurationPlusHalfASecond) {
  auto& carrier = board.AddChild<VoidView>("PawTrail");
  auto& trail = carrier.AddChild<TrailVFXView>("Trail");
  trail.SetPosition({1, 1, 0});
  trail.FlyToUIElement(0.4f, {5, 9, 0}, false);
  // 0.4 * 1.5 + 0.5 = 1.1 s. This stops one frame early, and the two frames below step over the
  // end.
  Seconds(1.1 - 1.0 / 60);
  EXPECT_FALSE(trail.Parent() == &board);
  EXPECT_EQ(pool.CountFree("Trail"), 0u);
  Frames(2);
  EXPECT_EQ(pool.CountFree("Trail"), 1u);
  EXPECT_EQ(glm::vec2(trail.WorldPosition()), glm::vec2(5, 9));
}

}  // namespace
}  // namespace battle_view
