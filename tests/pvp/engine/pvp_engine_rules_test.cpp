/*
 * Checks match rules by their visible effects: which data source is chosen, what a finished match
 * pays, how gauges, automatic play and scores react, and what reaches the client log. Tests of a
 * running match build a PVPClient, start a held match and advance its world, then send events on
 * the world's bus. Results are read from recorders, the level's player models or a telemetry
 * double. Recorders are attached before the events they are to catch, and a telemetry is installed
 * before the client that writes to it is built. The settings switches are global state, so they
 * outlive the test that sets them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/attacks/attack_events.h"
#include "battle/boosters/booster_events.h"
#include "battle/loop/battle_events.h"
#include "battle/loop/battle_services.h"
#include "battle/moves/move_events.h"
#include "level/elements/element_events.h"
#include "pvp/engine/pvp_events.h"
#include "pvp/engine/pvp_game_end_component.h"
#include "pvp/engine/pvp_gauge_components.h"
#include "pvp/engine/pvp_match_fixture.h"
#include "pvp/engine/pvp_replay_components.h"

namespace pvp::testing {
namespace {

constexpr std::string_view kLevel = "PvpLevel2";
constexpr int32_t kSeed = 99;

// Rows with two switches set pin the precedence: offline with A gives Offline, and A with B gives
// FTUEMatchA. With nothing set the choice falls through to Online, the one row that is not a bot
// game.
TEST(PVPGameSettings, TheFirstSetSwitchChoosesTheBackEnd) {
  struct Case {
    bool offline, a, b, c;
    PVPGameType type;
    bool isBot;
  };
  const Case kCases[] = {
      {false, false, false, false, PVPGameType::Online, false},
      {true, true, false, false, PVPGameType::Offline, true},
      {false, true, true, false, PVPGameType::FTUEMatchA, true},
      {false, false, true, false, PVPGameType::FTUEMatchB, true},
      {false, false, false, true, PVPGameType::FTUEMatchC, true},
  };
  // Three separate fakes let a plain pointer comparison tell which source was chosen.
  FakeGameDataSource online, bot, firstTime;
  PVPGameSettingsController controller({nullptr, &online}, {nullptr, &bot}, {nullptr, &firstTime});
  for (const Case& c : kCases) {
    // Each row writes all four switches, so nothing carries over from the row before.
    PVPConstants::CheatIsOfflineGameActive = c.offline;
    PVPConstants::IsFTUEMatchA = c.a;
    PVPConstants::IsFTUEMatchB = c.b;
    PVPConstants::IsFTUEMatchC = c.c;
    EXPECT_EQ(PVPGameSettingsController::GetPVPGameType(), c.type);
    controller.InitializeGameSettings();
    EXPECT_EQ(controller.Settings()->IsBotGame, c.isBot);
  }
  // The last row leaves C set. Clearing it changes nothing by itself: the settings keep the
  // first-time source until InitializeGameSettings chooses again.
  PVPConstants::IsFTUEMatchC = false;
  EXPECT_EQ(controller.Settings()->PVPGameDataSource, &firstTime);
  controller.InitializeGameSettings();
  EXPECT_EQ(controller.Settings()->PVPGameDataSource, &online);
  // Two rounds chose the online source: the first row and the call just above.
  EXPECT_EQ(online.Initializations, 2);  // every choice initialises the chosen source again
  // A value outside the enum still yields a settings object, but one with no data source, so
  // callers can't take that pointer for granted.
  EXPECT_EQ(controller.SetupPVPGame(static_cast<PVPGameType>(9))->PVPGameDataSource, nullptr);
}

// Without an amount the record keeps its id and skuData stays as default-constructed, which gives
// the tests a listed reward that carries no figure.
level::SkuData Reward(int skuId, std::optional<double> amount) {
  level::SkuData record;
  record.skuId = skuId;
  if (amount) record.skuData = level::SkuAdditionalData{.amount = *amount};
  return record;
}

// The outcome type picks the list to read and the entity type picks the record in it. Fractions
// are cut off, not rounded: 12.9 coins count as 12. Of two records with the same id the first
// counts, so the medals are 7, neither 8 nor 1.
TEST(PVPGameEnd, AmountsComeFromTheRewardsOrOnALossFromTheDeductions) {
  level::PVPGameFinishedMessagePayload payload;
  payload.Outcome.OutcomeType = level::GameOutcomeType::Win;
  payload.Outcome.Rewards =
      std::vector{Reward(4500001, 12.9), Reward(4500009, 7), Reward(4500009, 1)};
  payload.Outcome.Deductions = std::vector{Reward(4500009, 3)};
  using level::RewardDataEntityTypes;
  EXPECT_EQ(PVPGameEndComponent::RetrieveAmountsFromMessage(payload, RewardDataEntityTypes::Coin),
            12);
  EXPECT_EQ(PVPGameEndComponent::RetrieveAmountsFromMessage(payload, RewardDataEntityTypes::Medal),
            7);
  // Only the outcome changes; both lists stay filled. The medals now come from the deductions (3),
  // and the coins drop to 0 because the deductions list none, although the rewards still do.
  payload.Outcome.OutcomeType = level::GameOutcomeType::Loss;
  EXPECT_EQ(PVPGameEndComponent::RetrieveAmountsFromMessage(payload, RewardDataEntityTypes::Medal),
            3);
  EXPECT_EQ(PVPGameEndComponent::RetrieveAmountsFromMessage(payload, RewardDataEntityTypes::Coin),
            0);
  // A record without an amount, and below it a missing list, both read as 0 instead of failing.
  payload.Outcome.Deductions = std::vector{Reward(4500009, std::nullopt)};
  EXPECT_EQ(PVPGameEndComponent::RetrieveAmountsFromMessage(payload, RewardDataEntityTypes::Medal),
            0);
  payload.Outcome.Deductions.reset();
  EXPECT_EQ(PVPGameEndComponent::RetrieveAmountsFromMessage(payload, RewardDataEntityTypes::Medal),
            0);
}

// Every row sends the same rewards (12 and 7) and the same deduction (3), so differences in the
// record come only from the outcome, the win type and the first-time flag. A loss shows 0 gold
// because the deductions hold no coin record, and its medal figure is the 3 deducted, given as a
// positive number.
TEST(PVPGameEnd, TheServersOutcomeBecomesTheEndRecordAndTheMatchLeaves) {
  struct Case {
    level::GameOutcomeType outcome;
    level::WinType winType;
    bool firstTime;
    int stars, gold;
    bool win;
  };
  const Case kCases[] = {
      {level::GameOutcomeType::Tie, level::WinType::Regular, false, 1, 12, false},
      {level::GameOutcomeType::Win, level::WinType::Glorious, false, 3, 12, true},
      {level::GameOutcomeType::Loss, level::WinType::Impressive, false, 1, 0, false},
      // Right after a scripted match: fixed stars and gold for a win or a tie, which the result
      // screen pays; a loss pays nothing and shows the server's figures. The medals are always
      // the server's.
      {level::GameOutcomeType::Win, level::WinType::Regular, true, 3, 50, true},
      {level::GameOutcomeType::Tie, level::WinType::Regular, true, 3, 50, false},
      {level::GameOutcomeType::Loss, level::WinType::Regular, true, 0, 0, false},
  };
  for (const Case& c : kCases) {
    PVPClient client("me", kLevel, kSeed);
    client.FirstTime.OverrideStats = c.firstTime;
    auto ended = client.World.Record<battle::GameEnded>();
    client.StartHeldMatch();
    client.World.Advance(1);
    level::PVPGameFinishedMessagePayload finished;
    finished.GameId = "game-1";
    finished.Outcome.OutcomeType = c.outcome;
    finished.Outcome.WinType = c.winType;
    finished.Outcome.Rewards = std::vector{Reward(4500001, 12), Reward(4500009, 7)};
    finished.Outcome.Deductions = std::vector{Reward(4500009, 3)};
    client.World.Bus.SendEvent(finished);
    client.World.Advance(3);
    // Exactly one end record may appear, and the exit count below holds the match to leaving once.
    ASSERT_EQ(ended->size(), 1u);
    EXPECT_EQ(ended->front().StarsCount, c.stars);
    EXPECT_EQ(ended->front().GoldCount, c.gold);
    EXPECT_EQ(ended->front().MedalCount, c.outcome == level::GameOutcomeType::Loss ? 3 : 7);
    EXPECT_EQ(ended->front().Win, c.win);
    EXPECT_EQ(ended->front().LevelId, client.Level->LevelId);
    EXPECT_EQ(client.Hud.Exits, 1);
  }
}

// The refusal is set before Start because the ready call is part of starting up. No finished
// message is sent here: the match ends itself, and nothing may have been submitted by then.
TEST(PVPGameEnd, ARefusedReadyEndsTheMatchAsCancelledWithNothingWon) {
  PVPClient client("me", kLevel, kSeed);
  client.Data.ReadyStatus = 409;
  auto ended = client.World.Record<battle::GameEnded>();
  client.Start();
  client.World.Advance(2);
  ASSERT_EQ(ended->size(), 1u);
  EXPECT_EQ(ended->front().OutcomeType, battle::GameOutcomeType::Cancel);
  EXPECT_EQ(ended->front().StarsCount, 0);
  EXPECT_EQ(ended->front().GoldCount, 0);
  EXPECT_FALSE(ended->front().Win);
  EXPECT_EQ(client.Hud.Exits, 1);
  EXPECT_TRUE(client.Data.Submissions.empty());
}

// Firing only marks the gauge; the drain waits for the PlayerAction state. Draining at once would
// fail the IsFull check made after Match and Fall.
TEST(PVPGauges, AFiredGaugeStaysFullUntilThePlayersNextTurnThenDrainsOnce) {
  PVPClient client("me", kLevel, kSeed);
  client.StartHeldMatch();
  client.World.Advance(1);
  auto changes = client.World.Record<PVPGaugeChangedEvent>();
  level::PVPAbstractGaugeModel& bomb = *client.Level->LocalPlayerModel().ColorBombGaugeModel;
  bomb.UpdatePts(bomb.MaxPts());

  // Another booster's use comes first, to show that it neither drains this gauge nor uses up its
  // pending drain.
  battle::BoosterUsedEvent other;
  other.BoosterUsed = level::BoosterType::LeaderGang;
  client.World.Bus.SendEvent(other);
  battle::BoosterUsedEvent used;
  used.BoosterUsed = level::BoosterType::ColorBomb;
  client.World.Bus.SendEvent(used);
  for (battle::GameState state : {battle::GameState::Match, battle::GameState::Fall}) {
    battle::GameStateChangedEvent change;
    change.State = state;
    client.World.Bus.SendEvent(change);
  }
  EXPECT_TRUE(bomb.IsFull());
  battle::GameStateChangedEvent back;
  back.State = battle::GameState::PlayerAction;
  client.World.Bus.SendEvent(back);
  // The second return to PlayerAction finds nothing left to drain, so it must not announce another
  // one.
  client.World.Bus.SendEvent(back);
  EXPECT_EQ(bomb.CurrentPts(), 0);
  // The filter looks at the action alone, so a drain announced for any other gauge would also
  // break the count of one.
  const auto drained = std::count_if(changes->begin(), changes->end(), [](const auto& e) {
    return e.Action == PVPGaugeChangedEvent::ActionType::Drained;
  });
  EXPECT_EQ(drained, 1);
}

// Both conditions are needed to hold the gauge still: either one alone still gives 4 points for
// the same figure.
TEST(PVPGauges, TheBoosterGaugeStandsStillOnlyInAFirstScriptedMatchPlayedHere) {
  struct Case {
    bool inMatchA, playedHere;
    int points;
  };
  // Against a real rival the gauge fills whatever step the save holds: both boards must agree.
  const Case kCases[] = {{false, false, 4}, {true, false, 4}, {false, true, 4}, {true, true, 0}};
  for (const Case& c : kCases) {
    PVPClient client("me", kLevel, kSeed);
    client.StartHeldMatch();
    client.World.Advance(1);
    // Both flags are set after the match has started and before Run, so the gauge has to look them
    // up when it counts points.
    client.FirstTime.InMatchA = c.inMatchA;
    client.Settings.Settings()->IsBotGame = c.playedHere;
    PVPBoosterGaugeComponent gauge(*client.Level, client.Machine);
    level::PVPPlayerModel& me = client.Level->LocalPlayerModel();
    level::MatchForm figure;
    // Three null tiles suffice: the figure's size and its captain colour earn the points, and the
    // tiles themselves must not be dereferenced on this path.
    figure.AllTiles.assign(3, nullptr);
    figure.Color = me.CaptainColor;
    me.TemporaryDataContainer.MatchForms = {figure};
    client.Machine.IsManualMatch = true;
    (void)gauge.Run();
    EXPECT_EQ(me.BoosterGaugeModel->CurrentPts(), c.points) << c.inMatchA << c.playedHere;
    me.TemporaryDataContainer.MatchForms.clear();
    // The gauge is a local built on top of the client, so its subscriptions are ended before it
    // goes out of scope.
    gauge.UnSubscribe();
  }
}

// Being freed is not enough: the event is the same in both rounds, and only the bot match may
// start playing.
TEST(PVPAutoPlay, ALessonFreeingTheBotStartsItWhoseverTurnItIsOnlyInABotMatch) {
  for (const bool botMatch : {false, true}) {
    PVPClient client("me", kLevel, kSeed);
    client.Settings.Settings()->IsBotGame = botMatch;
    client.StartHeldMatch();
    client.World.Advance(1);
    auto blocks = client.World.Record<battle::InputBlockerEvent>();
    PVPAutoPlayComponent autoplay(client.Machine, *client.Level);
    PVPTimerPausedEvent freed;
    freed.IsAutoplayPaused = false;
    client.World.Bus.SendEvent(freed);
    // The player's own turn, yet a freed bot plays, and the player's input is blocked.
    EXPECT_EQ(autoplay.IsAutoPlaying(), botMatch);
    EXPECT_EQ(!blocks->empty(), botMatch);
    // Outside a bot match the list is empty and this holds trivially; in a bot match it rules out
    // any event that unblocks input.
    EXPECT_TRUE(
        std::all_of(blocks->begin(), blocks->end(), [](const auto& b) { return b.IsBlocked; }));
    PVPTimerPausedEvent held;
    held.IsAutoplayPaused = true;
    client.World.Bus.SendEvent(held);
    EXPECT_FALSE(autoplay.IsAutoPlaying());
    autoplay.UnSubscribe();
  }
}

/// The client log lines the match writes.
class ScoreLogTelemetry : public battle::IBattleTelemetry {
 public:
  void TurnEnds() override {}
  void TurnStarts() override {}
  void StartLevel(int, const std::string&, int, const std::vector<int>&,
                  level::LevelModel&) override {}
  // Keeps only the score component's lines, so the indices and counts checked in the test aren't
  // shifted by other log writers.
  void AddClientLog(const std::string& context, const std::string& text) override {
    if (context == "PVPCalcScoreComponent.ResolveAction") lines.push_back(text);
  }
  void CountMatchedFigure(bool) override {}
  std::vector<std::string> lines;
};

// The total of 60 is two listed enemy Guardians at 25 each plus 10 for the ice shaper. The
// Guardian that is no enemy and the unlisted Healer add nothing and announce nothing, which is why
// five kills lead to three announcements.
TEST(PVPScore, KillsOfListedEnemiesScoreForThePlayerWhoseTurnItIs) {
  ScoreLogTelemetry telemetry;
  // The telemetry is declared before the scope that points to it, so it outlives the scope and the
  // client.
  battle::BattleServicesScope services({.Telemetry = &telemetry});
  PVPClient client("me", kLevel, kSeed);
  client.StartHeldMatch();
  client.World.Advance(1);
  auto announced = client.World.Record<PVPScoreCountChanged>();
  const auto kill = [&](level::ElementType type, bool enemy) {
    level::KillElementEvent event;
    event.Type = type;
    event.IsEnemy = enemy;
    client.World.Bus.SendEvent(event);
  };
  // The simulated matches' tables spell the ice shaper "ShielderIceShaper", its kind is named
  // "ShielderIceshaper".
  client.Game->Game.GameConfig.EnemyTypePointsTable.Insert("ShielderIceShaper", 10);
  kill(level::ElementType::Guardian, true);  // the table says "GUARDIAN": case does not matter
  kill(level::ElementType::Guardian, true);
  kill(level::ElementType::Guardian, false);
  kill(level::ElementType::Healer, true);  // not in the table
  kill(level::ElementType::ShielderIceshaper, true);
  // A reference into the live model, so it shows the score the kills have just written.
  int& score = client.Level->LocalPlayerModel().TemporaryDataContainer.ScoreCount;
  EXPECT_EQ(score, 60);  // at once
  EXPECT_TRUE(announced->empty());
  client.World.Advance(1);
  ASSERT_EQ(announced->size(), 3u);  // 800 ms later, each with the full total
  EXPECT_EQ(announced->back().ScoreCount, 60);
  EXPECT_EQ(client.Level->RemotePlayerModel().TemporaryDataContainer.ScoreCount, 0);

  // Every event it follows goes to the client log as one line of JSON, scoring or not.
  level::ElementHitEvent hit;
  hit.HitCount = 2;
  client.World.Bus.SendEvent(hit);
  // Five kills and one hit make six lines; the hit is the last, at index 5.
  ASSERT_EQ(telemetry.lines.size(), 6u);
  EXPECT_EQ(telemetry.lines[0],
            R"({"EventDataType":"KillElementEvent","IsLocalEvent":true,"SequentialId":0,)"
            R"("Type":"Guardian","IsEnemy":true,"ScoreCount":1,"Target":null})");
  EXPECT_EQ(telemetry.lines[5],
            R"({"EventDataType":"ElementHitEvent","IsLocalEvent":true,"SequentialId":0,)"
            R"("HitCount":2})");
}

/// The turn machine's client log lines, by handler.
class TurnLogTelemetry : public ScoreLogTelemetry {
 public:
  // Replaces the score filter with a prefix match and keeps the context in front of the text, so
  // each expected line also names the handler that wrote it.
  void AddClientLog(const std::string& context, const std::string& text) override {
    if (context.starts_with("PvPTurnAndRoundComponent.On")) lines.push_back(context + " " + text);
  }
};

TEST(PVPTurnLog, EachHandlerWritesItsWholeEventAsJson) {
  TurnLogTelemetry telemetry;
  battle::BattleServicesScope services({.Telemetry = &telemetry});
  PVPClient client("me", kLevel, kSeed);
  client.StartHeldMatch();
  client.World.Advance(1);
  // Drops whatever starting the match has logged, so the comparison below sees only the four
  // events sent here.
  telemetry.lines.clear();
  battle::PlayerSwipedEvent swiped;
  swiped.CatColor = level::ColorType::Color2;
  swiped.CatsMatched = 2;
  client.World.Bus.SendEvent(swiped);
  battle::UnitMatchedEventData matched;
  matched.Count = 3;
  client.World.Bus.SendEvent(matched);
  PVPTimerPausedEvent paused;
  paused.IsCurrentPlayerTimerPaused = true;
  client.World.Bus.SendEvent(paused);
  paused.IsCurrentPlayerTimerPaused = false;
  client.World.Bus.SendEvent(paused);
  const std::string base = R"("IsLocalEvent":true,"SequentialId":0,)";
  // Comparing the whole vector pins the order and the exact text, and also that no handler writes
  // an extra line.
  EXPECT_EQ(telemetry.lines,
            (std::vector<std::string>{
                "PvPTurnAndRoundComponent.OnManualMatched "
                R"({"EventDataType":"PlayerSwipedEvent",)" +
                    base + R"("CatColor":"Color2","CatsMatched":2})",
                "PvPTurnAndRoundComponent.OnUnitMatched "
                R"({"EventDataType":"UnitMatchedEventData",)" +
                    base + R"("Count":3,"UnitType":"Unknown","CenterTile":null})",
                "PvPTurnAndRoundComponent.OnTimerPausedEventTriggered "
                R"({"EventDataType":"PVPTimerPausedEvent",)" +
                    base + R"("IsAutoplayPaused":false,"IsCurrentPlayerTimerPaused":true})",
                "PvPTurnAndRoundComponent.OnTimerPausedEventTriggered "
                R"({"EventDataType":"PVPTimerPausedEvent",)" +
                    base + R"("IsAutoplayPaused":false,"IsCurrentPlayerTimerPaused":false})",
            }));
}

}  // namespace
}  // namespace pvp::testing

namespace pvp::testing {
namespace {

// After UnSubscribe, two more advances of the world must bring no new state. The count is taken
// after the call, so the check concerns only what would still run later.
TEST(PVPMachine, ARunningMatchEndsAtTheTearDown) {
  PVPClient client("me", "PvpLevel2", 5);
  auto states = client.World.RecordStates();
  client.StartHeldMatch();
  client.World.Advance(1);
  ASSERT_FALSE(states->empty());
  client.Machine.UnSubscribe();
  const size_t seen = states->size();
  client.World.Advance(2);
  EXPECT_EQ(states->size(), seen);
  EXPECT_FALSE(client.Machine.TurnTimer);  // and the tick loop with it
}

}  // namespace
}  // namespace pvp::testing
