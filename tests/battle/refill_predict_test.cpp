/*
 * Drives the end-of-refill step that re-rolls freshly spawned units, on boards small enough to
 * check by eye. A unit counts as spawned when its ElementID has a plan in DataForSpawningItem, so
 * the helpers write both the tile and the plan, and EndRun then works from that shared container.
 * The strength comes from the level's predict value, the number of refills in the turn and the
 * thief phase. Boards are written top row first, while tiles are addressed by column and row with
 * row 0 at the bottom.
 */
#include <gtest/gtest.h>

#include "battle/refill/predict_spawn_component.h"
#include "battle/rules/match_utils.h"
#include "battle/setup/item_generator.h"
#include "refill_fixture.h"

namespace battle::testing {
namespace {

using level::ColorType;
using level::ElementType;

/// Puts a unit spawned in this refill on the tile, drawn from `table`.
level::MapElement& Pending(RefillWorld& world, int column, int row, ColorType color,
                           std::vector<level::UnitRandomizeData> table) {
  auto unit = ItemGenerator::GetUnitData<level::StandardElement>(color);
  world.At(column, row).CurrentItem = unit;
  level::FallSpawnUnitData plan;
  plan.LevelRandomUnitData = std::move(table);
  // The plan is keyed by the unit's id, not by its tile, so a unit that replaces this one needs an
  // entry of its own.
  world.model->TemporaryDataContainer().DataForSpawningItem[unit->ElementID()] = plan;
  return *unit;
}

// Equal chances of 1 give the colours the same weight.
std::vector<level::UnitRandomizeData> Table(std::initializer_list<ColorType> colours) {
  std::vector<level::UnitRandomizeData> table;
  for (ColorType colour : colours) {
    table.push_back({.UnitType = ElementType::Standard, .ElementColor = colour, .Chance = 1});
  }
  return table;
}

TEST(PredictedSpawns, TheStrengthFallsByAQuarterWithEachRefillOfTheTurn) {
  RefillWorld world(Level({". . ."}, "predict 60\n"));
  auto& predict = world.Make<PredictSpawnComponent>(*world.model);
  // A quarter of 60 is 15, so five refills bring the strength to 0 and a sixth to -15: the value
  // is not clamped at zero.
  for (const float expected : {60.0f, 45.0f, 30.0f, 15.0f, 0.0f, -15.0f}) {
    EXPECT_EQ(predict.PredictSystemValue(), expected);
    // A refill that spawned something: one unit far from any line.
    Pending(world, 0, 0, ColorType::Color1, Table({ColorType::Color1}));
    world.Finish(predict.EndRun());
    // Without this the plans of earlier rounds would stay behind, since the next round puts a new
    // unit with a new id on the same tile.
    world.model->TemporaryDataContainer().DataForSpawningItem.clear();
  }
  GameStateChangedEvent turn;
  turn.State = GameState::PlayerAction;
  world.Bus.SendEvent(turn);
  EXPECT_EQ(predict.PredictSystemValue(), 60.0f);
  EXPECT_EQ(MatchUtils::CountOfCascadeInCurrentTurn, 0);
  world.model->TemporaryDataContainer().ThiefTime = true;
  EXPECT_EQ(predict.PredictSystemValue(), 0.0f);
}

TEST(PredictedSpawns, SwitchedOffTheyDrawNothing) {
  RefillWorld world(Level({"R R ."}, "predict -1\n"));
  auto& predict = world.Make<PredictSpawnComponent>(*world.model);
  // The counter is static and shared by all worlds; starting at 0 makes the 1 expected below the
  // count of this refill alone.
  MatchUtils::CountOfCascadeInCurrentTurn = 0;
  Pending(world, 2, 0, ColorType::Color1, Table({ColorType::Color1, ColorType::Color2}));
  world.Finish(predict.EndRun());
  EXPECT_EQ(world.Board(), (Rows{"R R R"}));
  // The spawned unit completes R R R and its table offers another colour, yet no number is drawn.
  // The refill is still counted as a cascade.
  EXPECT_EQ(level::GameplayCriticalRandom().CurrentRandomCount(), 0);
  EXPECT_EQ(MatchUtils::CountOfCascadeInCurrentTurn, 1);
}

TEST(PredictedSpawns, ASpawnedLineIsBrokenUpWhenTheRollExceedsTheStrength) {
  struct Case {
    const char* name;
    std::vector<level::UnitRandomizeData> table;
    const char* after;
  };
  const Case cases[] = {
      {"another colour breaks the line", Table({ColorType::Color1, ColorType::Color2}), "R R G"},
      {"a table without another colour keeps it", Table({ColorType::Color1}), "R R R"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RefillWorld world(Level({"R R ."}, "predict 60\n"));
    auto& predict = world.Make<PredictSpawnComponent>(*world.model);
    // During the thief phase the strength is 0: any roll above 0.00 breaks the line.
    world.model->TemporaryDataContainer().ThiefTime = true;
    // The id is copied now because EndRun replaces the unit on the tile.
    const int old = Pending(world, 2, 0, ColorType::Color1, c.table).ElementID();
    world.Finish(predict.EndRun());
    EXPECT_EQ(world.Board(), (Rows{c.after}));
    const int fresh = world.At(2, 0).CurrentItem->ElementID();
    EXPECT_NE(fresh, old) << "a fresh unit takes the old one's plan";
    EXPECT_TRUE(world.model->TemporaryDataContainer().DataForSpawningItem.contains(fresh));
  }
}

TEST(PredictedSpawns, AboveAHundredTheyRecolourSpawnedUnitsIntoLines) {
  RefillWorld world(Level({"R R .", "G B Y"}, "predict 200\n"));
  auto& predict = world.Make<PredictSpawnComponent>(*world.model);
  // The unit starts as G on the top row's last tile. Its table also holds R, which completes R R R
  // there.
  Pending(world, 2, 1, ColorType::Color2, Table({ColorType::Color2, ColorType::Color1}));
  world.Finish(predict.EndRun());
  EXPECT_EQ(world.Board(), (Rows{"R R R", "G B Y"}));
}

}  // namespace
}  // namespace battle::testing
