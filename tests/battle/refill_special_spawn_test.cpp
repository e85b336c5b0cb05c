/*
 * Covers the two spawners with limits of their own, for fireworks and for rams. Both compare a
 * most-on-the-board and a total with counts that go down on destroy events, not when a tile is
 * emptied, so the tests change tiles and send events separately. No ordinary spawner is present,
 * which keeps unfilled tiles empty. Guardians and rams both show as "e" in the printed board.
 */
#include <gtest/gtest.h>

#include "battle/refill/spawn_component.h"
#include "battle/refill/special_spawn_components.h"
#include "battle/setup/item_generator.h"
#include "refill_fixture.h"

namespace battle::testing {
namespace {

// "f" is a red firework; the guardian keeps the level's goal open.
const std::string kFirework = "legend f item {\"unit_id\": 9, \"color_id\": 1}\n";

TEST(FireworksSpawning, UpToTheMostOnTheBoardAndTheTotalOfTheLevel) {
  RefillWorld world(kFirework +
                    Level({". . . g", ". . . ."}, "chances R f\nfireworks max=2 total=3\n"));
  auto& fireworks = world.Make<FireworksSpawnComponent>(*world.model);
  world.Pass();
  // Three tiles of the bottom row could take a firework from the left, but max=2 stops after two.
  EXPECT_EQ(world.Board(), (Rows{". . . e", "F F . ."}));
  EXPECT_EQ(world.result, GameState::Fall);

  // Clearing the tile sends no event, so the component still counts two and adds none.
  world.At(0, 0).CurrentItem = nullptr;
  world.Pass();
  EXPECT_EQ(world.Board(), (Rows{". . . e", ". F . ."})) << "none until one is destroyed";
  world.Bus.SendEvent(core::FireworkDestroyEvent{});
  world.Pass();
  EXPECT_EQ(world.Board(), (Rows{". . . e", "F F . ."}));

  // Now a place is free and the event is sent, but the level's total of three has been used up.
  world.At(0, 0).CurrentItem = nullptr;
  world.Bus.SendEvent(core::FireworkDestroyEvent{});
  world.Pass();
  EXPECT_EQ(world.Board(), (Rows{". . . e", ". F . ."})) << "three in all";
  EXPECT_EQ(world.model->FireworksData().LevelData.SpawnedCount, 3);
  EXPECT_TRUE(fireworks.IsUsingOnTile(world.At(0, 0)));
}

TEST(FireworksSpawning, WithoutALimitADestroyedFireworkLetsOneMoreIn) {
  RefillWorld world(kFirework +
                    Level({". . g", "f f ."}, "chances R f\nfireworks max=2 total=-1\n"));
  world.Make<FireworksSpawnComponent>(*world.model);
  // Both fireworks are still on their tiles. The event alone opens a place, so a third joins the
  // two.
  world.Bus.SendEvent(core::FireworkDestroyEvent{});
  world.Pass();
  EXPECT_EQ(world.Board(), (Rows{". . e", "F F F"})) << "one beyond the most";
  world.Pass();
  // Two remain, which equals the most, so the emptied tile is not refilled.
  world.At(2, 0).CurrentItem = nullptr;
  world.Pass();
  EXPECT_EQ(world.Board(), (Rows{". . e", "F F ."})) << "after that the count rules again";
}

TEST(FireworksSpawning, NoneOnceTheGoalIsMet) {
  // Without a guardian no goal is open, although the limits would allow two fireworks.
  RefillWorld world(kFirework + Level({". .", ". ."}, "chances R f\nfireworks max=2 total=3\n"));
  world.Make<FireworksSpawnComponent>(*world.model);
  world.Pass();
  EXPECT_EQ(world.Board(), (Rows{". .", ". ."}));
}

TEST(RamSpawning, ARamReplacesTheUnitOnItsZoneAndSlidesIn) {
  const std::string zone = "legend z zone {\"id\": 10}\n";
  // The "r" already on the board counts towards max=2, which leaves room for one more on the zone.
  RefillWorld world(zone + Level({"Rz G", "r  B"}, "ram max=2 total=3\n"));
  world.model->RamLevelData().TotalGameCount = 3;
  RefillViews views(*world.model);
  // Fetched before the pass, because afterwards the tile holds the ram and the same lookup returns
  // the ram's view.
  battle_view::VoidView* unitView = RefillViews::Of(*world.model, 0, 1);
  auto& rams = world.Make<RamSpawnComponent>(*world.model);
  world.Pass();
  EXPECT_EQ(world.Board(), (Rows{"e G", "e B"}));
  EXPECT_FALSE(unitView->IsActiveSelf()) << "the unit's view went back to the pool";
  battle_view::VoidView* ramView = RefillViews::Of(*world.model, 0, 1);
  ASSERT_NE(ramView, nullptr);
  // The zone is on row 1, so the ram starts at y = 2 and reaches y = 1 within 0.2 s.
  EXPECT_NEAR(ramView->WorldPosition().y, 2.0f, 1e-4) << "one cell along the gravity";
  world.Advance(0.2);
  EXPECT_NEAR(ramView->WorldPosition().y, 1.0f, 1e-4);

  // Two on the board: no more until one dies.
  world.At(0, 1).CurrentItem =
      ItemGenerator::GetUnitData<level::StandardElement>(level::ColorType::Color1);
  world.Pass();
  EXPECT_EQ(world.Board(), (Rows{"R G", "e B"}));
  level::KillElementEvent killed;
  // The type tells the spawner that it was a ram that died, which frees a place.
  killed.Type = level::ElementType::Ram;
  world.Bus.SendEvent(killed);
  world.Pass();
  EXPECT_EQ(world.Board(), (Rows{"e G", "e B"}));
  EXPECT_TRUE(rams.IsUsingOnTile(world.At(0, 1)));
  EXPECT_FALSE(rams.IsUsingOnTile(world.At(1, 1)));
}

}  // namespace
}  // namespace battle::testing
