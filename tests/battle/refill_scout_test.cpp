/*
 * Covers how scouts enter the board, step towards an exit zone and are collected. The spawning
 * half looks at the column behind the spawner and at the scout counts; the moving half acts in
 * EndRun after a swipe and removes a collected scout 2 s later. Both listen on the world's event
 * bus, so the tests send swipes and collections by hand. Units enter at row 0, the last string of
 * a board, and travel towards higher rows.
 */
#include <gtest/gtest.h>

#include "battle/refill/fall_component.h"
#include "battle/refill/scout_components.h"
#include "battle/refill/spawn_component.h"
#include "battle/setup/item_generator.h"
#include "refill_fixture.h"

namespace battle::testing {
namespace {

// "x" is a scout; "X" marks an exit zone for scouts.
const std::string kExit = "legend X zone {\"id\": 2}\n";

/// A level whose spawners drop scouts: at most `max` on the board, `total` in all.
std::unique_ptr<RefillWorld> ScoutLevel(const Rows& board, int max, int total) {
  auto world = std::make_unique<RefillWorld>(
      kExit + Level(board, "chances R x\nscout max=" + std::to_string(max) +
                               " total=" + std::to_string(total) + "\n"));
  // This count is separate from the total in the level text. Setting it to 0 is enough to stop
  // scouts, as the goal case below shows.
  world->model->ScoutLevelData().TotalGameCount = total;
  return world;
}

TEST(Scouts, SpawnOnlyIntoASettledColumnWhileTheLevelWantsMore) {
  struct Case {
    const char* name;
    Rows board;
    int totalGameCount;
    Rows after;
  };
  // In the first board G already stands at the far end, so the tile at row 0 is where a new unit
  // will rest. In the second the tile beyond is free, so whatever enters would move on, and an
  // ordinary R comes instead.
  const Case cases[] = {
      {"a settled column takes a scout", {"G", "."}, 3, {"G", "x"}},
      {"a moving column takes none: the spawner fills it", {".", "."}, 3, {".", "R"}},
      {"no scout goal, no scout", {"G", "."}, 0, {"G", "R"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto world = ScoutLevel(c.board, 1, 3);
    world->model->ScoutLevelData().TotalGameCount = c.totalGameCount;
    world->Make<ScoutSpawnComponent>(*world->model);
    world->Make<SpawnComponent>(*world->model);
    world->Pass();
    EXPECT_EQ(world->Board(), c.after);
  }
}

TEST(Scouts, ALaterPassDropsTheScoutFurtherBehindItsSpawner) {
  auto world = ScoutLevel({"G", "."}, 1, 3);
  auto& spawner = world->Make<ScoutSpawnComponent>(*world->model);
  world->Finish(spawner.StartRun());
  world->At(0, 1).CurrentItem = nullptr;  // the column is not settled in the first pass
  world->Pass();
  world->At(0, 1).CurrentItem =
      ItemGenerator::GetUnitData<level::StandardElement>(level::ColorType::Color2);
  world->Pass();
  ASSERT_EQ(world->Board(), (Rows{"G", "x"}));
  const auto& plan = world->model->TemporaryDataContainer().DataForSpawningItem.at(
      world->At(0, 0).CurrentItem->ElementID());
  // The scout came in the second pass, so its index is 1. It starts one cell behind row 0 plus one
  // more for the earlier pass: 0 - 1 - 1 = -2.
  EXPECT_EQ(plan.QueueSpawnIndex, 1);
  EXPECT_EQ(plan.StartSpawnPosition, glm::vec3(0, -2, 0));
  EXPECT_EQ(world->model->ScoutLevelData().SpawnedCount, 1);
}

TEST(Scouts, StepAfterASwipeAndAreCollectedOnTheExit) {
  auto world = ScoutLevel({"GX", "x"}, 1, 1);
  RefillViews views(*world->model);
  auto collected = world->Record<level::ScoutCollectedEvent>();
  auto& scouts = world->Make<ScoutComponent>(*world->model);

  // A cascade without a swipe: the scout stays.
  world->Finish(scouts.EndRun());
  EXPECT_EQ(world->Board(), (Rows{"G", "x"}));

  world->Bus.SendEvent(PlayerSwipedEvent{});
  const int frames = world->Finish(scouts.EndRun());
  // 200 ms are 12 frames at 60 a second; the tolerance is one and a half frames.
  EXPECT_NEAR(frames / 60.0, 0.2, 1.5 / 60) << "the step takes 200 ms";
  // The scout swaps places with the unit ahead of it, so G ends on row 0.
  EXPECT_EQ(world->Board(), (Rows{"x", "G"}));
  EXPECT_EQ(collected->size(), 1u) << "collected on arrival";
  EXPECT_EQ(world->result, GameState::Fall);

  // It leaves the board 2 s later; until then every refill asks for another.
  world->result = GameState::LevelAnalyze;
  world->Finish(scouts.EndRun());
  EXPECT_EQ(world->result, GameState::Fall);
  EXPECT_EQ(collected->size(), 1u) << "collected once";
  // Just past the 2 s, so the removal has run but little else has had time to.
  world->Advance(2.05);
  EXPECT_EQ(world->Board(), (Rows{".", "G"}));
  world->result = GameState::LevelAnalyze;
  world->Finish(scouts.EndRun());
  EXPECT_EQ(world->result, GameState::Fall) << "the refill after the removal asks once more";
}

TEST(Scouts, AfterACollectionTheNextSwipeLetsAnotherScoutIn) {
  // One scout at a time: the collected one counts until it is gone, the next swipe looks again.
  auto world = ScoutLevel({"G", "."}, 1, 3);
  auto& spawner = world->Make<ScoutSpawnComponent>(*world->model);
  world->Pass();
  ASSERT_EQ(world->Board(), (Rows{"G", "x"}));
  // There is no ScoutComponent in this world to collect anything, so the event is sent by hand.
  world->Bus.SendEvent(level::ScoutCollectedEvent{});
  world->At(0, 0).CurrentItem = nullptr;  // its removal, 2 s later
  // The column is settled and one of three scouts has been spawned, yet the tile stays empty: a
  // collection alone does not reopen the spawner.
  world->Pass();
  EXPECT_EQ(world->Board(), (Rows{"G", "."})) << "none until the next swipe";
  world->Bus.SendEvent(PlayerSwipedEvent{});
  world->Pass();
  EXPECT_EQ(world->Board(), (Rows{"G", "x"}));
  EXPECT_TRUE(spawner.IsLastInRow(nullptr)) << "past the grid's edge the column is settled";
}

TEST(Scouts, ATearDownDuringTheRemovalLeavesTheBoardAlone) {
  auto world = ScoutLevel({"GX", "x"}, 1, 1);
  auto& scouts = world->Make<ScoutComponent>(*world->model);
  world->Bus.SendEvent(PlayerSwipedEvent{});
  world->Finish(scouts.EndRun());
  ASSERT_EQ(world->Board(), (Rows{"x", "G"}));
  // Comes after the arrival and before the 2 s are up, while the removal is still pending. The
  // wait below runs past that moment, and the scout must still be on its tile.
  scouts.UnSubscribe();
  world->Advance(2.5);
  EXPECT_EQ(world->Board(), (Rows{"x", "G"}));
}

}  // namespace
}  // namespace battle::testing
