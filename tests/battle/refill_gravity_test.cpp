/*
 * Draws small boards, runs FallComponent one pass at a time and compares the board drawn back as
 * text, so a rule of falling is pinned by where the units stand after each pass. The pass also
 * reports through the world's result: Fall while something moved, LevelAnalyze once nothing did.
 * Two tests run no pass and put their question to CheckFallUtils directly on a still board. Boards
 * are written top row first, but At takes the column and then a row counted from the bottom.
 */
#include <gtest/gtest.h>

#include "battle/refill/check_fall_utils.h"
#include "battle/refill/fall_component.h"
#include "battle/setup/item_generator.h"
#include "refill_fixture.h"

namespace battle::testing {
namespace {

struct PassCase {
  const char* name;
  Rows board;
  std::string extra;
  // One board for each pass, in order. Each is checked together with the result Fall, so only
  // passes that move something belong here.
  std::vector<Rows> afterPasses;
  /// The pass after the last one listed moves nothing.
  bool settles = true;
};

// Boards are drawn top row first; the default gravity moves items up, one cell per pass.
const PassCase kPasses[] = {
    {"a column shifts by one cell per pass, all at once",
     {".", ".", "R", "G", "B"},
     "",
     {{".", "R", "G", "B", "."}, {"R", "G", "B", ".", "."}}},
    {"a unit passes a run of gaps in one step", {".", "_", "_", "R"}, "", {{"R", "_", "_", "."}}},
    {"a barricade inside a gap run closes it: the unit slides instead",
     {". . #", ". . .", ". _ .", ". _ .", "# R #"},
     "barricade 1 1 1 2\n",
     {{". . #", ". . .", ". _ .", "R _ .", "# . #"}},
     false},
    {"a unit whose way ahead is held by a stuck unit slides itself",
     {"# # #", ". G .", "# R #"},
     "",
     {{"# # #", "R G .", "# . #"}}},
    {"a unit falls right along its row, then down the chute beyond it",
     {"R> .v", "# .v", "# .v"},
     "",
     {{". R", "# .", "# ."}, {". .", "# R", "# ."}, {". .", "# .", "# R"}}},
    {"a row falling left shifts at once, its destination handled first",
     {". R< G<"},
     "",
     {{"R G ."}}},
    {"an item never leaves the stage past its last row; the row itself can be entered",
     {".", ".", "R"},
     "stage 0 0 1 2\n",
     {{".", "R", "."}}},
};

TEST(Gravity, MovesOneCellPerPass) {
  for (const auto& c : kPasses) {
    SCOPED_TRACE(c.name);
    RefillWorld world(Level(c.board, c.extra));
    auto& fall = world.Make<FallComponent>(*world.model);
    for (const Rows& expected : c.afterPasses) {
      world.Finish(fall.Run());
      EXPECT_EQ(world.result, GameState::Fall);
      EXPECT_EQ(world.Board(), expected);
    }
    // In the barricade case the unit ends at (0,1) with an empty cell above it, so a further pass
    // could not be expected to report LevelAnalyze.
    if (!c.settles) continue;
    world.Finish(fall.Run());
    EXPECT_EQ(world.result, GameState::LevelAnalyze) << "the last pass moves nothing";
  }
}

TEST(Gravity, GapHoldingAnItemIsNoWayThrough) {
  RefillWorld world(Level({". . .", ". _ #", "# R #"}));
  // The guardian goes onto the gap at (1,1), straight above the unit. With a wall at (2,1), the
  // slide to (0,1) is the one way left.
  world.At(1, 1).CurrentItem = ItemGenerator::GenerateEnemy(level::ElementType::Guardian);
  auto& fall = world.Make<FallComponent>(*world.model);
  world.Finish(fall.Run());
  EXPECT_EQ(world.Board(), (Rows{". . .", "R e #", "# . #"}));
}

TEST(Gravity, GapPassageMarksTheLastGap) {
  RefillWorld world(Level({".", "_", "_", "R"}));
  auto& fall = world.Make<FallComponent>(*world.model);
  world.Finish(fall.Run());
  EXPECT_EQ(world.result, GameState::Fall);
  // The mark sits on the landing tile, not on the start. From (0,0) over the gaps (0,1) and (0,2)
  // to (0,3), it names (0,2).
  ASSERT_TRUE(world.At(0, 3).MoveThroughGap.has_value());
  EXPECT_EQ(*world.At(0, 3).MoveThroughGap, (level::GridCell{0, 2}));
}

TEST(Gravity, DiagonalSlidesAlternateFromOneTile) {
  RefillWorld world(Level({". # .", "# R #"}));
  // One component and one world serve all three passes, because the side taken depends on the
  // slide before: left, right, left. The wall above (1,0) rules out a straight move.
  auto& fall = world.Make<FallComponent>(*world.model);
  const char* expected[] = {"R # .", ". # R", "R # ."};
  for (const char* top : expected) {
    world.Finish(fall.Run());
    EXPECT_EQ(world.Board(), (Rows{top, "# . #"}));
    // Clear the landing cells and put a new unit on the sliding tile.
    world.At(0, 1).CurrentItem = nullptr;
    world.At(2, 1).CurrentItem = nullptr;
    world.At(1, 0).CurrentItem =
        ItemGenerator::GetUnitData<level::StandardElement>(level::ColorType::Color1);
  }
}

TEST(Gravity, DiagonalFillOnlyWhenNothingCanFallStraightIn) {
  // The candidate is the top-left cell; the unit in column 0 stands k cells under it.
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    Rows board(7, ". #");
    // Index k counts from the top, so the unit stands on row 6 - k. At k = 5 that is (0,1), far
    // enough from (0,6) to allow a diagonal fill; one to four cells below, it prevents one.
    board[k] = "G #";
    RefillWorld world(Level(board));
    EXPECT_EQ(CheckFallUtils::AditionalPredicate(*world.model, world.At(0, 6)), k == 5);
  }
}

TEST(Gravity, DiagonalNeedsOneOfTwoWaysFreeOfBarricades) {
  struct Case {
    const char* barricades;
    bool slides;
  };
  // The slide from (1,0) to (0,1) can pass the corner by (0,0) or by (1,1), and both being walls
  // does not matter. A barricade on one way leaves the other; the last two cases close one edge of
  // each way, so nothing slides.
  const Case cases[] = {
      {"", true},
      {"barricade 1 0 0 0\n", true},
      {"barricade 1 1 0 1\n", true},
      {"barricade 1 0 0 0\nbarricade 1 1 0 1\n", false},
      {"barricade 1 0 1 1\nbarricade 0 0 0 1\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.barricades);
    RefillWorld world(Level({". #", "# R"}, c.barricades));
    EXPECT_EQ(CheckFallUtils::CheckAdditional(*world.model, world.At(1, 0)) == &world.At(0, 1),
              c.slides);
  }
}

TEST(Gravity, SkippedThiefPhaseMovesNothingAndWins) {
  RefillWorld world(Level({".", "R"}));
  // The unit has an empty cell above it and would rise in a normal pass; the flag must be set
  // before Run for the pass to end in Win instead.
  world.model->TemporaryDataContainer().SkipThief = true;
  auto& fall = world.Make<FallComponent>(*world.model);
  world.Finish(fall.Run());
  EXPECT_EQ(world.result, GameState::Win);
  EXPECT_EQ(world.Board(), (Rows{".", "R"}));
}

}  // namespace
}  // namespace battle::testing
