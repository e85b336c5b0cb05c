#include <gtest/gtest.h>

#include "battle/loop/battle_events.h"
#include "battle/moves/move_events.h"
#include "battle/refill/conveyor_component.h"
#include "battle/refill_fixture.h"
#include "battle/rules/match_utils.h"
#include "level/elements/element_events.h"
#include "pvp/engine/pvp_board_components.h"

namespace pvp::testing {
namespace {

using battle::GameState;
using battle::testing::Level;
using battle::testing::RefillWorld;
using battle::testing::Rows;

TEST(PVPShuffle, TriesOnlyWhenALineOfThreeHasAFourthPlaceTouchingIt) {
  struct Case {
    const char* name;
    Rows board;
    bool tries;
  };
  const Case kCases[] = {
      {"no colour on three tiles", {"R G B", "G B R"}, false},
      {"a bare row of three", {"R R R"}, false},
      {"a row of three and walls around it", {"# # #", "R R R", "# # #"}, false},
      {"a fourth at the end of the row", {"R R R G"}, true},
      {"a fourth above the row's first place", {"G # #", "R R R"}, true},
      {"a fourth below the row's middle", {"R R R", "# G #"}, true},
      // Touching only the corner of the line's last place does not count.
      {"a fourth off the row's corner", {"# # # G", "R R R #"}, false},
      {"a wall breaks the row", {"R # R R"}, false},
      {"a column of three with a fourth beside its foot", {"R #", "R #", "R G"}, true},
      {"a bare column of three", {"R", "R", "R"}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RefillWorld world(Level(c.board, "moves 5\n"));
    auto& shuffle = world.Make<PVPShuffleComponent>(*world.model, world.model->LooseProvider());
    EXPECT_EQ(shuffle.ShouldTryToShuffle(), c.tries);
  }
}

TEST(PVPShuffle, ADeadBoardIsDealtAgainWithAMoveButNoStandingMatch) {
  RefillWorld world(Level({"Y G B", "B R Y", "R G Y"}, "moves 5\n"));
  world.model->LooseProvider().TurnsCount = 5;
  auto& shuffle = world.Make<PVPShuffleComponent>(*world.model, world.model->LooseProvider());
  // A swipe never asks the match's shuffle for a ready-made match.
  world.Bus.SendEvent(battle::PlayerSwipedEvent{});
  world.Finish(shuffle.StartRun());
  EXPECT_EQ(world.result, GameState::Match);
  EXPECT_FALSE(shuffle.isContainMatch()) << "a deal with a standing match is dealt again";
  std::vector<battle::PossibleMatches> moves;
  EXPECT_TRUE(battle::ShuffleUtil::HasTurn(*world.model, moves));
}

/// The match's analysis and the conveyors after it, as the LevelAnalyze state holds them.
struct Analysis {
  explicit Analysis(const Rows& board)
      : world(Level(board)),
        analysis(world.Make<LevelAnalyzePVPComponent>(*world.model)),
        conveyors(world.Make<battle::ConveyorComponent>(*world.model)) {}
  /// The state chosen once the analysis lets the board go (at most a few passes).
  GameState Decide() {
    for (int pass = 0; pass < 4; ++pass) {
      world.Pass();
      if (world.result != GameState::LevelAnalyze) break;
    }
    return world.result;
  }
  RefillWorld world;
  LevelAnalyzePVPComponent& analysis;
  battle::ConveyorComponent& conveyors;
};

// The enemy keeps the level's goal open.
const Rows kSettled = {"R G g", "G B R"};

TEST(LevelAnalyzePVP, ASwipeHandsBackAfterTheEnemiesABoosterAtOnce) {
  Analysis a(kSettled);
  EXPECT_EQ(a.Decide(), GameState::PVPGameLogic) << "the match begins with the turn machine";
  // A swipe has settled: the conveyors' pass, the enemies' turn, then the turn machine.
  EXPECT_EQ(a.Decide(), GameState::BotAction);
  EXPECT_EQ(a.Decide(), GameState::PVPGameLogic);
  // A booster use, a shuffle or a bought move skip the enemies.
  using Send = void (*)(core::EventAggregator&);
  const Send kSkips[] = {
      [](core::EventAggregator& bus) { bus.SendEvent(battle::BoosterStartUsingEvent{}); },
      [](core::EventAggregator& bus) { bus.SendEvent(battle::StartShuffleEvent{}); },
      [](core::EventAggregator& bus) {
        level::AddedStepsEvent bought;
        bought.isBought = true;
        bus.SendEvent(bought);
      },
  };
  for (Send skip : kSkips) {
    skip(a.world.Bus);
    EXPECT_EQ(a.Decide(), GameState::PVPGameLogic);
  }
  // A boss that moves first takes its turn after all.
  a.world.Bus.SendEvent(battle::BoosterStartUsingEvent{});
  a.world.Bus.SendEvent(battle::EnemyMoveFirstEvent{});
  EXPECT_EQ(a.Decide(), GameState::BotAction);
}

TEST(LevelAnalyzePVP, AStandingMatchComesFirstThenTheLevelsGoal) {
  EXPECT_EQ(Analysis({"R R R g", "G B G B"}).Decide(), GameState::Match);
  EXPECT_EQ(Analysis({"R R R", "G B G"}).Decide(), GameState::Match) << "even with the goal met";
  EXPECT_EQ(Analysis({"R G R", "G B G"}).Decide(), GameState::Win);
}

}  // namespace
}  // namespace pvp::testing
