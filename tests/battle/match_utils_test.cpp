/*
 * Checks the search for runs of equal colours and the search for a possible move, on drawn boards
 * where row 0 is the last line. The run searches start from one tile and return the run through
 * it, or nothing when it is shorter than three. The move search must leave each unit where it
 * found it.
 */
#include <gtest/gtest.h>

#include "battle/rules/match_utils.h"
#include "battle_fixture.h"

namespace battle::testing {
namespace {

// Cells are {column, row}, the reverse of GetTile(row, column): GetTile(1, 0) gives {0, 1}.
std::vector<level::GridCell> Cells(const std::vector<level::Tile*>& tiles) {
  std::vector<level::GridCell> cells;
  for (const level::Tile* tile : tiles) cells.push_back(tile->IndexInMatrix);
  return cells;
}

TEST(MatchUtilsTest, RunsListTheTileThenLowerThenHigherNeighbours) {
  BattleWorld world;
  auto model = level::testing::DrawBoard("R B R\nR R R\nR G B\n");
  level::Tile& middle = *model->GetTile(1, 1);
  EXPECT_EQ(Cells(MatchUtils::GetMatchesHorizontally(middle, *model)),
            (std::vector<level::GridCell>{{1, 1}, {0, 1}, {2, 1}}));
  // A column of R R R through the left edge, scanned down then up.
  EXPECT_EQ(Cells(MatchUtils::GetMatchesVertically(*model->GetTile(1, 0), *model)),
            (std::vector<level::GridCell>{{0, 1}, {0, 0}, {0, 2}}));
  // Two alike give no run.
  EXPECT_TRUE(MatchUtils::GetMatchesVertically(middle, *model).empty());
}

TEST(MatchUtilsTest, BarricadesAndStageEdgesCutRuns) {
  BattleWorld world;
  // The barricade between columns 1 and 2 leaves only two R within reach of column 0.
  auto fenced = level::testing::DrawLevel(
      "mission KillAllEnemies global\nboard\nR R R\nend\n"
      "barricade 1 0 2 0\n");
  EXPECT_TRUE(MatchUtils::GetMatchesHorizontally(*fenced->GetTile(0, 0), *fenced).empty());
  // The first stage ends after row 1, so the third R of the column, on row 2, does not count.
  auto staged = level::testing::DrawLevel(
      "mission KillAllEnemies global\nboard\nR G\nR B\nR G\nend\nstage 0 0 2 2\nstage 0 2 2 3\n");
  EXPECT_TRUE(MatchUtils::GetMatchesVertically(*staged->GetTile(0, 0), *staged).empty());
}

TEST(ShuffleUtilTest, MoveSearchFindsSwapsAndLeavesTheBoardAsItWas) {
  BattleWorld world;
  auto model = level::testing::DrawBoard("R G R\nB R B\n");
  std::vector<level::MapElement*> before;
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 3; ++column) {
      before.push_back(model->GetTile(row, column)->CurrentItem.get());
    }
  }
  // Starts with a null pair to show that the search empties the list first; otherwise the count
  // below would be 3.
  std::vector<PossibleMatches> found{{nullptr, nullptr}};
  ASSERT_TRUE(ShuffleUtil::HasTurn(*model, found));
  // Only the middle R of row 0 rising to meet the two R above makes a match; the pair is found
  // from both sides, in scan order.
  ASSERT_EQ(found.size(), 2u);
  // In each pair, second is the tile being scanned and first the neighbour it is swapped with.
  EXPECT_EQ(found[0].second->IndexInMatrix, (level::GridCell{1, 0}));
  EXPECT_EQ(found[0].first->IndexInMatrix, (level::GridCell{1, 1}));
  EXPECT_EQ(found[1].second->IndexInMatrix, (level::GridCell{1, 1}));
  size_t i = 0;
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_EQ(model->GetTile(row, column)->CurrentItem.get(), before[i++]);
    }
  }
  auto stuck = level::testing::DrawBoard("R G B\nG B R\n");
  EXPECT_FALSE(ShuffleUtil::HasTurn(*stuck, found));
  EXPECT_TRUE(found.empty());
}

TEST(ShuffleUtilTest, WallsAndGapsAreNoSwapTargets) {
  BattleWorld world;
  // If the lower R could trade places with the wall, the upper row would become R R R.
  auto model = level::testing::DrawBoard("R # R\nG R G\n");
  std::vector<PossibleMatches> found;
  EXPECT_FALSE(ShuffleUtil::HasTurn(*model, found));
}

}  // namespace
}  // namespace battle::testing
