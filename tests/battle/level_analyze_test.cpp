/*
 * Checks how the level analysis picks the battle's next state from the board, the mission, the
 * turn data and the events sent before it runs. Each case draws a small level, lets the component
 * run once per decision and reads the state it passes to TrySetResult. The component remembers
 * where the turn stands between runs, so the order of the Decide calls is part of what is checked.
 */
#include <gtest/gtest.h>

#include "battle/components/level_analyze_component.h"
#include "battle_fixture.h"
#include "level/tiles/effect_resolver.h"

namespace battle::testing {
namespace {

/// The component on a drawn level, with its choices recorded.
class Analysis {
 public:
  // The object must not be moved once built, as the TrySetResult callback keeps its address.
  // Component is declared after Model, which it was built on, so it is destroyed first.
  explicit Analysis(std::string_view level) : Model(level::testing::DrawLevel(level)) {
    Model->InitializeMissions();
    Component = std::make_unique<LevelAnalyzeComponent>(*Model);
    Component->TrySetResult = [this](GameState state) { Chosen = state; };
  }
  // Returns the last state chosen, so a run that chooses nothing shows as Exit on the first call
  // and as the previous answer later.
  GameState Decide() {
    Component->Run();
    return Chosen;
  }
  level::TemporaryDataContainer& Data() { return Model->TemporaryDataContainer(); }

  std::unique_ptr<level::LevelModel> Model;
  std::unique_ptr<LevelAnalyzeComponent> Component;
  GameState Chosen = GameState::Exit;
};

constexpr std::string_view kEnemyLevel =
    "mission KillAllEnemies global\nboard\nR G g\nG B R\nend\n";

TEST(LevelAnalyzeTest, OrdinaryTurnGoesPlayerConveyorsEnemiesPlayer) {
  BattleWorld world;
  Analysis analysis(kEnemyLevel);
  EXPECT_EQ(analysis.Decide(), GameState::PlayerAction);
  EXPECT_EQ(analysis.Decide(), GameState::LevelAnalyze);
  EXPECT_EQ(analysis.Data().ConveyorState, level::ComponentState::Scheduled);
  // The conveyor component marks its step done; the enemies move, then the player again.
  analysis.Data().ConveyorState = level::ComponentState::Finished;
  EXPECT_EQ(analysis.Decide(), GameState::BotAction);
  EXPECT_EQ(analysis.Decide(), GameState::PlayerAction);
}

TEST(LevelAnalyzeTest, EventsDecideWhoseTurnComesNext) {
  struct Case {
    const char* name;
    std::function<void(core::EventAggregator&)> send;
    GameState first;
  };
  const Case kCases[] = {
      {"a boss that moves first", [](auto& bus) { bus.SendEvent(EnemyMoveFirstEvent{}); },
       GameState::LevelAnalyze},
      {"a bought continue after it",
       [](auto& bus) {
         bus.SendEvent(EnemyMoveFirstEvent{});
         level::AddedStepsEvent bought;
         bought.isBought = true;
         bus.SendEvent(bought);
       },
       GameState::PlayerAction},
      {"sleeping-potion moves after it",
       [](auto& bus) {
         bus.SendEvent(EnemyMoveFirstEvent{});
         bus.SendEvent(level::AddedStepsEvent{});
       },
       GameState::LevelAnalyze},
      {"a shuffle after it",
       [](auto& bus) {
         bus.SendEvent(EnemyMoveFirstEvent{});
         bus.SendEvent(StartShuffleEvent{});
       },
       GameState::PlayerAction},
  };
  for (const Case& c : kCases) {
    BattleWorld world;
    Analysis analysis(kEnemyLevel);
    // Sent after the analysis is built, so that the component is there to hear the events, and
    // before its first decision. LevelAnalyze as the answer means that the player's turn was
    // passed over, as PlayerAction is the ordinary first answer.
    c.send(world.Bus);
    EXPECT_EQ(analysis.Decide(), c.first) << c.name;
  }
}

TEST(LevelAnalyzeTest, CascadeStageWinAndCameraComeFirstInThatOrder) {
  BattleWorld world;
  {
    Analysis cascade("mission KillAllEnemies global\nboard\nR R R\nG B g\nend\n");
    EXPECT_EQ(cascade.Decide(), GameState::Match);
  }
  {
    // The first stage is row 0 and the second is row 1, where the guardian stands. The only
    // mission is global, and the first decision already moves on.
    Analysis stages(
        "mission KillAllEnemies global\nboard\nR G g\nG B R\nend\nstage 0 0 3 1\nstage 0 1 3 2\n");
    EXPECT_EQ(stages.Decide(), GameState::Transition);
    EXPECT_EQ(stages.Model->CurrentStageIndex(), 1);
    // On the last stage the stage check fails without a change.
    EXPECT_EQ(stages.Decide(), GameState::PlayerAction);
  }
  {
    Analysis camera(kEnemyLevel);
    camera.Data().NeedCameraTransition = true;
    EXPECT_EQ(camera.Decide(), GameState::Transition);
    EXPECT_FALSE(camera.Data().NeedCameraTransition);
  }
}

TEST(LevelAnalyzeTest, WonLevelAnnouncesTheThiefOnce) {
  BattleWorld world;
  int thief = 0;
  engine::Owner owner;
  world.Bus.Add<StartThiefEvent>(owner, [&](StartThiefEvent&) { ++thief; });
  Analysis won("mission KillAllEnemies global\nboard\nR G B\nG B R\nend\n");
  // The second run shows that Win is repeated without a second StartThiefEvent.
  EXPECT_EQ(won.Decide(), GameState::Win);
  EXPECT_EQ(won.Decide(), GameState::Win);
  EXPECT_EQ(thief, 1);
  EXPECT_TRUE(won.Data().ThiefTime);
}

TEST(LevelAnalyzeTest, ScanClearsSpawnHistoryUpToTheFirstMatch) {
  BattleWorld world;
  // Row 0 is the last line drawn: its first tile is in a match.
  Analysis analysis("mission KillAllEnemies global\nboard\nRs G g\nRs R R\nend\n");
  auto zoneAt = [&](int row) {
    return level::EffectResolverUtil::GetTileZone<level::SpawnZone>(
        analysis.Model->GetGeneralTile(row, 0));
  };
  zoneAt(0)->SpawnedItems = {level::ColorType::Color1};
  zoneAt(1)->SpawnedItems = {level::ColorType::Color1};
  // The scan starts at row 0, clears that tile's history, finds R R R and stops, so row 1 keeps
  // its one entry.
  EXPECT_EQ(analysis.Decide(), GameState::Match);
  EXPECT_TRUE(zoneAt(0)->SpawnedItems.empty());
  EXPECT_EQ(zoneAt(1)->SpawnedItems.size(), 1u);
}

}  // namespace
}  // namespace battle::testing
