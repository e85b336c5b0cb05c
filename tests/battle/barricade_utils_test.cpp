/*
 * Checks where a wall may stand between two neighbouring tiles and how a random place for one is
 * found, on small drawn boards. One helper turns a tile and a shift into the cell across the wall,
 * another judges whether that pair is free, and the random spawn tries candidates until one
 * passes. The spawn draws from the shared gameplay generator, so the tests pin the number and
 * order of its draws as well as its result.
 */
#include <gtest/gtest.h>

#include "battle/rules/barricade_utils.h"
#include "drawn_battle.h"
#include "level/random/battle_random.h"

namespace battle {
namespace {

using level::GridCell;
using level::testing::BoardWorld;
using testing::ReadyBoard;

TEST(BarricadeUtils, OtherSideMirrorsAtTheEdges) {
  BoardWorld world;
  auto model = ReadyBoard(" R R R\n R R R\n R R R\n");
  struct Case {
    bool vertical;
    int shift;
    GridCell tile;
    GridCell other;
  };
  const Case kCases[] = {
      {true, -1, {0, 1}, {1, 1}},  // first column, shift left: the right neighbour
      {true, 1, {2, 1}, {1, 1}},   // last column, shift right: width - 2
      {true, 1, {0, 1}, {1, 1}},   {false, -1, {1, 0}, {1, 1}},  // bottom row, shift down: row 1
      {false, 1, {1, 2}, {1, 1}},                                // top row, shift up: height - 2
      {false, -1, {1, 2}, {1, 1}},
  };
  for (const Case& c : kCases) {
    const auto& tile = *model->GetGeneralTile(c.tile.Y, c.tile.X);
    // The shift is passed twice, but one coordinate changes: X for a vertical wall, Y otherwise.
    // From column 2 of 3, a shift of 1 would reach column 3, so the result mirrors to column 1.
    EXPECT_EQ(BarricadeUtils::GetBarricadeSpawnPosition(c.vertical, c.shift, c.shift, tile, *model),
              c.other);
  }
}

TEST(BarricadeUtils, FreeTilesHoldUnitsAndNoWallYet) {
  BoardWorld world;
  auto model = ReadyBoard(" R  g .\n Rc R R\n");
  // Takes column then row and swaps them, because GetGeneralTile wants the row first. Row 0 is the
  // last line drawn, so (0, 0) is the canyon unit.
  auto at = [&](int x, int y) { return model->GetGeneralTile(y, x); };
  EXPECT_TRUE(BarricadeUtils::IsFreeTile(at(1, 0), {1, 0}, {2, 0}, *model, nullptr));
  EXPECT_FALSE(BarricadeUtils::IsFreeTile(at(1, 1), {1, 1}, {0, 1}, *model, nullptr));  // enemy
  EXPECT_FALSE(BarricadeUtils::IsFreeTile(at(2, 1), {2, 1}, {1, 1}, *model, nullptr));  // empty
  // A spawner in a canyon walls off only its own canyon.
  EXPECT_FALSE(BarricadeUtils::IsFreeTile(at(1, 0), {1, 0}, {2, 0}, *model, at(0, 0)));
  EXPECT_TRUE(BarricadeUtils::IsFreeTile(at(0, 0), {0, 0}, {1, 0}, *model, at(0, 0)));

  // The wall is stored from (2, 0) to (1, 0) and asked about the other way round, so the match
  // must ignore direction. The same pair was free at the start of the test.
  auto wall = std::make_shared<level::Barricade>();
  wall->FromPosition = {2, 0};
  wall->ToPosition = {1, 0};
  model->Barricades().push_back(wall);
  EXPECT_FALSE(BarricadeUtils::IsFreeTile(at(1, 0), {1, 0}, {2, 0}, *model, nullptr));
}

TEST(BarricadeUtils, RandomPlaceCostsOneDrawPerCandidate) {
  BoardWorld world;
  // One unit among enemies: every other candidate is rejected, and each costs a draw.
  auto model = ReadyBoard(" g g g\n g R g\n");
  level::GameplayCriticalRandom().Initialize(7);
  auto barricade = BarricadeUtils::SpawnRandomBarricade(1, *model, nullptr);
  ASSERT_NE(barricade, nullptr);
  EXPECT_EQ(barricade->FromPosition, (GridCell{1, 0}));
  EXPECT_EQ(barricade->GetTier(), 1);
  // Spawning only builds the wall; InitMountain below enters it in the model and gives it its
  // health.
  EXPECT_TRUE(model->Barricades().empty());

  // Replaying the draws gives the same orientation and counts one draw per candidate tried.
  level::DeterministicRandom replay(7);
  const bool vertical = replay.Range(1, 100) > 50;
  const int shift = replay.Range(1, 100) < 51 ? -1 : 1;
  // Candidates run row by row from the bottom. The drawn index picks from what remains, so a
  // different order or a different way of removing would give another wall for the same seed.
  std::vector<GridCell> left = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  for (;;) {
    const int k = replay.Range(0, static_cast<int>(left.size()));
    const GridCell picked = left[static_cast<size_t>(k)];
    left.erase(left.begin() + k);
    if (picked == GridCell{1, 0}) break;
  }
  EXPECT_EQ(level::GameplayCriticalRandom().CurrentRandomCount(), replay.CurrentRandomCount());
  EXPECT_EQ(barricade->PrefabID(), vertical ? "BarricadeVert" : "BarricadeHor");
  // A horizontal wall ends at (1, 1) for either shift: up reaches row 1, and down from row 0
  // mirrors to height - 2, which is also 0 + 1 rows here only by reaching the single other row.
  EXPECT_EQ(barricade->ToPosition, (vertical ? GridCell{1 + shift, 0} : GridCell{1, 1}));

  BarricadeUtils::InitMountain(*model, barricade);
  EXPECT_EQ(model->Barricades().size(), 1u);
  EXPECT_EQ(barricade->CurrentHealth(), 1);
}

TEST(BarricadeUtils, NoFreePlaceAfterTryingEveryTile) {
  BoardWorld world;
  auto model = ReadyBoard(" g .\n g g\n");
  level::GameplayCriticalRandom().Initialize(3);
  EXPECT_EQ(BarricadeUtils::SpawnRandomBarricade(1, *model, nullptr), nullptr);
  // Two draws choose orientation and shift, then one goes to each of the four tiles, the empty one
  // included.
  EXPECT_EQ(level::GameplayCriticalRandom().CurrentRandomCount(), 2 + 4);
}

}  // namespace
}  // namespace battle
