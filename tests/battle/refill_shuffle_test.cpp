/*
 * Checks what happens at the start of a run when the board offers no move: the units are dealt
 * again until there is one, or the level is lost. The outcome shows in the world's result, the
 * loose provider's turns and the reshuffle count. The first shuffle after a swipe must also leave
 * a match standing, a state the component carries from one run to the next. The tutorial can
 * switch the check off.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/loop/battle_events.h"
#include "battle/outcome/outcome_services.h"
#include "battle/refill/shuffle_component.h"
#include "battle/setup/item_generator.h"
#include "refill_fixture.h"

namespace battle::testing {
namespace {

// Bundles a world, its shuffle component and a recorder of shuffle events, so that each case
// starts with five turns and no events.
struct ShuffleWorld {
  explicit ShuffleWorld(const Rows& board, const std::string& extra = "")
      : world(Level(board, "moves 5\n" + extra)),
        shuffle(world.Make<ShuffleComponent>(*world.model, world.model->LooseProvider())),
        started(world.Record<StartShuffleEvent>()) {
    world.model->LooseProvider().TurnsCount = 5;
  }
  // Returns how many reshuffles this run added. The analytics object is reached statically and may
  // hold counts from earlier runs, hence the difference.
  int Run() {
    const int before = OutcomeServices::ActionPhaseAnalytics().ReshuffleCount;
    world.Finish(shuffle.StartRun());
    return OutcomeServices::ActionPhaseAnalytics().ReshuffleCount - before;
  }
  // Must stay the first member: members are initialised in declaration order, and the two below
  // are built from it.
  RefillWorld world;
  ShuffleComponent& shuffle;
  std::shared_ptr<std::vector<StartShuffleEvent>> started;
};

TEST(Shuffle, ABoardWithAMoveIsLeftAlone) {
  ShuffleWorld s({"R G R", "G R G"});
  EXPECT_EQ(s.Run(), 0);
  EXPECT_TRUE(s.started->empty());
  EXPECT_EQ(s.world.Board(), (Rows{"R G R", "G R G"}));
  EXPECT_EQ(level::GameplayCriticalRandom().CurrentRandomCount(), 0);
  EXPECT_EQ(s.world.result, GameState::Start);
}

TEST(Shuffle, ADeadBoardIsDealtAgainUntilItHasAMoveAndAMatch) {
  // Y is the one colour with three units here, so the match that must be left standing can only be
  // a line of Y.
  ShuffleWorld s({"Y G B", "B R Y", "R G Y"});
  RefillViews views(*s.world.model);
  EXPECT_EQ(s.Run(), 1);
  EXPECT_EQ(s.started->size(), 1u);
  EXPECT_EQ(s.world.result, GameState::Match);
  EXPECT_TRUE(s.shuffle.isContainMatch()) << "the first shuffle leaves a match standing";
  // The same units, dealt out again, and every view on its unit's new tile.
  std::string units;
  for (const auto& row : s.world.Board()) {
    for (char cell : row) {
      if (cell != ' ') units += cell;
    }
  }
  std::sort(units.begin(), units.end());
  EXPECT_EQ(units, "BBGGRRYYY");
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      // The views have to follow their units: on column 2, for example, x must be 2.
      EXPECT_NEAR(RefillViews::Of(*s.world.model, column, row)->WorldPosition().x, column, 1e-4);
    }
  }
}

TEST(Shuffle, AHopelessBoardIsLost) {
  struct Case {
    const char* name;
    Rows board;
    std::string extra;
  };
  // The first board has two units of each colour. The second has three R, but the walls leave no
  // straight run of three tiles. The third has both, with barricades between all neighbours.
  const Case cases[] = {
      {"no colour has three units", {"R G B", "G B R"}, ""},
      {"no three free tiles in a line", {"R # R", "# R #"}, ""},
      // The deals can never line three up: every neighbour is cut off.
      {"no deal ever makes a move", {"R R R"}, "barricade 0 0 1 0\nbarricade 1 0 2 0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShuffleWorld s(c.board, c.extra);
    s.Run();
    EXPECT_EQ(s.world.result, GameState::Loose);
    // The turns drop from 5 to 0 along with the loss.
    EXPECT_EQ(s.world.model->LooseProvider().TurnsCount, 0);
    EXPECT_TRUE(s.world.model->LooseProvider().IsLoose);
  }
}

TEST(Shuffle, TheTutorialsBlockedFieldIsNotChecked) {
  ShuffleWorld s({"R G B", "G B R"});
  // This board is the first hopeless one above; with the flag set the run neither deals nor
  // declares a loss.
  s.world.model->TemporaryDataContainer().TutorialTemporaryData.IsFieldBlocked = true;
  s.Run();
  EXPECT_EQ(s.world.result, GameState::Start);
  EXPECT_FALSE(s.world.model->LooseProvider().IsLoose);
}

TEST(Shuffle, OnlyTheFirstShuffleAfterASwipeForcesAMatch) {
  const Rows dead{"Y G B", "B R Y", "R G Y"};
  // Puts the dead board back with fresh units. Strings run top row first and have a space between
  // cells, hence 2 - row and column * 2. The leading '?' shifts the letters to start at 1: for
  // column 0, row 0 the letter is R, found at 1, which is Color1.
  const auto deal = [&](RefillWorld& world) {
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        const auto colour = std::string("?RGBY").find(dead[2 - row][column * 2]);
        world.At(column, row).CurrentItem = ItemGenerator::GetUnitData<level::StandardElement>(
            static_cast<level::ColorType>(colour));
      }
    }
  };
  int withoutSwipe = 0;
  int afterSwipe = 0;
  constexpr int kSeeds = 20;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    for (const bool swiped : {false, true}) {
      ShuffleWorld s(dead);
      // Seeding after the world is built gives both variants of a seed the same draws from here
      // on.
      level::GameplayCriticalRandom().Initialize(seed);
      // Uses up the forced match, so the second run differs between the variants by the swipe
      // alone.
      s.Run();
      deal(s.world);
      if (swiped) s.world.Bus.SendEvent(PlayerSwipedEvent{});
      s.Run();
      // The state is Match in both variants, even where no match is left standing.
      ASSERT_EQ(s.world.result, GameState::Match);
      (swiped ? afterSwipe : withoutSwipe) += s.shuffle.isContainMatch() ? 1 : 0;
    }
  }
  EXPECT_EQ(afterSwipe, kSeeds);
  EXPECT_LT(withoutSwipe, kSeeds) << "a second shuffle without a swipe may leave no match";
}

}  // namespace
}  // namespace battle::testing
