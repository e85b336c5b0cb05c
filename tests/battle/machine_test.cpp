/*
 * Drives the whole battle state machine on a simulated clock and checks which states it enters,
 * how often their components run and how it stops. Start hands the machine a level and returns a
 * task that ends when the loop does, SendStart releases the opening, and Advance lets time pass.
 * Scripted components are added before Start where a test needs control of a choice. UnSubscribe
 * is the tear-down, and it has to end the loop even from inside an event or during a pause.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/components/level_analyze_component.h"
#include "battle_fixture.h"
#include "core/game_mode_utils.h"
#include "engine/camera.h"
#include "engine/scene.h"
#include "level/elements/damage_calculator.h"

namespace battle::testing {
namespace {

using States = std::vector<std::string>;

/// An enemy to keep the level going, and one move to make (a dead board would be lost).
constexpr std::string_view kBoard = "R R g\nR B R\n";

class MachineTest : public ::testing::Test {
 protected:
  // The board text must end with a line break, as the closing end is added straight after it. The
  // fixture keeps ownership of the level, because the machine only gets a plain pointer.
  engine::Task<> Start(std::string_view board) {
    // Moves to spare: with none left the player's turn ends in the loss.
    _level = level::testing::DrawLevel("moves 20\nmission KillAllEnemies global\nboard\n" +
                                       std::string(board) + "end\n");
    return _machine->Start(_level.get(), 1, 7);
  }

  BattleWorld _world;
  std::unique_ptr<level::LevelModel> _level;
  std::unique_ptr<TestMachine> _machine = std::make_unique<TestMachine>();
  engine::Owner _owner;
};

TEST_F(MachineTest, OpeningWaitsForTheStartSignalAndAWonBoardStaysInWin) {
  auto states = _world.RecordStates();
  int thiefStarts = 0;
  _world.Bus.Add<StartThiefEvent>(_owner, [&](StartThiefEvent&) { ++thiefStarts; });
  // No enemy to kill: the level's goal is met from the first decision.
  Start("R G B\nG B R\n");
  _world.Advance(0.5);
  EXPECT_EQ(*states, States{"Start"});
  _world.SendStart();
  // The moves left are played by the thief first; then the level stays won.
  _world.Advance(10);
  ASSERT_GE(states->size(), 3u);
  EXPECT_EQ(States(states->begin(), states->begin() + 3),
            (States{"Start", "Fall", "LevelAnalyze"}));
  EXPECT_NE(std::find(states->begin(), states->end(), "Win"), states->end());
  EXPECT_EQ(thiefStarts, 1);
}

TEST_F(MachineTest, ABattleAfterAPvpMatchPlaysBySinglePlayerRules) {
  struct PvpRules : level::IPvpDamageRules {
    int GetCatDamage(level::ColorType) override { return 999; }
    float GetBoosterPower(level::BoosterType) override { return 999; }
  } rules;
  // Both switches are static and would carry over from one battle to the next. Start has to reset
  // them at once, as no time passes before the checks.
  level::DamageCalculator::InitializeDamageCalculation(true, &rules);
  core::GameModeUtils::IsPVP = true;
  Start(kBoard);
  EXPECT_FALSE(level::DamageCalculator::IsPVP());
  EXPECT_FALSE(core::GameModeUtils::IsPVP);
}

TEST_F(MachineTest, PlayerTurnPollsUntilAComponentChoosesAndExitEndsTheLoop) {
  auto states = _world.RecordStates();
  int waits = 0;
  _world.Bus.Add<WaitingForPlayerInputEvent>(_owner, [&](WaitingForPlayerInputEvent&) { ++waits; });
  _machine->Add(GameState::PlayerAction);
  _machine->Add(GameState::PlayerAction);
  engine::Task<> started = Start(kBoard);
  ScriptedComponent& chooser = _machine->Scripted(0);
  ScriptedComponent& after = _machine->Scripted(1);
  chooser.OnRun = [](ScriptedComponent& self) {
    // Runs 1 and 2 choose nothing, so the player's state goes round again; run 3 ends it with
    // Exit, which is not recorded as a state.
    if (self.Runs == 3) self.Choose(GameState::Exit);
  };
  _world.SendStart();
  _world.Advance(1);
  EXPECT_EQ(*states, (States{"Start", "Fall", "LevelAnalyze", "PlayerAction"}));
  // The cycle that chose still ran the rest of its components and announced itself once more.
  EXPECT_EQ(after.Runs, 3);
  EXPECT_EQ(waits, 3);
  EXPECT_TRUE(started.IsSucceeded());
}

TEST_F(MachineTest, FallRepeatsItsPassWhileAComponentAsksForOne) {
  _machine->Add(GameState::Fall);
  _machine->Add(GameState::Fall);
  _machine->Add(GameState::PlayerAction);
  Start(kBoard);
  _machine->Scripted(0).OnRun = [](ScriptedComponent& self) {
    // Asks for Fall on runs 1 and 2 and leaves on run 3, which makes three passes; the second
    // component joins in each of them.
    self.Choose(self.Runs < 3 ? GameState::Fall : GameState::LevelAnalyze);
  };
  _world.SendStart();
  _world.Advance(0.5);
  EXPECT_EQ(_machine->Scripted(0).Runs, 3);
  EXPECT_EQ(_machine->Scripted(1).Runs, 3);
}

TEST_F(MachineTest, PauseHoldsTheLoopBetweenStates) {
  auto states = _world.RecordStates();
  Start(kBoard);
  core::Pause::Set(true);
  _world.SendStart();
  _world.Advance(2);
  // The opening's phases went on; the step to the next state waits at the gate.
  EXPECT_EQ(*states, States{"Start"});
  core::Pause::Set(false);
  _world.Advance(0.5);
  EXPECT_EQ(states->back(), "PlayerAction");
}

TEST_F(MachineTest, FiltersDropAbsentFeaturesAndFollowTheStage) {
  const auto onGuardian = [](level::Tile& tile) {
    return tile.CurrentItem && tile.CurrentItem->ElementType() == level::ElementType::Guardian;
  };
  const auto never = [](level::Tile&) { return false; };
  // Scripted(i) counts in the order of these calls, across states: 0 and 1 belong to BotAction, 2
  // to Match.
  _machine->Add(GameState::BotAction, never);
  _machine->Add(GameState::BotAction, onGuardian);
  _machine->Add(GameState::Match, onGuardian);
  _level = level::testing::DrawLevel(
      "moves 20\nmission KillAllEnemies global\nboard\nR G g\nG B R\nB R G\nR G B\nend\n"
      "stage 0 0 3 2\nstage 0 2 3 4\n");
  _machine->Start(_level.get(), 1, 7);
  ScriptedComponent& absent = _machine->Scripted(0);
  ScriptedComponent& later = _machine->Scripted(1);
  ScriptedComponent& neighbour = _machine->Scripted(2);
  const auto& botList = _machine->GetState(GameState::BotAction).Components();
  EXPECT_EQ(std::count(botList.begin(), botList.end(), &absent), 0);
  // The only guardian is on row 3, in the second stage (rows 2 and 3). The component stays in the
  // list because the level has a guardian somewhere, but it is not needed while rows 0 and 1 are
  // played.
  EXPECT_EQ(std::count(botList.begin(), botList.end(), &later), 1);
  EXPECT_FALSE(later.IsComponentNeeded());

  ASSERT_TRUE(_level->TryGetNextLevel());
  // The stage has to change first, because the filters are judged by the stage that is current
  // when the event arrives.
  _world.Bus.SendEvent(StageChangeEvent{});
  EXPECT_TRUE(later.IsComponentNeeded());
  EXPECT_TRUE(neighbour.IsComponentNeeded());

  _machine->UnSubscribe();
  // Dropped components let go of the bus at the tear-down too.
  EXPECT_EQ(absent.Unsubscribes, 1);
}

TEST_F(MachineTest, TearDownFromABusHandlerEndsTheLoopAndSparesOtherPauseUsers) {
  auto states = _world.RecordStates();
  engine::Task<> started = Start(kBoard);
  // The tear-down runs inside an event of the player's turn, so the loop has to notice the stop
  // once the handler returns.
  _world.Bus.Add<WaitingForPlayerInputEvent>(
      _owner, [&](WaitingForPlayerInputEvent&) { _machine->UnSubscribe(); });
  _world.SendStart();
  _world.Advance(0.5);
  EXPECT_TRUE(_machine->IsStopped());
  EXPECT_TRUE(started.IsSucceeded());
  EXPECT_EQ(states->back(), "PlayerAction");
  const size_t seen = states->size();

  engine::Scheduler::Current().DestroyLater(std::move(_machine));
  _world.Advance(0.2);
  EXPECT_EQ(states->size(), seen);
  // A map screen waiting through the gate after the battle is not stopped.
  engine::Task<> later = core::Pause::Delay(_owner, 50);
  _world.Advance(0.2);
  EXPECT_TRUE(later.IsSucceeded());
}

TEST_F(MachineTest, TearDownWhilePausedBetweenStatesEndsTheWait) {
  engine::Task<> started = Start(kBoard);
  _world.SendStart();
  _world.Frame();
  core::Pause::Set(true);
  _world.Advance(0.5);
  // The pause is still on here, so it is the tear-down that ends the wait.
  _machine->UnSubscribe();
  _world.Advance(0.1);
  EXPECT_TRUE(started.IsSucceeded());
}

}  // namespace
}  // namespace battle::testing

namespace battle::testing {
namespace {

TEST(MachineWalkTest, ATwoStageLevelFliesInMovesOnAndGivesThePlayerTheTurn) {
  BattleWorld world;
  engine::Scene scene("Level");
  scene.Root().AddChild<engine::Camera>("Main Camera").SetTag("MainCamera");
  auto states = world.RecordStates();
  auto stages = world.Record<StageChangeEvent>();
  // The first stage is rows 0 and 1 with a guardian of its own, yet the global mission does not
  // hold the board there. The second, rows 2 and 3, has the layout of kBoard: an enemy, and one
  // move that swaps the middle R with the B below it to complete R R R.
  auto level = level::testing::DrawLevel(
      "moves 20\nmission KillAllEnemies global\nboard\nR R g\nR B R\nB R G\ng G B\nend\n"
      "stage 0 0 3 2\nstage 0 2 3 4\n");
  auto machine = std::make_unique<TestMachine>();
  machine->Start(level.get(), 1, 11);
  world.SendStart();
  world.Advance(6);
  EXPECT_EQ(*states, (States{"Start", "Fall", "LevelAnalyze", "Transition", "Fall", "LevelAnalyze",
                             "PlayerAction"}));
  EXPECT_EQ(stages->size(), 1u);
  // The guardian of the first stage was cleared when the board moved on.
  EXPECT_TRUE(level->GetGeneralTile(0, 0)->Empty());
  machine->UnSubscribe();
}

}  // namespace
}  // namespace battle::testing
