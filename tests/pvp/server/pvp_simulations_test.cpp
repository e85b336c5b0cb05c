// The servers simulated on the device: the offline bot match and the scripted first-time
// matches, heard through the real messaging observer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/main_thread_dispatcher.h"
#include "engine/scheduler.h"
#include "pvp/server/bot_game.h"
#include "pvp/server/ftue_game.h"
#include "pvp/server/pvp_messaging_observer.h"

namespace pvp {
namespace {

using player_data::PVPFtueStep;

// Does nothing on purpose: the observer needs a messaging controller, but here the messages come
// from the simulated games and not from a connection.
struct IdleMessaging : net::messaging::IMessagingController {
  void Connect() override {}
  void Disconnect() override {}
  void Subscribe(std::shared_ptr<net::messaging::IMessagingSubscription>) override {}
  void Unsubscribe(const std::string&) override {}
};

/// A main loop, an observer and what it published.
struct Heard {
  // Member order matters from here on. The observer refers to the bus and the messaging stub, so
  // both are declared before it and destroyed after it.
  engine::Scheduler scheduler;
  core::EventAggregator bus;
  IdleMessaging messaging;
  // The lambda below reads this pointer at each call, so a test can build the observer first and
  // the data source, which needs the observer, second. It must be set before the observer asks for
  // the source, as the lambda dereferences it unchecked.
  IPVPGameDataSource* games = nullptr;
  PVPMessagingObserver observer{bus, messaging, [this]() -> IPVPGameDataSource& { return *games; },
                                [] { return std::string("me"); }};
  engine::Owner listening;
  std::vector<std::string> created;
  std::vector<std::string> startedBy;
  std::vector<std::string> switchedTo;
  std::vector<level::PVPGameFinishedMessagePayload> finished;

  Heard() {
    // The dispatcher is global, so it is reset both here and in the destructor to keep one test's
    // state out of the next.
    engine::EngineMainThreadDispatcher::Reset();
    engine::EngineMainThreadDispatcher::OnLoaded();
    // Creation is heard as the finished game model, not as the created message; the other three
    // are heard as payloads.
    bus.Add<level::PVPGameModel>(
        listening, std::function<void(level::PVPGameModel&)>(
                       [this](level::PVPGameModel& m) { created.push_back(m.Game.GameId); }));
    bus.Add<level::PVPGameStartedMessagePayload>(
        listening, std::function<void(level::PVPGameStartedMessagePayload&)>(
                       [this](level::PVPGameStartedMessagePayload& p) {
                         startedBy.push_back(p.GameState.CurrentTurn.ActivePlayerId);
                       }));
    bus.Add<level::PVPTurnSwitchedMessagePayload>(
        listening, std::function<void(level::PVPTurnSwitchedMessagePayload&)>(
                       [this](level::PVPTurnSwitchedMessagePayload& p) {
                         switchedTo.push_back(p.GameState.CurrentTurn.ActivePlayerId);
                       }));
    bus.Add<level::PVPGameFinishedMessagePayload>(
        listening, std::function<void(level::PVPGameFinishedMessagePayload&)>(
                       [this](level::PVPGameFinishedMessagePayload& p) { finished.push_back(p); }));
  }
  ~Heard() { engine::EngineMainThreadDispatcher::Reset(); }
  /// Steps the virtual clock until the task ends (at most a minute of it).
  template <class T>
  T Wait(const engine::Task<T>& task) {
    // 3600 steps for a minute means a sixtieth of a second each. The clock is virtual, so delays
    // in the simulated servers cost no real waiting.
    for (int step = 0; step < 3600 && !task.IsDone(); ++step) scheduler.Step();
    // Turns a task that never ends into a failed test instead of a hang.
    if (!task.IsDone()) throw std::runtime_error("the task did not end in time");
    return task.Result();
  }
  // Needed between a call on a game and a look at the recorded lists: the tests wait for the task,
  // pump, and only then check what was heard.
  void Pump() { scheduler.Pump(); }
};

// The signed-in player as the simulations see it. Color3 leads to captain 4500403 and tier 4 to
// level 4. No booster is set as equipped, which brings out the default one.
PVPLocalPlayerFacts Me() {
  PVPLocalPlayerFacts facts;
  facts.UserId = [] { return std::optional<std::string>("me"); };
  facts.EquippedCaptain = [] { return level::ColorType::Color3; };
  facts.UnitTier = [](level::ColorType) { return 4; };
  // Only the barrage can be upgraded, so "advanced-booster" in the checks below can be traced to
  // this single answer.
  facts.IsBoosterUpgradable = [](level::BoosterType type) {
    return type == level::BoosterType::BarrelBarrage;
  };
  return facts;
}

// Builds a submission holding just the two totals. The keys must be the ids the game uses for its
// players, since the outcome is decided from these scores.
PVPSubmitTurnParameters Scores(int mine, int rivals) {
  PVPSubmitTurnParameters parameters;
  parameters.TurnSubmission.TotalScores.Insert("me", mine);
  parameters.TurnSubmission.TotalScores.Insert(kBotPlayerId, rivals);
  return parameters;
}

TEST(BotGame, TheBotIsFoundAtTheFifthCheckAndACancelStartsTheCountAgain) {
  Heard heard;
  BotGamePVPGameDataSource games(heard.observer, Me());
  heard.games = &games;
  // Builds the players, so it comes before any game is created.
  games.Initialize();
  BotGamePVPMatchMakingDataSource matchmaking(games);
  const auto start = heard.Wait(matchmaking.StartMatchMaking("", false));
  EXPECT_EQ(start.MatchingStatus, MatchingStatus::PENDING);
  EXPECT_EQ(start.NextMatchCallDelayMs, 800);
  EXPECT_EQ(start.StatusCode, 200);
  ASSERT_TRUE(start.MatchmakingSessionId);
  EXPECT_EQ(start.MatchmakingSessionId->size(), 36u);
  std::vector<MatchingStatus> answers;
  // Checks one to four find nobody, the fifth finds the bot, and the sixth is pending again
  // because the count has started over.
  for (int i = 0; i < 6; ++i) {
    answers.push_back(heard.Wait(matchmaking.CheckMatchMaking("")).MatchingStatus);
  }
  EXPECT_EQ(answers,
            (std::vector<MatchingStatus>{MatchingStatus::PENDING, MatchingStatus::PENDING,
                                         MatchingStatus::PENDING, MatchingStatus::PENDING,
                                         MatchingStatus::OPPONENT_FOUND, MatchingStatus::PENDING}));
  heard.Pump();
  // A single entry: of the six checks, only the one that found the bot created a game.
  EXPECT_EQ(heard.created, std::vector<std::string>{"BotGame"});
  EXPECT_EQ(heard.observer.CurrentGameData()->Game.LevelId, "PVP_Flooded_Highlands_Bracket5");

  heard.Wait(matchmaking.StartMatchMaking("", false));
  heard.Wait(matchmaking.CheckMatchMaking(""));
  matchmaking.CancelMatchMaking();
  heard.Wait(matchmaking.CheckMatchMaking(""));
  // Despite its name the counter goes up with checks. Without the cancel, the check before it
  // would still count and the value would be higher than 1. It is a static member, so it outlives
  // the data source and is shared by all instances.
  EXPECT_EQ(BotGamePVPMatchMakingDataSource::timesStartMatchMakingWasCalled, 1);
}

TEST(BotGame, PlayersAreBuiltFromTheEquipmentAndTheBotsDraws) {
  Heard heard;
  BotGamePVPGameDataSource games(heard.observer, Me());
  games.Initialize();
  // The reference is used only before the loop below, which calls Initialize again and so sets up
  // the players anew.
  const auto& me = *games.CurrentPlayers.At("me");
  EXPECT_EQ(me.Captain().RawItem.SkuId, "4500403");
  EXPECT_EQ(me.Captain().RawItem.SkuData.Level, 4);
  EXPECT_EQ(me.Booster().RawItem.SkuId, "4500113");  // nothing equipped: the default
  EXPECT_EQ(me.Booster().Type, "basic-booster");
  EXPECT_EQ(me.Booster().MetaData.MaxPointsToFill, 6);
  EXPECT_EQ(me.SpecialBooster().RawItem.SkuId, "4500006");
  EXPECT_EQ(me.SpecialBooster().MetaData.MaxPointsToFill, 60);
  EXPECT_EQ(me.Inventory->Cats.size(), 6u);
  EXPECT_EQ(me.GetCatDamage(level::ColorType::Color6), 45);

  const std::vector<std::string> boosters = {"4500101", "4500102", "4500104",
                                             "4500111", "4500112", "4500113"};
  // The bot's equipment is drawn at random, so each round checks that the draw lies in the
  // permitted set and not that it has a given value. Twenty rounds make a stray draw likely to
  // show, not certain.
  for (int i = 0; i < 20; ++i) {
    games.Initialize();
    const auto& bot = *games.CurrentPlayers.At(kBotPlayerId);
    const std::string captain = bot.Captain().RawItem.SkuId;
    // Comparing as text works because the ids have the same number of digits.
    EXPECT_TRUE(captain >= "4500401" && captain <= "4500406") << captain;
    EXPECT_EQ(bot.Captain().RawItem.SkuData.Level, 2);
    const std::string booster = bot.Booster().RawItem.SkuId;
    EXPECT_NE(std::find(boosters.begin(), boosters.end(), booster), boosters.end());
    EXPECT_EQ(bot.Booster().Type, booster == "4500111" ? "advanced-booster" : "basic-booster");
    EXPECT_EQ(bot.Booster().RawItem.SkuData.Level, 2);
  }

  // Without a user id source, construction still succeeds and it is Initialize that throws.
  PVPLocalPlayerFacts nobody;
  BotGamePVPGameDataSource unsigned_(heard.observer, nobody);
  EXPECT_THROW(unsigned_.Initialize(), std::runtime_error);
}

TEST(BotGame, TheTenthSubmissionEndsTheMatchByTheScores) {
  // One row for each way the totals can compare. Only the loss takes something away.
  const struct {
    int mine, bots;
    level::GameOutcomeType outcome;
    bool deductions;
  } kCases[] = {
      {120, 80, level::GameOutcomeType::Win, false},
      {80, 120, level::GameOutcomeType::Loss, true},
      {100, 100, level::GameOutcomeType::Tie, false},
  };
  for (const auto& c : kCases) {
    Heard heard;
    BotGamePVPGameDataSource games(heard.observer, Me());
    heard.games = &games;
    games.Initialize();
    games.CreateOfflineGame();
    // The match starts on this call: the started message is expected after it and before any turn
    // is submitted.
    heard.Wait(games.SendGameReady("BotGame"));
    heard.Pump();
    ASSERT_EQ(heard.startedBy.size(), 1u);
    for (int turn = 0; turn < 10; ++turn) {
      heard.Wait(games.SubmitTurn("BotGame", Scores(c.mine, c.bots)));
      heard.Pump();
    }
    // Ten submissions give nine switches, because the last one ends the match instead of passing
    // the turn.
    ASSERT_EQ(heard.switchedTo.size(), 9u);
    // Who begins is left open, so the check is relative: the first switch goes to the other player
    // and the second comes back to the starter.
    EXPECT_NE(heard.switchedTo[0], heard.startedBy[0]);
    EXPECT_EQ(heard.switchedTo[1], heard.startedBy[0]);
    ASSERT_EQ(heard.finished.size(), 1u);
    EXPECT_EQ(heard.finished[0].Outcome.OutcomeType, c.outcome);
    // Rewards are present but empty even for a win; deductions, by contrast, are absent unless the
    // match is lost.
    ASSERT_TRUE(heard.finished[0].Outcome.Rewards);
    EXPECT_TRUE(heard.finished[0].Outcome.Rewards->empty());
    EXPECT_EQ(heard.finished[0].Outcome.Deductions.has_value(), c.deductions);
  }
}

TEST(BotGame, ASurrenderLosesWithTheCoinsTaken) {
  Heard heard;
  BotGamePVPGameDataSource games(heard.observer, Me());
  games.Initialize();
  games.CreateOfflineGame();
  // No turn is submitted beforehand, so the loss comes from the surrender itself and not from the
  // scores.
  heard.Wait(games.Surrender("BotGame"));
  heard.Pump();
  ASSERT_EQ(heard.finished.size(), 1u);
  EXPECT_EQ(heard.finished[0].Outcome.OutcomeType, level::GameOutcomeType::Loss);
  ASSERT_TRUE(heard.finished[0].Outcome.Deductions);
  EXPECT_EQ(heard.finished[0].Outcome.Deductions->at(0).skuId, 4500001);
  EXPECT_EQ(heard.finished[0].Outcome.Deductions->at(0).additionalData->amount, 100);
}

TEST(FTUEGame, EachScriptedMatchHasItsLevelRoundsTurnTimeAndFirstPlayer) {
  // The submissions column is the total for both players together: 4 or 6 turns until the match is
  // over.
  const struct {
    PVPFtueStep step;
    const char* gameId;
    const char* level;
    int submissions;
    int turnSeconds;
    bool rivalBegins;
    const char* rivalBooster;
  } kCases[] = {
      {PVPFtueStep::PVPMatchA, "BotGameA", "PvP_FTUE_Level1", 4, 86400, true, "4500111"},
      {PVPFtueStep::PVPMatchB, "BotGameB", "PvP_FTUE_Level2", 4, 86400, true, "4500112"},
      {PVPFtueStep::PVPMatchC, "BotGameC", "PvP_Frontline_Bracket0_FTUE", 6, 60, false, "4500101"},
  };
  for (const auto& c : kCases) {
    Heard heard;
    FTUEGamePVPGameDataSource games(heard.observer, Me(), [&] { return c.step; });
    heard.games = &games;
    games.Initialize();
    FTUEGamePVPMatchMakingDataSource matchmaking(games);
    const auto found = heard.Wait(matchmaking.StartMatchMaking("", false));
    // The very first answer already has the opponent, unlike the bot match, which needs five
    // checks.
    EXPECT_EQ(found.MatchingStatus, MatchingStatus::OPPONENT_FOUND);
    EXPECT_EQ(found.NextMatchCallDelayMs, 800);
    heard.Wait(matchmaking.CheckMatchMaking(""));  // creates the same game again
    heard.Pump();
    // Start and check each create the game, so the same id is heard twice.
    EXPECT_EQ(heard.created, (std::vector<std::string>{c.gameId, c.gameId})) << c.gameId;
    const auto model = heard.observer.CurrentGameData();
    EXPECT_EQ(model->Game.LevelId, c.level);
    EXPECT_EQ(model->Game.GameConfig.TurnDurationSec, c.turnSeconds);
    const auto& rival = *model->RemotePlayer;
    EXPECT_EQ(rival.UserId, kBotPlayerId);
    EXPECT_EQ(rival.Booster().RawItem.SkuId, c.rivalBooster);
    // The type follows the barrage's upgrade state, whatever the rival holds.
    EXPECT_EQ(rival.Booster().Type, "advanced-booster");
    EXPECT_EQ(rival.Captain().RawItem.SkuId, "4500402");
    // The scripted powers are lopsided, 1 for the rival against 10 for the local player.
    EXPECT_EQ(rival.GetCatDamage(level::ColorType::Color1), 1);
    EXPECT_EQ(model->LocalPlayer->GetCatDamage(level::ColorType::Color1), 10);
    // The local booster has an amount of 0 in the first match and 1 in the two later ones.
    EXPECT_EQ(model->LocalPlayer->Booster().MetaData.Amount,
              c.step == PVPFtueStep::PVPMatchA ? 0 : 1);

    heard.Wait(games.SendGameReady(c.gameId));
    heard.Pump();
    ASSERT_EQ(heard.startedBy.size(), 1u);
    EXPECT_EQ(heard.startedBy[0], c.rivalBegins ? kBotPlayerId : "me");
    for (int turn = 0; turn < c.submissions; ++turn) {
      // Checked before each submission, so together with the count after the loop it pins the end
      // to exactly the last one.
      EXPECT_TRUE(heard.finished.empty()) << c.gameId << " ended early";
      heard.Wait(games.SubmitTurn(c.gameId, Scores(50, 5)));
      heard.Pump();
    }
    ASSERT_EQ(heard.finished.size(), 1u) << c.gameId;
    EXPECT_EQ(heard.finished[0].GameId, c.gameId);
    EXPECT_EQ(heard.finished[0].Outcome.OutcomeType, level::GameOutcomeType::Win);
  }
}

TEST(FTUEGame, ASurrenderTellsTheLessonAndLeavesOnlyWithTheBattleScreen) {
  Heard heard;
  std::vector<std::string> calls;
  FTUESurrenderHooks hooks;
  bool screen = false;
  // The hook captures the flag by reference, so setting it later in the test changes what the data
  // source sees without building it again.
  hooks.HasBattleScreen = [&] { return screen; };
  hooks.SurrenderTriggered = [&](PVPFtueStep step) {
    calls.push_back("lesson " + std::to_string(static_cast<int>(step)));
  };
  hooks.ExitGame = [&] { calls.push_back("exit"); };
  FTUEGamePVPGameDataSource games(
      heard.observer, Me(), [] { return PVPFtueStep::PVPMatchA; }, {}, hooks);
  games.Initialize();
  heard.Wait(games.Surrender("BotGameA"));
  // With no battle screen, the surrender still completes but calls neither hook.
  EXPECT_TRUE(calls.empty());
  screen = true;
  heard.Wait(games.Surrender("BotGameA"));
  heard.Pump();
  // The order matters: the lesson is told first and the exit follows. 201 is the numeric value of
  // the PVPMatchA step.
  EXPECT_EQ(calls, (std::vector<std::string>{"lesson 201", "exit"}));
  EXPECT_TRUE(heard.finished.empty());  // no game-finished message for a surrender

  // A match begun after a surrender mid-round still takes two submissions for its first round.
  games.Initialize();
  games.CreateFTUEGame();
  heard.Wait(games.SubmitTurn("BotGameA", Scores(1, 0)));
  heard.Pump();
  // One submission is only half a round, so the round must still be the first.
  EXPECT_EQ(games.CurrentGameState.CurrentRound, 1);
}

}  // namespace
}  // namespace pvp
