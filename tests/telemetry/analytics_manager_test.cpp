/*
 * Checks which events the analytics manager records, with what parameters and in what order, by
 * reading its handler's queue and the list of events sent to the attribution SDK. No network is
 * reported as reachable, so the records stay in the queue. Start() makes a manager on the
 * fixture's state, and a second Start() in a test plays the next run, which finds what the earlier
 * one kept: a pending session end, a level quit, a GDPR record, milestones already sent. The tests
 * move two clocks by hand, utcNowMs in milliseconds and realtime in seconds, and some checks
 * depend on moving one without the other.
 */
#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/json.h"
#include "level/model/level_model.h"
#include "platform/attribution_sdk.h"
#include "telemetry/analytics/action_phase_data.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/event_stream.h"
#include "telemetry/analytics/permanent_data.h"
#include "telemetry/telemetry_fixture.h"

namespace telemetry {
namespace {

// In milliseconds, for utcNowMs. realtime counts seconds, so 35 minutes are 35 * kMinute on the
// one and 35 * 60 on the other.
constexpr std::int64_t kMinute = 60'000;

/// A manager whose event stream goes nowhere: the tests read its queue.
class AnalyticsManagerTest : public ::testing::Test, public testing::TelemetryTest {
 protected:
  AnalyticsManagerTest() {
    ManagedHandlerVertica::SetReachabilitySource(
        [] { return platform::NetworkReachability::NotReachable; });
    // The SDK's list is static and would bring an earlier test's events into Attribution().
    platform::AttributionSdk::ClearSentEvents();
  }
  ~AnalyticsManagerTest() override { ManagedHandlerVertica::SetReachabilitySource({}); }

  // Each call returns a new, initialised manager on the same state; whatever it knows of an
  // earlier one comes from kept data.
  std::unique_ptr<AnalyticsManager> Start() {
    auto manager =
        std::make_unique<AnalyticsManager>(state, AnalyticsSettings{"http://127.0.0.1:9/"});
    manager->Initialize();
    return manager;
  }
  // Keeps the queue's order, which the tests on sequence rely on.
  static std::vector<std::string> Names(AnalyticsManager& manager) {
    std::vector<std::string> names;
    for (const auto& record : manager.Handler()->Handler().EventLogs()) {
      names.push_back((*record)["EventName"].get<std::string>());
    }
    return names;
  }
  // Returns copies, so a record taken early stays as it was while the queue grows. If none
  // matches, the list is empty and .at(0) throws, which fails the test.
  static std::vector<engine::json::Value> Events(AnalyticsManager& manager,
                                                 const std::string& name) {
    std::vector<engine::json::Value> found;
    for (const auto& record : manager.Handler()->Handler().EventLogs()) {
      if ((*record)["EventName"] == name) found.push_back(*record);
    }
    return found;
  }
  // Covers all managers of the test, because the SDK's list is not cleared between two runs.
  static std::vector<std::string> Attribution() {
    std::vector<std::string> names;
    for (const auto& event : platform::AttributionSdk::SentEvents()) names.push_back(event.Name);
    return names;
  }
  // Everything but the level id is fixed; the two LeaderGang boosters come back as BoosterChoosed
  // in Level_Start.
  void StartLevel(AnalyticsManager& manager, int levelId) {
    manager.StartLevel(levelId, "3", 20, {{level::BoosterType::LeaderGang, 2}}, model);
  }

  // A member of the fixture, so it outlives the managers that the tests create in their bodies.
  level::LevelModel model;
};

TEST_F(AnalyticsManagerTest, InitialisesOnceAndReplaysEarlyCallsAfterAppInit) {
  // Built without Start(), which would initialise it before the early calls could be made.
  AnalyticsManager manager(state, {});
  // Put into the waiting list by hand, ahead of the login, so it must also be replayed ahead of
  // it.
  manager.AnalyticCashActions().push_back([&] { manager.AddNotificationReceived("7"); });
  manager.AddLoginSuccess();  // too early: recorded at initialisation, not lost
  manager.Initialize();
  // The second call must add nothing: a repeat would show below as another App_Init or a second
  // replay.
  manager.Initialize();
  EXPECT_EQ(Names(manager),
            (std::vector<std::string>{"App_Init", "Notification_Received", "LoginSuccess"}));
  EXPECT_TRUE(manager.AnalyticCashActions().empty());
}

TEST_F(AnalyticsManagerTest, EveryRecordCarriesTheHeaderTheDefaultsAndTheDynamicParameters) {
  auto manager = Start();
  const auto first = Events(*manager, "App_Init").at(0);
  // 27 fields: 6 of the header, 12 defaults and 9 dynamic parameters. A parameter added to every
  // record changes this sum.
  EXPECT_EQ(first.size(), 6u + 12u + 9u);
  EXPECT_EQ(first["event_category"], "accelerator");
  EXPECT_EQ(first["GameEvent"], (engine::json::Value{{"Source", "GameEvent"}}));
  EXPECT_EQ(first["IsDevBuild"], "false");
  EXPECT_EQ(first["UnitUpgrade"].size(), 6u);
  EXPECT_EQ(first["UnitUpgrade"][0]["Color"], "Blue");
  EXPECT_EQ(first["UnitUpgrade"][0]["Source"], "UnitUpgrade");
  // The length of a GUID in text: 32 hex digits and 4 hyphens.
  EXPECT_EQ(first["guid"].get<std::string>().size(), 36u);

  manager->AddDynamicDataToAllEvents(engine::json::Json(engine::json::Value{{"KivUserId", "1"}}));
  // The second call merges with the first: KivUserId goes from 1 to 2 and KivSessionId is added.
  manager->AddDynamicDataToAllEvents(
      engine::json::Json(engine::json::Value{{"KivUserId", "2"}, {"KivSessionId", "s"}}));
  manager->AddLoginSuccess();
  const auto login = Events(*manager, "LoginSuccess").at(0);
  EXPECT_EQ(login["KivUserId"], "2");
  EXPECT_EQ(login["KivSessionId"], "s");
  // The number rises by one with each record, so no other event may be recorded between these two.
  EXPECT_EQ(login["EventNumber"].get<int>(), first["EventNumber"].get<int>() + 1);
  EXPECT_EQ(login["SessionNumber"], first["SessionNumber"]);
}

TEST_F(AnalyticsManagerTest, ASessionSurvivesThirtyMinutesInTheBackground) {
  auto manager = Start();
  // True stands for gaining the focus, false for losing it.
  manager->CheckAnalyticsSession(true);
  // A reference to the live data, so the later checks see each change without fetching it again.
  auto& data = manager->PermanentDataFacade().VerticaData();
  ASSERT_EQ(data.SessionNumber(), 1);

  // Leave at 12:00, back at 12:10, leave at 12:20: one session, the end replaced.
  manager->CheckAnalyticsSession(false);
  utcNowMs += 10 * kMinute;
  manager->CheckAnalyticsSession(true);
  utcNowMs += 10 * kMinute;
  manager->CheckAnalyticsSession(false);
  EXPECT_EQ(data.SessionNumber(), 1);
  // The end is only cached when the focus is lost. Sending it at once would cut the session at
  // every short break.
  EXPECT_TRUE(Events(*manager, "Session_End").empty());

  // Back after 31 minutes: the old end is sent and a new session begins.
  utcNowMs += 31 * kMinute;
  // The wall clock moved 31 minutes but this one 5 seconds, so the new session shows that the
  // break is measured on the wall clock.
  realtime += 5;
  manager->CheckAnalyticsSession(true);
  EXPECT_EQ(data.SessionNumber(), 2);
  EXPECT_EQ(Events(*manager, "Session_End").size(), 1u);
  ASSERT_NE(data.InfoAboutSessionStart, nullptr);
  EXPECT_EQ((*data.InfoAboutSessionStart)["SessionNumber"], 2);

  // Played on for 35 minutes: leaving sends that end, starts a session and caches its end at 0 s.
  utcNowMs += 35 * kMinute;
  realtime += 35 * 60;
  manager->CheckAnalyticsSession(false);
  manager->CheckAnalyticsSession(true);  // within 30 minutes: the same session
  utcNowMs += 40 * kMinute;
  manager->CheckAnalyticsSession(false);
  EXPECT_EQ(data.SessionNumber(), 3);
  ASSERT_NE(data.InfoAboutSessionEnd, nullptr);
  // The duration is kept as text, so the number 0 would not compare equal.
  EXPECT_EQ((*data.InfoAboutSessionEnd)["SessionDuration"], "0");
}

// A soft relaunch disposes the manager and builds the next: the new one sends the old one's end
// and carries the session on, so that the next loss of focus ends it again.
TEST_F(AnalyticsManagerTest, ARelaunchCarriesTheSessionOn) {
  auto old = Start();
  old->StartAnalyticsSession();
  // Disposal leaves the session's end in the kept data, and the next manager sends it.
  old->Dispose();
  auto manager = Start();
  manager->ContinueAnalyticsSession();
  auto& data = manager->PermanentDataFacade().VerticaData();
  EXPECT_EQ(data.SessionNumber(), 1);
  EXPECT_EQ(Events(*manager, "Session_End").size(), 1u);
  // Once sent, the end leaves the cache, or a later start would send it again.
  EXPECT_EQ(data.InfoAboutSessionEnd, nullptr);
  // A fresh end can be cached only if the new manager took the session over; the number stays 1
  // because no new session began.
  manager->EndAnalyticsSession();
  EXPECT_NE(data.InfoAboutSessionEnd, nullptr);
  EXPECT_EQ(data.SessionNumber(), 1);
}

TEST_F(AnalyticsManagerTest, AColdStartAfterAKillSendsTheQuitAndTheEndFirst) {
  {
    auto manager = Start();
    manager->CheckAnalyticsSession(true);
    // Starting a level stores a quit record in advance, so it is there even if the game never gets
    // to report the quit.
    StartLevel(*manager, 1005);
    // Caches the session's end. Together with the stored quit, this is all that the next run has
    // to go by.
    manager->CheckAnalyticsSession(false);
    // Killed: no disposal.
    manager->Handler()->Handler().WaitForSave();
  }
  // Longer than the 30 minutes a session survives, so the next focus starts session 2.
  utcNowMs += 60 * kMinute;
  auto manager = Start();
  const auto names = Names(*manager);
  const auto quit = std::find(names.begin(), names.end(), "Level_Quit");
  const auto end = std::find(names.begin(), names.end(), "Session_End");
  // Both must be found before their positions are compared; a missing event would otherwise count
  // as standing last.
  ASSERT_NE(quit, names.end());
  ASSERT_NE(end, names.end());
  // The quit belongs to the session, so it has to go out before the session's end.
  EXPECT_LT(quit, end);
  EXPECT_EQ(Events(*manager, "Level_Quit").at(0)["LevelNumber"], 1005);
  EXPECT_EQ(manager->PermanentDataFacade().VerticaData().InfoAboutQuit, nullptr);
  manager->CheckAnalyticsSession(true);
  EXPECT_EQ(manager->PermanentDataFacade().VerticaData().SessionNumber(), 2);
}

TEST_F(AnalyticsManagerTest, LevelEventsCarryTheAttemptAndTheTurnGroups) {
  auto manager = Start();
  StartLevel(*manager, 1005);
  // The same level again: attempts are counted by level id, so this is attempt 2, and .at(1) below
  // picks its event.
  StartLevel(*manager, 1005);
  EXPECT_EQ(manager->PermanentDataFacade().VerticaData().LevelsAttempts().at(1005), 2);
  const auto start = Events(*manager, "Level_Start").at(1);
  EXPECT_EQ(start["Attempt"], 2);
  EXPECT_EQ(start["IsLevelReplayed"], "True");
  EXPECT_EQ(start["BoosterChoosed"], (engine::json::Value{{"LeaderGang", 2}}));
  // The counterpart of the last check: the quit record waits while the level runs, and the win
  // removes it.
  EXPECT_NE(manager->PermanentDataFacade().VerticaData().InfoAboutQuit, nullptr);

  ActionPhaseAnalyticsData& counters = manager->ActionPhaseAnalytics();
  for (int turn = 0; turn < 2; ++turn) {
    // A turn is closed by the TurnEnds before the next TurnStarts. The first call finds no turn of
    // this level yet, and the one after the loop closes the second swipe.
    counters.TurnEnds();
    counters.TurnStarts();
    counters.OnSwipeEvent(3);
    counters.AddDamage(10);
    counters.AddHit();
  }
  counters.TurnEnds();
  counters.TurnStarts();
  // Booster id -1 is reported as ColorBomb.
  counters.OnBoosterUsedEvent(-1, "Standard_Blue");
  counters.AddDamage(7);
  // The booster's turn has had no TurnEnds, yet its group is among the records, so this call takes
  // in the open turn as well.
  manager->Event_GameAction_Total(true);
  manager->AddLevelWonEvent({1005, "1-5", 900, 40, 3});

  const auto groups = Events(*manager, "GameAction_Total");
  // Turns with the same action share a group: two swipes of 3 with 10 damage each give a count of
  // 2, a total of 20 and an average of 10. The booster's turn forms the second group.
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0]["ActionType"], "Swipe-3");
  EXPECT_EQ(groups[0]["TotalCount"], 2);
  EXPECT_EQ(groups[0]["TotalDamage"], 20);
  EXPECT_EQ(groups[0]["AverageDamage"], 10);
  EXPECT_EQ(groups[1]["ActionType"], "Booster-ColorBomb");
  EXPECT_EQ(groups[1]["TargetType"], "Standard_Blue");
  EXPECT_EQ(groups[1]["Attempt"], 2);
  const auto won = Events(*manager, "Level_Won").at(0);
  // With no experience to report, the field is an empty object and neither null nor left out.
  EXPECT_EQ(won["XPGained"], engine::json::Value::object());
  EXPECT_EQ(won["LevelScore"], 900);
  EXPECT_EQ(manager->PermanentDataFacade().VerticaData().InfoAboutQuit, nullptr);
}

TEST_F(AnalyticsManagerTest, LoadingStepsRoundTheirTimeHalfToEven) {
  auto manager = Start();
  const struct {
    double at;
    double expected;
  } kCases[] = {{12.345, 12.34}, {12.355, 12.36}, {12.346, 12.35}};
  // In hundredths, 1234.5 is a tie and goes to the even 1234, and 1235.5 goes to the even 1236,
  // while 1234.6 is no tie and becomes 1235. Rounding ties up would give 12.35 for the first case.
  for (const auto& c : kCases) {
    realtime = c.at;
    manager->AddLoadingFunnelEvent(LoadingFunnelState::ShowMapStage, false);
    // The queue still holds the earlier cases, so the newest record is the one to read.
    EXPECT_DOUBLE_EQ(Events(*manager, "Game_Load").back()["EventTimeSinceStartup"].get<double>(),
                     c.expected);
  }
  EXPECT_EQ(Events(*manager, "Game_Load").back()["LoadType"], "ShowMapStage");
}

TEST_F(AnalyticsManagerTest, OnlyWatchedVideosCountForAttribution) {
  auto manager = Start();
  manager->AddRV_AddEnergy_failEvent(1);
  manager->AddRV_AddSpin_failEvent(1005, 1);
  manager->AddRV_AddMoves_failEvent(1005, 1);
  // Even a COMPLETED state does not count here: this event leaves the attribution count alone, and
  // the success calls below raise it.
  manager->AddRewardedVideoEvent("LevelEnd", 1, "COMPLETED", false);
  EXPECT_EQ(manager->PermanentDataFacade().AppsFlyerData()._adWatchedCount, 0);
  manager->AddRV_AddEnergy_successEvent(1);
  manager->AddRV_AddSpin_successEvent(1005, 1);
  // Two watched videos send nothing. The third sends the event, and the fourth adds none, so the
  // list below has one entry.
  EXPECT_TRUE(Attribution().empty());
  manager->AddRV_AddMoves_successEvent(1005, 1);
  manager->AddRV_AddBooster_successEvent(1005, "LeaderGang", 1, 1, 1.5f);
  EXPECT_EQ(Attribution(), (std::vector<std::string>{"af_rv_watched_success_3"}));
  EXPECT_EQ(platform::AttributionSdk::SentEvents()[0].Values.at("af_quantity"), "3");
}

TEST_F(AnalyticsManagerTest, MilestonesAreSentOncePerInstallation) {
  {
    auto manager = Start();
    // The event's name is built from the text "1-5" and not from the id 5. Level 4 after it sends
    // nothing.
    manager->AddLevelWonEvent({5, "1-5", 1, 1, 1});
    manager->AddLevelWonEvent({4, "1-4", 1, 1, 1});
    StoreAnalyticsData::PurchaseData purchase;
    purchase.MobileProductName = "coins_1";
    purchase.Price = "4.99";
    purchase.Currency = "EUR";
    purchase.ActionType = StoreAnalyticsData::ActionType::Approve;
    manager->AddInAppPurchaseEvent(purchase);
    // The same purchase, now failed, must not reach attribution.
    purchase.ActionType = StoreAnalyticsData::ActionType::Fail;
    manager->AddInAppPurchaseEvent(purchase);
  }
  auto manager = Start();  // the next run
  // Level 5 is won again in a new run, but its milestone is already marked as sent in the kept
  // data.
  manager->AddLevelWonEvent({5, "1-5", 1, 1, 1});
  StoreAnalyticsData::PurchaseData purchase;
  purchase.Price = "0.99";
  purchase.ActionType = StoreAnalyticsData::ActionType::Approve;
  manager->AddInAppPurchaseEvent(purchase);
  // Both runs together: the second adds just a plain af_purchase, since the first transaction can
  // happen once.
  EXPECT_EQ(Attribution(), (std::vector<std::string>{"af_level_achieved1-5", "af_purchase",
                                                     "af_first_transaction", "af_purchase"}));
  // Index 1 is the first purchase; its revenue is the price text, passed on unchanged.
  EXPECT_EQ(platform::AttributionSdk::SentEvents()[1].Values.at("af_revenue"), "4.99");
}

TEST_F(AnalyticsManagerTest, ClientLogsAreNumberedOnlyWhileTheSwitchIsOn) {
  auto manager = Start();
  // Dropped while the switch is off, and it uses up no number: the next log still begins with [0].
  manager->AddClientLogsIfNeeded("off");
  state.clientLogs = true;
  manager->AddPVPGameStarted("g-1");
  manager->AddClientLogsIfNeeded(std::optional<std::string>(R"({"a":1})"),
                                 "SwipeComponent.SwipeGestured");
  // With no message nothing is logged, even with the switch on.
  manager->AddClientLogsIfNeeded(std::nullopt, "X");
  const auto logs = Events(*manager, "client_logs");
  ASSERT_EQ(logs.size(), 1u);
  // The parts in order: the running number, the id of the PvP game in progress, the source and the
  // message itself.
  EXPECT_EQ(logs[0]["message"], R"([0][GameID: g-1][SwipeComponent.SwipeGestured]{"a":1})");
  manager->AddPVPGameEnded();
  // The end event takes no id; the manager remembers the one given at the start.
  EXPECT_EQ(Events(*manager, "PvP_Game_End").at(0)["GameID"], "g-1");
}

TEST_F(AnalyticsManagerTest, ErrorsCarryTheLevelOnlyOnceALevelRan) {
  auto manager = Start();
  manager->AddErrorTelemetry("e", "InApp", "boom");
  // The level is read from the state when the error is reported, so the record made before this
  // line has no LevelNumber.
  state.levelModel = &model;
  model.LevelId = 1007;
  manager->AddErrorTelemetry("e", "InApp", "boom", std::string("ctx"));
  const auto errors = Events(*manager, "e");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_FALSE(errors[0].contains("LevelNumber"));
  EXPECT_EQ(errors[1]["LevelNumber"], 1007);
  EXPECT_EQ(errors[1]["Context"], "ctx");
  EXPECT_EQ(errors[1]["LogType"], "ClientErrors");
}

// Events that no situation of the game sends today keep their rows: name, step and parameters.
TEST_F(AnalyticsManagerTest, TheEventsNoSituationSendsKeepTheirRows) {
  auto manager = Start();
  manager->AddIDFAPopup("idfv-1", "ATT", "Allow", "v2");
  const auto idfa = Events(*manager, "IDFAPopup").at(0);
  EXPECT_EQ(idfa["IDFAIdfv"], "idfv-1");
  EXPECT_EQ(idfa["IDFAConsentType"], "ATT");
  EXPECT_EQ(idfa["IDFAUserChoice"], "Allow");
  EXPECT_EQ(idfa["IDFATextVersion"], "v2");

  manager->AddSystemNotificationsEvent(true);
  manager->AddSystemNotificationsEvent(false);
  const auto notifications = Events(*manager, "System_Notifications");
  ASSERT_EQ(notifications.size(), 2u);
  // The flag is sent as the text True or False, not as a JSON boolean.
  EXPECT_EQ(notifications[0]["IsSoundTurnedOn"], "True");
  EXPECT_EQ(notifications[1]["IsSoundTurnedOn"], "False");

  // A skip counts the seconds since the last tutorial event, not since the start.
  manager->AddTutorialStartEvent(7);
  realtime += 10;
  manager->AddTutorialStepEvent(7, "Tap");
  realtime += 4.5;
  manager->AddTutorialSkipEvent(7);
  const auto tutorial = Events(*manager, "Tutorial");
  ASSERT_EQ(tutorial.size(), 3u);
  EXPECT_EQ(tutorial[2]["StepName"], "Skip");
  EXPECT_EQ(tutorial[2]["TutorialType"], 7);
  // The step came at 10 seconds and the skip at 14.5. The 4.5 between them is reported as the
  // whole number 4; counted from the start it would be 14 or more.
  EXPECT_EQ(tutorial[2]["TimePeriod"], 4);
}

// The advertiser id is the player's advertising id, read once and then kept.
TEST_F(AnalyticsManagerTest, TheAdvertiserIdIsReadOnFirstUseAndKept) {
  auto manager = Start();
  state.advertisingId = "ad-1";
  // A baseline, since the start itself may already have read the id.
  const int before = state.advertisingIdReads;
  EXPECT_EQ(manager->PermanentDataFacade().AdvertiserID(), "ad-1");
  // A changed source must not show: the first value is kept, and the read count rises by one for
  // both calls.
  state.advertisingId = "ad-2";
  EXPECT_EQ(manager->PermanentDataFacade().AdvertiserID(), "ad-1");
  EXPECT_EQ(state.advertisingIdReads, before + 1);
}

// A GDPR record is kept in the file and handed on when the next start enables the handlers.
TEST_F(AnalyticsManagerTest, AGdprRecordWaitsInTheFileForTheNextStart) {
  {
    auto manager = Start();
    manager->PermanentDataFacade().CreateGdprEvent("https://p.example/privacy",
                                                   "https://p.example/terms", 3);
    // The record goes to the kept data and not to the queue, so this run sends nothing.
    EXPECT_TRUE(Events(*manager, "GDPR").empty());
    ASSERT_NE(manager->PermanentDataFacade().VerticaData().InfoAboutGDPR, nullptr);
  }
  auto manager = Start();
  manager->TryEnableAnalyticsHandlers();  // the start-up's step that hands the kept records on
  const auto gdpr = Events(*manager, "GDPR");
  ASSERT_EQ(gdpr.size(), 1u);
  EXPECT_EQ(gdpr[0]["PrivacyPolicyLink"], "https://p.example/privacy");
  EXPECT_EQ(gdpr[0]["TermsOfUseLink"], "https://p.example/terms");
  EXPECT_EQ(gdpr[0]["GDPRVersion"], 3);
  EXPECT_EQ(gdpr[0]["guid"].get<std::string>().size(), 36u);
  // Cleared once handed on, so that a later start does not send it a second time.
  EXPECT_EQ(manager->PermanentDataFacade().VerticaData().InfoAboutGDPR, nullptr);
}

}  // namespace
}  // namespace telemetry
