/*
 * Tests the ordinary spawner from the single draw up to a whole refill. A draw picks an entry from
 * a zone's chance table and records its colour in the zone's history, which later decides which
 * colour to leave out. Spawners are found from the stage, walls, zones and barricades. In a
 * refill, passes place units and plans in the model, and the move component's EndRun then creates
 * the views and brings them in. Row 0 is the last string of a board and the side from which units
 * enter.
 */
#include <gtest/gtest.h>

#include "battle/loop/battle_services.h"
#include "battle/refill/element_move_component.h"
#include "battle/refill/fall_component.h"
#include "battle/refill/spawn_component.h"
#include "refill_fixture.h"

namespace battle::testing {
namespace {

using level::ColorType;
using level::ElementType;

// Unless a type is given the entry is a standard unit, the type the draws below ask for.
level::UnitRandomizeData Entry(ColorType color, float chance,
                               ElementType type = ElementType::Standard) {
  return {.UnitType = type, .ElementColor = color, .Chance = chance};
}

TEST(Spawning, TheRollPicksTheFirstEntryItReaches) {
  struct Case {
    float roll;
    ColorType color;
  };
  // The two chances add up to 100 and are reached in order. A roll of 50.00 still falls to the
  // first entry, as the bound is inclusive; 50.01 goes on to the second.
  for (const Case c : {Case{50.00f, ColorType::Color1}, Case{50.01f, ColorType::Color2}}) {
    SCOPED_TRACE(c.roll);
    RefillWorld world(Level({"."}));
    auto& spawn = world.Make<SpawnComponent>(*world.model);
    level::SpawnZone zone;
    zone.RandomData = {Entry(ColorType::Color1, 50), Entry(ColorType::Color2, 50)};
    // Picks a seed for which the first roll out of 100 is the wanted one, so the boundary is hit
    // exactly.
    level::GameplayCriticalRandom().Initialize(SeedForRoll(100, c.roll));
    const auto* entry = spawn.GetRandomFromGenerator(zone, ColorType::None, ElementType::Standard);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ElementColor, c.color);
    // The draw also appends its colour to the zone's history, which ExcludeColor reads.
    EXPECT_EQ(zone.SpawnedItems, std::vector<ColorType>{c.color});
  }
}

TEST(Spawning, AThirdColourInARowIsAvoided) {
  struct Case {
    const char* name;
    std::vector<level::UnitRandomizeData> table;
    ColorType expected;
    int draws;
  };
  // In the second table Color1 has chance 0, and in the third it belongs to a firework, so neither
  // can stand in for the repeated Color3. In the last table nothing of the standard type has a
  // chance, so the entry is null.
  const Case cases[] = {
      {"the repeated colour is left out",
       {Entry(ColorType::Color3, 50), Entry(ColorType::Color1, 50)},
       ColorType::Color1,
       1},
      {"a table of one colour repeats it",
       {Entry(ColorType::Color3, 100), Entry(ColorType::Color1, 0)},
       ColorType::Color3,
       1},
      {"when only the repeated colour is left, it comes again",
       {Entry(ColorType::Color3, 100), Entry(ColorType::Color1, 50, ElementType::Fireworks)},
       ColorType::Color3,
       1},
      {"a table with no standard unit to draw spawns nothing and draws nothing",
       {Entry(ColorType::Color3, 0), Entry(ColorType::Color1, 50, ElementType::Fireworks)},
       ColorType::None,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Several seeds show that the outcome follows from the table and not from a lucky roll.
    for (int32_t seed : {1, 2, 3, 4, 5}) {
      RefillWorld world(Level({"."}), seed);
      auto& spawn = world.Make<SpawnComponent>(*world.model);
      level::SpawnZone zone;
      zone.RandomData = c.table;
      // The last two colours are equal, which makes Color3 the one to leave out; the older Color2
      // does not matter.
      zone.SpawnedItems = {ColorType::Color2, ColorType::Color3, ColorType::Color3};
      const ColorType excluded = SpawnComponent::ExcludeColor(zone);
      EXPECT_EQ(excluded, ColorType::Color3);
      EXPECT_TRUE(zone.SpawnedItems.empty()) << "the history is emptied by the exclusion";
      const auto* entry = spawn.GetRandomFromGenerator(zone, excluded, ElementType::Standard);
      EXPECT_EQ(entry ? entry->ElementColor : ColorType::None, c.expected);
      // The number of draws matters because the gameplay random is one shared sequence: an extra
      // draw would shift all later results.
      EXPECT_EQ(level::GameplayCriticalRandom().CurrentRandomCount(), c.draws);
    }
  }
}

TEST(Spawning, SpawnersFollowTheStage) {
  struct Case {
    const char* name;
    Rows board;
    std::string extra;
    std::vector<level::GridCell> spawners;
  };
  // A stage is given as first column, first row, end column, end row, with the ends excluded: 0 1
  // 1 3 is column 0, rows 1 and 2. Its first row is then fed from row 0, so the spawner is the
  // tile at {0, 0}, or none if that is a wall. In the zone cases "s" stands on row 1 and becomes a
  // spawner when nothing can reach it from row 0.
  const Case cases[] = {
      {"the stage's first row, fed by nothing", {". .", ". ."}, "", {{0, 0}, {1, 0}}},
      {"a wall under the first row feeds nothing", {".", ".", "#"}, "stage 0 1 1 3\n", {}},
      {"the tile outside the stage feeds the first row",
       {".", ".", "."},
       "stage 0 1 1 3\n",
       {{0, 0}}},
      {"a spawn zone fed by a free tile is none", {"s", "."}, "", {{0, 0}}},
      {"a spawn zone under a wall is one", {"s", "#"}, "", {{0, 0}, {0, 1}}},
      {"a spawn zone behind a barricade is one",
       {"s", "."},
       "barricade 0 0 0 1\n",
       {{0, 0}, {0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RefillWorld world(Level(c.board, c.extra));
    auto& spawn = world.Make<SpawnComponent>(*world.model);
    std::vector<level::GridCell> found;
    for (const level::Tile* tile : spawn.Spawners()) found.push_back(tile->IndexInMatrix);
    // Compares the order too: spawners are listed by rising column and row.
    EXPECT_EQ(found, c.spawners);
  }
}

/// The client log lines the battle writes.
class SpawnLogTelemetry : public IBattleTelemetry {
 public:
  void TurnEnds() override {}
  void TurnStarts() override {}
  void StartLevel(int, const std::string&, int, const std::vector<int>&,
                  level::LevelModel&) override {}
  // Joins both parts without a space, so that a test can compare the whole line as one string.
  void AddClientLog(const std::string& context, const std::string& text) override {
    lines.push_back("[" + context + "]" + text);
  }
  void CountMatchedFigure(bool) override {}
  std::vector<std::string> lines;
};

TEST(Spawning, AStageChangeIsLoggedWhole) {
  SpawnLogTelemetry telemetry;
  // The telemetry is declared before the scope and so outlives it; the scope is opened before the
  // world, so the component is built with it in place.
  BattleServicesScope services({.Telemetry = &telemetry});
  RefillWorld world(Level({"."}));
  world.Make<SpawnComponent>(*world.model);
  EXPECT_TRUE(telemetry.lines.empty()) << "nothing is logged at construction";
  world.Bus.SendEvent(StageChangeEvent{});
  EXPECT_EQ(telemetry.lines,
            std::vector<std::string>{"[SpawnComponent.OnStageChangeEvent]{\"EventDataType\":"
                                     "\"StageChangeEvent\",\"IsLocalEvent\":true,"
                                     "\"SequentialId\":0}"});
}

TEST(Spawning, TheFirstRowIsFilledFromOutsideTheStage) {
  RefillWorld world(Level({".", ".", "."}, "chances R\nstage 0 1 1 3\n"));
  world.Make<FallComponent>(*world.model);
  world.Make<SpawnComponent>(*world.model);
  world.RunFall();
  // Row 0 lies outside the stage but is filled as well, as the units pass through it.
  EXPECT_EQ(world.Board(), (Rows{"R", "R", "R"}));
}

TEST(Spawning, AGapSpawnerNeedsAFreeCellBeyondItsGaps) {
  RefillWorld world(Level({"G", "_"}, "chances R\n"));
  world.Make<SpawnComponent>(*world.model);
  world.Pass();
  EXPECT_EQ(world.Board(), (Rows{"G", "_"}));
  // Frees the cell beyond the gap. The unit then appears on the gap tile itself and stays there,
  // as this world has no fall component to move it on.
  world.At(0, 1).CurrentItem = nullptr;
  world.Pass();
  EXPECT_EQ(world.Board(), (Rows{".", "R"}));
  EXPECT_EQ(world.result, GameState::Fall);
}

TEST(Spawning, SkippedThiefPhaseSpawnsNothingAndWins) {
  RefillWorld world(Level({"."}, "chances R\n"));
  // The table could supply an R and the tile is free, so it is this flag that keeps the board
  // empty.
  world.model->TemporaryDataContainer().SkipThief = true;
  world.Make<SpawnComponent>(*world.model);
  world.Pass();
  EXPECT_EQ(world.result, GameState::Win);
  EXPECT_EQ(world.Board(), (Rows{"."}));
}

TEST(Refill, SpawnedUnitsEnterAsATrain) {
  RefillWorld world(Level({".", ".", "."}, "chances R\n"));
  RefillViews views(*world.model);
  world.Make<FallComponent>(*world.model);
  world.Make<SpawnComponent>(*world.model);
  auto& move = world.Make<ElementMoveComponent>(nullptr, *world.model);

  world.Finish(move.StartRun());
  // Three passes fill the column; the fourth finds nothing to do.
  for (int pass = 0; pass < 4; ++pass) world.Pass();
  EXPECT_EQ(world.result, GameState::LevelAnalyze);
  ASSERT_EQ(world.model->TemporaryDataContainer().DataForSpawningItem.size(), 3u);

  // The task is kept and not yet run to its end, so the views can be checked where they start,
  // before any frame passes.
  auto end = move.EndRun();
  ASSERT_EQ(views.made.size(), 3u);
  // Row 2 holds the first unit: one cell behind the spawner; the last one stands three behind.
  for (int row = 0; row < 3; ++row) {
    battle_view::VoidView* view = RefillViews::Of(*world.model, 0, row);
    ASSERT_NE(view, nullptr);
    // The offset is the same for the whole column: rows 2, 1 and 0 start at -1, -2 and -3, so each
    // unit has three cells to travel and the spacing holds.
    EXPECT_EQ(view->WorldPosition().y, static_cast<float>(row - 3)) << row;
  }
  // Three cells in 0.45 s, which is 150 ms a cell at the slowest.
  world.Advance(0.45);
  for (int row = 0; row < 3; ++row) {
    EXPECT_NEAR(RefillViews::Of(*world.model, 0, row)->WorldPosition().y, row, 1e-4);
  }
  world.Finish(end);
  // The plans are dropped once the entry is over; left behind, they would mark these units as
  // newly spawned in the next refill.
  EXPECT_TRUE(world.model->TemporaryDataContainer().DataForSpawningItem.empty());
}

}  // namespace
}  // namespace battle::testing
