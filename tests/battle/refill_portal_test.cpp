#include <gtest/gtest.h>

#include "battle/refill/fall_component.h"
#include "battle/refill/portal_component.h"
#include "battle/refill/spawn_component.h"
#include "refill_fixture.h"

namespace battle::testing {
namespace {

// "i" is an entrance and "e" an exit of portal 1 (the shared test legend).
TEST(Portals, CarryAnItemToTheFreeExitWithAJump) {
  RefillWorld world(Level({"e", "#", "Ri"}));
  RefillViews views(*world.model);
  auto& portals = world.Make<PortalComponent>(*world.model);
  battle_view::VoidView* view = RefillViews::Of(*world.model, 0, 0);
  world.Pass();
  EXPECT_EQ(world.Board(), (Rows{"R", "#", "."}));
  EXPECT_EQ(world.result, GameState::Fall);
  EXPECT_EQ(view->Mover().QueuedCount(), 1u);
  EXPECT_EQ(view->GetPathTime(), 150) << "a jump holds 150 ms";
  EXPECT_EQ(view->MapIndex(), (level::GridCell{0, 2}));
  EXPECT_TRUE(portals.IsUsingOnTile(world.At(0, 0)));
  EXPECT_FALSE(portals.IsUsingOnTile(world.At(0, 1)));
}

TEST(Portals, WaitForTheExitAndServeEntrancesInScanOrder) {
  struct Case {
    const char* name;
    Rows board;
    Rows after;
  };
  const Case cases[] = {
      {"an occupied exit holds the unit back", {"Ge", "#", "Ri"}, {"G", "#", "R"}},
      {"a blocked item is not carried", {"e", "#", "gi"}, {".", "#", "e"}},
      {"two entrances, one exit: the first goes", {"e .", "# #", "Ri Gi"}, {"R .", "# #", ". G"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RefillWorld world(Level(c.board));
    world.Make<PortalComponent>(*world.model);
    world.Pass();
    EXPECT_EQ(world.Board(), c.after);
  }
}

TEST(Portals, ASpawnedUnitWithoutAViewCarriesTheJumpInItsPlan) {
  RefillWorld world(Level({"e", "#", "i"}, "chances R\n"));
  world.Make<PortalComponent>(*world.model);
  world.Make<SpawnComponent>(*world.model);
  world.Pass();
  world.Pass();
  EXPECT_EQ(world.Board(), (Rows{"R", "#", "R"}));
  const auto& plans = world.model->TemporaryDataContainer().DataForSpawningItem;
  const auto plan = plans.find(world.At(0, 2).CurrentItem->ElementID());
  ASSERT_NE(plan, plans.end());
  ASSERT_EQ(plan->second.Path.size(), 1u);
  EXPECT_EQ(plan->second.Path[0].Position, glm::vec3(0, 2, 0));
  EXPECT_EQ(plan->second.Path[0].Time, -PortalComponent::kJumpHoldMilliseconds);
}

// The exit's column is walled at its top and the entrance stands on a column walled below it:
// each unit that rises to the wall slides past its corner into the entrance and comes out of the
// exit again, round and round, while nothing spawns. The portals stop once the board repeats
// itself, and the fall ends.
TEST(Portals, StopCarryingWhenTheItemsGoRound) {
  RefillWorld world(Level({"# i", "G #", "Re #"}));
  world.Make<FallComponent>(*world.model);
  auto& portals = world.Make<PortalComponent>(*world.model);
  constexpr int kBound = 100;
  EXPECT_LT(world.RunFall(kBound), kBound) << "the fall goes round for ever";
  EXPECT_NE(world.result, GameState::Fall);
  EXPECT_TRUE(portals.Stalled());
  EXPECT_EQ(world.Board(), (Rows{"# G", "R #", ". #"}));
  world.Finish(portals.StartRun());
  EXPECT_FALSE(portals.Stalled()) << "the next fall carries again";
}

}  // namespace
}  // namespace battle::testing
