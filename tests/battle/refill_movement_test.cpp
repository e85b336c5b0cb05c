/*
 * Checks how falls in the model become timed paths of the views, and how long the end phase holds
 * the state for them. FallComponent is made before ElementMoveComponent in each test, as the world
 * runs components in the order they were made: a pass first moves the items, then queues the
 * matching legs on their views.
 */
#include <gtest/gtest.h>

#include "battle/refill/element_move_component.h"
#include "battle/refill/fall_component.h"
#include "refill_fixture.h"

namespace battle::testing {
namespace {

class PvpMachine : public IGameStateMachine {
 public:
  // Scales the time for one cell from 150 ms to 120 ms; a null machine leaves it at 150.
  float UnitMoveDurationMultiplier() const override { return 0.8f; }
  IGameState* CurrentGameStage() const override { return nullptr; }
};

TEST(ElementMovement, TheStateWaitsOneCellAfterTheLongestPath) {
  struct Case {
    const char* name;
    Rows board;
    bool pvp;
    double seconds;
  };
  // Each time is one cell's wait plus the path: three cells take 0.15 + 3 * 0.15 = 0.6 s, or 36
  // frames. The check allows one and a half frames either way.
  const Case cases[] = {
      {"three cells", {".", ".", ".", "R"}, false, 0.15 + 0.45},
      {"three cells in PVP", {".", ".", ".", "R"}, true, 0.12 + 0.36},
      {"through two gaps: two half-cell legs", {".", "_", "_", "R"}, false, 0.15 + 0.15},
      {"nothing moves", {"R"}, false, 0.151},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RefillWorld world(Level(c.board));
    RefillViews views(*world.model);
    PvpMachine pvp;
    world.Make<FallComponent>(*world.model);
    auto& move = world.Make<ElementMoveComponent>(c.pvp ? &pvp : nullptr, *world.model);
    EXPECT_EQ(move.MoveTime(), c.pvp ? 120 : 150);
    world.RunFall();
    // Only frames of the end phases count here, summed over both components; those spent in the
    // passes do not.
    EXPECT_NEAR(world.endFrames / 60.0, c.seconds, 1.5 / 60);
    battle_view::VoidView* view = RefillViews::Of(*world.model, 0, world.model->GHeight() - 1);
    ASSERT_NE(view, nullptr);
    EXPECT_NEAR(view->WorldPosition().y, world.model->GHeight() - 1, 1e-4);
    EXPECT_EQ(view->MapIndex(), (level::GridCell{0, world.model->GHeight() - 1}));
  }
}

TEST(ElementMovement, AGapLegPassesTheLastGapCell) {
  RefillWorld world(Level({".", "_", "_", "R"}));
  RefillViews views(*world.model);
  world.Make<FallComponent>(*world.model);
  auto& move = world.Make<ElementMoveComponent>(nullptr, *world.model);
  // A single pass without the end phase, so the queue can be read before the view has played it.
  world.Pass();
  battle_view::VoidView* view = RefillViews::Of(*world.model, 0, 3);
  EXPECT_EQ(view->Mover().QueuedCount(), 2u) << "the gap cell, then the tile";
  EXPECT_EQ(view->GetPathTime(), 150) << "two legs of 75 ms";
  EXPECT_FALSE(world.At(0, 3).MoveThroughGap.has_value()) << "the mark is used up";
  world.Finish(move.EndRun());
  EXPECT_FLOAT_EQ(view->WorldPosition().y, 3.0f);
}

TEST(ElementMovement, AnItemOutsideTheStageIsPlacedAtOnce) {
  RefillWorld world(Level({".", ".", "R"}, "stage 0 1 1 3\n"));
  RefillViews views(*world.model);
  world.Make<FallComponent>(*world.model);
  world.Make<ElementMoveComponent>(nullptr, *world.model);
  // The unit on row 0 lies outside the stage until it falls into it; the view follows it there
  // without animation and shows only once inside.
  battle_view::VoidView* view = RefillViews::Of(*world.model, 0, 0);
  // The view had to be fetched before this run: Of looks up the item now on a tile, and the unit
  // leaves (0,0) for (0,2).
  world.RunFall();
  EXPECT_EQ(world.Board(), (Rows{"R", ".", "."}));
  EXPECT_NEAR(view->WorldPosition().y, 2.0f, 1e-4);
  EXPECT_TRUE(view->IsVisible());
}

}  // namespace
}  // namespace battle::testing
