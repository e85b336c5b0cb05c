// Score, experience, the field's tidying and the poison of the enemies' turn.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "attack_fixture.h"
#include "battle/attacks/attack_events.h"
#include "battle/attacks/calc_score_component.h"
#include "battle/attacks/poison_turn_component.h"
#include "battle/attacks/turn_end_components.h"
#include "battle/loop/battle_events.h"
#include "core/events/battle_events.h"
#include "drawn_battle.h"
#include "level/economy/level_economy.h"
#include "level/elements/element_events.h"
#include "level/elements/obstacles.h"
#include "level/elements/overlays.h"
#include "level/missions/mission_events.h"
#include "level/pvp/relayed_events.h"
#include "level/tiles/tile_events.h"

namespace battle {
namespace {

using level::ColorType;
using testing::AttackWorld;
using testing::ItemAt;
using testing::ReadyBoard;

/// Points 1, 2, 4, ... 512 per event kind, so that every sum tells which events scored.
std::shared_ptr<level::LevelScoringEconomy> PowersOfTwo() {
  auto economy = std::make_shared<level::LevelScoringEconomy>();
  // A wrong or extra event shows in the sum: a figure of 5 units scores 5 * 4 = 20, and a stray
  // overlay on top would make it 21. Designated initializers have to keep the order in which the
  // fields are declared.
  economy->_levelScoringParams = level::LevelScoringParams{
      ._overlayDestroyedScore = 1,
      ._scoutCollectedScore = 2,
      ._unitMatchedScore = 4,
      ._killElementScore = 8,
      ._tileZoneDestroyedScore = 16,
      ._barricadeDestroyedScore = 32,
      ._killBossScoreMultiplier = 64,
      ._thiefJumpScore = 128,
      ._boosterStartUsingScore = 256,
      ._thiefScore = 512,
  };
  return economy;
}

struct ScoreCase {
  const char* name;
  // A plain function type, so that events of different types fit in one table.
  std::function<void(core::EventAggregator&)> send;
  int points;
};

// The event type must be named at the call, since it cannot be deduced from a lambda passed as
// std::function. Without `fill` the event goes out with its default values, which some cases test
// on purpose.
template <class T>
std::function<void(core::EventAggregator&)> Send(std::function<void(T&)> fill = {}) {
  // `fill` is captured by value because the table keeps the returned function long after this
  // call. A new event is built on each send, so a case can be sent twice.
  return [fill](core::EventAggregator& bus) {
    T event;
    if (fill) fill(event);
    bus.SendEvent(event);
  };
}

// Counts multiply the points: a kill worth 3 units gives 3 * 8 = 24 and a boss worth 2 gives 2 *
// 64 = 128. The defaults differ, as a plain kill counts as one unit and a boss kill as none.
const ScoreCase kScores[] = {
    {"an overlay destroyed", Send<level::OverlayDestroyedEvent>(), 1},
    {"a scout collected", Send<level::ScoutCollectedEvent>(), 2},
    {"a figure of 5 scores per unit",
     Send<UnitMatchedEventData>([](UnitMatchedEventData& e) { e.Count = 5; }), 20},
    {"a kill scores per score unit",
     Send<level::KillElementEvent>([](level::KillElementEvent& e) { e.ScoreCount = 3; }), 24},
    {"an enemy kill scores one unit by default", Send<level::KillElementEvent>(), 8},
    {"a zone destroyed", Send<level::TileZoneDestroyedEvent>(), 16},
    {"a barricade destroyed", Send<level::BarricadeDestroyedEvent>(), 32},
    {"a boss kill multiplies its score",
     Send<level::KillBossEvent>([](level::KillBossEvent& e) { e.ScoreCount = 2; }), 128},
    {"a boss without a kill score scores nothing", Send<level::KillBossEvent>(), 0},
    {"a thief's jump", Send<core::ThiefJumpEvent>(), 128},
    {"a booster used", Send<BoosterStartUsingEvent>(), 256},
    {"a hit on the thief", Send<level::ThiefScoreEvent>(), 512},
};

TEST(CalcScore, EachEventAddsItsPointsAndPublishesTheScore) {
  for (const ScoreCase& c : kScores) {
    AttackWorld world;
    world.Economy.Records["LevelScoringEconomy"] = PowersOfTwo();
    auto model = ReadyBoard(" R\n");
    CalcScoreComponent score(*model);
    // Recorded only after construction, which publishes a score of zero itself; an earlier
    // recorder would hold two events. The boss kill worth 0 points must still publish once.
    auto published = world.Record<ScoreCountChanged>();
    c.send(world.Bus);
    EXPECT_EQ(model->TemporaryDataContainer().ScoreCount, c.points) << c.name;
    ASSERT_EQ(published->size(), 1u) << c.name;
    EXPECT_EQ(published->front().ScoreCount, c.points) << c.name;
    // The same event is sent again after the release, and an unchanged score shows that the
    // component no longer listens.
    score.UnSubscribe();
    c.send(world.Bus);
    EXPECT_EQ(model->TemporaryDataContainer().ScoreCount, c.points) << c.name << " after release";
  }
}

TEST(CalcScore, StarsFollowTheThresholdsAndTheThirdIsAnnouncedOnce) {
  AttackWorld world;
  world.Economy.Records["LevelScoringEconomy"] = PowersOfTwo();
  auto model = ReadyBoard(" R\n");
  model->Stars = {.Scores1 = 100, .Scores2 = 200, .Scores3 = 300};
  // Set up before the component, so that an announcement made during construction would be counted
  // as well.
  auto thirds = world.Record<core::LevelStarsUpdatedEvent>();
  CalcScoreComponent score(*model);
  auto& data = model->TemporaryDataContainer();
  EXPECT_EQ(data.StarsCollected, 0);
  score.IncrementScore(150);
  EXPECT_EQ(data.StarsCollected, 1);
  // The score goes from 150 to 550 and passes the second and third thresholds in one step, so the
  // stars jump from 1 to 3. The further point makes 551 and must not announce the third star
  // again.
  score.IncrementScore(400);
  EXPECT_EQ(data.StarsCollected, 3);
  score.IncrementScore(1);
  EXPECT_EQ(thirds->size(), 1u);
  EXPECT_EQ(thirds->front().Stars, 3);
}

TEST(CalcScore, ConstructionPublishesZeroAndMayAlreadyReachStars) {
  AttackWorld world;
  world.Economy.Records["LevelScoringEconomy"] = PowersOfTwo();
  auto model = ReadyBoard(" R\n");
  model->TemporaryDataContainer().ScoreCount = 77;  // left from an earlier attempt
  // Thresholds of 0 are reached by a score of 0, so a threshold counts as met when the score
  // equals it. All three stars are therefore there before anything has scored.
  model->Stars = {.Scores1 = 0, .Scores2 = 0, .Scores3 = 0};
  // Both recorders come before the component, since this test is about what its constructor sends.
  auto published = world.Record<ScoreCountChanged>();
  auto thirds = world.Record<core::LevelStarsUpdatedEvent>();
  CalcScoreComponent score(*model);
  ASSERT_EQ(published->size(), 1u);
  EXPECT_EQ(published->front().ScoreCount, 0);
  EXPECT_EQ(model->TemporaryDataContainer().StarsCollected, 3);
  EXPECT_EQ(thirds->size(), 1u);
}

TEST(CalcScore, WithoutTheScoringTableNothingScores) {
  AttackWorld world;
  auto model = ReadyBoard(" R\n");
  // No scoring record was put into the economy here. The component must still construct and take
  // events, and the figure of 3 adds nothing.
  CalcScoreComponent score(*model);
  UnitMatchedEventData figure;
  figure.Count = 3;
  world.Bus.SendEvent(figure);
  EXPECT_EQ(model->TemporaryDataContainer().ScoreCount, 0);
}

TEST(TurnEnd, ExperienceGrowsByFigureSizeOutsideTheThiefPhase) {
  AttackWorld world;
  auto model = ReadyBoard(" R R R R R\n G G G . .\n R R R . .\n");
  auto& data = model->TemporaryDataContainer();
  data.ExperienceData[ColorType::Color1] = 40;  // a battle starts with none
  CalcExperienceComponent experience(*model);
  EXPECT_TRUE(data.ExperienceData.empty());
  // The colour is given by the caller and not read from the tiles. Tiles are taken from column 0
  // of the row onwards.
  const auto figure = [&](int row, int count, ColorType color, bool booster) {
    level::MatchForm form;
    for (int column = 0; column < count; ++column) {
      form.AllTiles.push_back(model->GetGeneralTile(row, column));
    }
    form.Color = color;
    form.FromBooster = booster;
    return form;
  };
  data.MatchForms = {figure(2, 5, ColorType::Color1, false), figure(0, 3, ColorType::Color1, true),
                     figure(1, 3, ColorType::Color2, false)};
  // Counting this tile would give Color1 9 instead of 5 + 3 = 8, and the matched tile count below
  // 12 instead of 11. The booster figure of 3 does count.
  data.MatchForms[0].AddedExtraTiles.push_back(model->GetGeneralTile(1, 4));  // not counted
  experience.Run();
  EXPECT_EQ(data.ExperienceData[ColorType::Color1], 8);
  EXPECT_EQ(data.ExperienceData[ColorType::Color2], 3);

  // The same figures are still in the list, so a second count outside the thief phase would raise
  // Color1 from 8 to 16.
  data.ThiefTime = true;
  experience.Run();
  EXPECT_EQ(data.ExperienceData[ColorType::Color1], 8);

  // Clearing comes last because it empties the figures that the experience is counted from. It
  // keeps their size, 5 + 3 + 3 = 11.
  ClearFieldComponent clear(*model, false);
  clear.Run();
  EXPECT_EQ(data.PreviousMatchedTileCount, 11);
  EXPECT_TRUE(data.MatchForms.empty());
}

struct ThiefCase {
  const char* name;
  bool goalMet;
  bool skipThief;
  bool inPvP;
  bool announced;
};

// Each later case changes one condition of the first, so a wrong announcement points at the
// condition that was ignored.
const ThiefCase kThief[] = {
    {"goal met: the thief phase is announced", true, false, false, true},
    {"goal not met", false, false, false, false},
    {"the thief skipped", true, true, false, false},
    {"in PVP", true, false, true, false},
};

TEST(TurnEnd, ClearingTidiesTheWholeGridAndAnnouncesTheThiefOnceTheGoalIsMet) {
  for (const ThiefCase& c : kThief) {
    AttackWorld world;
    // "g" keeps the goal (kill every enemy) open; the blank without overlay lies beyond the stage.
    auto model = testing::ReadyLevel(std::string("legend l item {\"unit_id\": 12}\n") +
                                     "mission KillAllEnemies global\nboard\n l .\n R" +
                                     (c.goalMet ? " ." : " g") + "\nend\nstage 0 0 2 1\n");
    // Whether the thief is announced depends on the goal, so the missions are set up before the
    // field is cleared.
    model->InitializeMissions();
    auto& data = model->TemporaryDataContainer();
    data.SkipThief = c.skipThief;
    auto row = std::make_shared<level::LevelData>();
    data.LevelData = row;
    // The unit stands inside the stage, which covers row 0, while the blank lies on row 1 outside
    // it. Checking both shows that the tidying is not limited to the stage.
    ItemAt(*model, 0, 0)->SetIsSwiped(true);
    auto thief = world.Record<StartThiefEvent>();
    ClearFieldComponent clear(*model, c.inPvP);
    clear.Run();
    EXPECT_FALSE(ItemAt(*model, 0, 0)->IsSwiped()) << c.name;
    EXPECT_FALSE(ItemAt(*model, 0, 1)) << c.name << ": the bare blank outside the stage";
    EXPECT_EQ(thief->size(), c.announced ? 1u : 0u) << c.name;
  }
}

TEST(TurnEnd, ABlankUnderAnOverlayStays) {
  AttackWorld world;
  auto model = testing::ReadyLevel(
      "legend l item {\"unit_id\": 12}\nmission KillAllEnemies global\nboard\n lb\nend\n");
  // The counterpart of the bare blank above: the same item carries an overlay here and has to
  // survive the clearing.
  ClearFieldComponent clear(*model, false);
  clear.Run();
  EXPECT_TRUE(ItemAt(*model, 0, 0));
}

/// Poisons the item at (column, row) for `turns` enemies' turns.
void Poison(level::LevelModel& model, int column, int row, int turns) {
  // The cell must hold an item. Each call makes an overlay of its own, so the countdowns of
  // several poisoned items do not affect each other.
  auto overlay = std::make_shared<level::PoisonedOverlay>();
  overlay->Turns = turns;
  ItemAt(model, column, row)->AddOverlay(overlay);
}

void Arm(level::LevelModel& model, int column, int row, int turns) {
  auto overlay = std::make_shared<level::PoisonWeaponOverlay>();
  overlay->Turns = turns;
  ItemAt(model, column, row)->AddOverlay(overlay);
}

TEST(PoisonTurn, APoisonedEnemyLosesTenAPassUntilItsTurnsRunOut) {
  AttackWorld world;
  // Three passes of 10 against 25 health give 15, 5 and then 0, not -5. The poison's 3 turns run
  // out in the same pass as the health.
  world.Economy.Global->_fightingData._defaultHealth = {25, 25, 25, 25, 25};
  auto model = ReadyBoard(" g\n");
  world.Watch(*model);
  auto enemy = ItemAt(*model, 0, 0);
  auto& health = dynamic_cast<level::ITargetable&>(*enemy);
  Poison(*model, 0, 0, 3);
  PoisonTurnComponent poison(*model);
  std::vector<GameState> results;
  // The callback is called once in every pass that has a poisoned item, so three passes leave
  // three results. Their values are not compared.
  poison.TrySetResult = [&](GameState state) { results.push_back(state); };
  for (int expected : {15, 5, 0}) {
    auto run = poison.Run();
    ASSERT_TRUE(world.RunUntilDone(run));
    EXPECT_EQ(health.CurrentHealth(), expected);
  }
  EXPECT_EQ(results.size(), 3u);
  EXPECT_TRUE(enemy->ElementOverlays().empty());
  EXPECT_EQ(world.ViewOf(enemy).RemovedOverlays, std::vector<std::string>{"Poisoned"});
  EXPECT_EQ(world.ViewOf(enemy).Count("hit"), 3);
  // The killed enemy stays on its tile; only its view goes.
  EXPECT_EQ(ItemAt(*model, 0, 0), enemy);
}

TEST(PoisonTurn, ViewsOfThePoisonKilledGo500MsApartThenThePassWaits200) {
  AttackWorld world;
  auto model = ReadyBoard(" g g g\n");  // 10 health each
  // One turn of 10 damage kills all three in the same pass, so their views are waiting to go at
  // the same time.
  for (int column = 0; column < 3; ++column) Poison(*model, column, 0, 1);
  PoisonTurnComponent poison(*model);
  auto run = poison.Run();
  ASSERT_TRUE(world.RunUntilDone(run));
  // At 60 steps a second 500 ms is 30 frames and 200 ms is 12, which makes 3 * 30 + 12 = 102. No
  // views are registered, so the waits do not depend on them.
  EXPECT_EQ(world.FrameCount, 3 * 30 + 12);
}

TEST(PoisonTurn, AWeaponCountsDownWithoutDamageAndAnUnpoisonedStageSetsNoResult) {
  AttackWorld world;
  auto model = ReadyBoard(" R\n");
  world.Watch(*model);
  auto unit = ItemAt(*model, 0, 0);
  // Three turns become 2, then 1, and the third pass removes the overlay instead of leaving it at
  // 0.
  Arm(*model, 0, 0, 3);
  PoisonTurnComponent poison(*model);
  bool resultSet = false;
  poison.TrySetResult = [&](GameState) { resultSet = true; };
  for (int turnsLeft : {2, 1}) {
    auto run = poison.Run();
    ASSERT_TRUE(world.RunUntilDone(run));
    // Asserted before the overlay is indexed, because an overlay removed too early would leave an
    // empty list.
    ASSERT_EQ(unit->ElementOverlays().size(), 1u);
    EXPECT_EQ(dynamic_cast<level::PoisonWeaponOverlay&>(*unit->ElementOverlays()[0]).Turns,
              turnsLeft);
  }
  auto last = poison.Run();
  ASSERT_TRUE(world.RunUntilDone(last));
  EXPECT_TRUE(unit->ElementOverlays().empty());
  EXPECT_EQ(world.ViewOf(unit).RemovedOverlays, std::vector<std::string>{"PoisonWeapon"});
  EXPECT_FALSE(resultSet);
}

}  // namespace
}  // namespace battle

namespace battle::testing {
namespace {

TEST(AttackTurn, ASwipeThatMatchesKillsTheGuardianScoresAndEndsInTheWin) {
  BattleWorld world;
  auto scoring = std::make_shared<level::LevelScoringEconomy>();
  scoring->_levelScoringParams =
      level::LevelScoringParams{._unitMatchedScore = 10, ._killElementScore = 100};
  world.Economy.Records["LevelScoringEconomy"] = scoring;
  // Three strikes of 4 make 12 and kill a guardian of 10 health, while two would leave it with 2.
  // The win therefore needs the whole figure.
  world.Economy.Global->_fightingData._damageData = {
      {._name = "knight", ._color = level::ColorType::Color1, ._damage = {4}}};
  // Recording starts before the machine does, because the state sequence below is read by position
  // from the beginning.
  auto states = world.RecordStates();
  auto thief = world.Record<StartThiefEvent>();
  // The only move is the winning one: no move is left for the thief to play.
  auto level = level::testing::DrawLevel(
      "moves 1\nmission KillAllEnemies global\nboard\nR R G R\ng B G B\nend\n");
  TestMachine machine;
  machine.Start(level.get(), 1, 5);
  world.SendStart();
  world.Advance(2);
  ASSERT_EQ(states->back(), "PlayerAction");

  level::SwipeGesturedEvent swipe;
  // The green unit at column 2 of the upper row changes places with the red one to its right,
  // which lines up three reds in columns 0 to 2.
  swipe.MapIndex = {2, 1};
  swipe.Direction = {1, 0};
  world.Bus.SendEvent(swipe);
  world.Advance(4);

  const std::vector<std::string> expected{"Match", "Fall", "LevelAnalyze", "Win"};
  // Guards the iterators below, which reach up to the eighth state. The first four belong to the
  // time before the match.
  ASSERT_GE(states->size(), 8u);
  EXPECT_EQ(std::vector<std::string>(states->begin() + 4, states->begin() + 8), expected);
  EXPECT_TRUE(level->GetGeneralTile(0, 0)->Empty());  // 3 strikes of 4 on 10 health
  // The three matched units left; the refill lifted the units under them into their places.
  EXPECT_TRUE(level->GetGeneralTile(1, 0)->Empty());
  ASSERT_FALSE(level->GetGeneralTile(1, 1)->Empty());
  ASSERT_FALSE(level->GetGeneralTile(1, 2)->Empty());
  EXPECT_EQ(level->GetGeneralTile(1, 1)->CurrentItem->ColorType(), level::ColorType::Color3);
  EXPECT_EQ(level->GetGeneralTile(1, 2)->CurrentItem->ColorType(), level::ColorType::Color2);
  EXPECT_TRUE(level->GetGeneralTile(0, 1)->Empty());
  auto& data = level->TemporaryDataContainer();
  // Three matched units at 10 and one kill at 100 make 130; the units that leave the board after
  // striking do not score as kills.
  EXPECT_EQ(data.ScoreCount, 3 * 10 + 100);
  EXPECT_EQ(data.ExperienceData[level::ColorType::Color1], 3);
  EXPECT_TRUE(data.MatchForms.empty());
  // Once from the field's tidying, once more from the next level analysis.
  EXPECT_EQ(thief->size(), 2u);
  machine.UnSubscribe();
}

TEST(AttackTurn, LeavingTheLevelMidAttackEndsThePlaybackCleanly) {
  // Counted from 0.3 s after the swipe, so the battle is left 0.4, 0.8, 1.3 and 1.8 s after it, at
  // different points of the attack.
  for (const double leaveAfter : {0.1, 0.5, 1.0, 1.5}) {
    BattleWorld world;
    // With strikes this weak the guardian is not killed by the figure's plain hits, five of 1
    // against 10 health.
    world.Economy.Global->_fightingData._damageData = {
        {._name = "knight", ._color = level::ColorType::Color1, ._damage = {1}}};
    auto states = world.RecordStates();
    // A figure of five: the match attack, then a combo of two with extra units.
    auto level = level::testing::DrawLevel(
        "moves 5\nmission KillAllEnemies global\nboard\nR R G R R\ng B R B G\nend\n");
    // Held by pointer so that it can be destroyed below while the world goes on stepping frames.
    auto machine = std::make_unique<TestMachine>();
    // The task is kept so that its end can be checked after the level has been left.
    engine::Task<> running = machine->Start(level.get(), 1, 5);
    world.SendStart();
    world.Advance(2);
    ASSERT_EQ(states->back(), "PlayerAction");
    level::SwipeGesturedEvent swipe;
    swipe.MapIndex = {2, 1};
    // One cell down: the green unit at column 2 changes places with the red one below it and
    // completes the five reds of row 1.
    swipe.Direction = {0, -1};
    world.Bus.SendEvent(swipe);
    world.Advance(0.3 + leaveAfter);
    EXPECT_EQ(states->back(), "Match") << leaveAfter;
    // Leaving must end the running task by itself. The machine is destroyed only after the second
    // below, once the task has been seen to finish.
    machine->UnSubscribe();
    world.Advance(1);
    EXPECT_TRUE(running.IsDone()) << leaveAfter;
    machine.reset();
    // Further frames after the destruction would bring out anything still scheduled that refers to
    // the machine.
    world.Advance(0.5);
  }
}

}  // namespace
}  // namespace battle::testing
