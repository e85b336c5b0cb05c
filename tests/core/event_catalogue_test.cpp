/*
 * Pins down the run-time name, the default field values and the JSON form of the event classes. A
 * table holds one row per class, and a single loop builds new events from it and compares their
 * name and text with the expected ones. Two smaller tests cover constructors with arguments and
 * reading events back from JSON. Because the whole text is compared, adding, renaming or
 * reordering a field, or changing a default, fails the row of that class until the row is updated
 * as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/app_events.h"
#include "core/dialogs/loading_popup.h"
#include "core/events/account_events.h"
#include "core/events/battle_events.h"
#include "core/events/map_events.h"
#include "core/events/pvp_events.h"
#include "core/events/stage_events.h"
#include "core/events/tutorial_events.h"
#include "core/pause.h"
#include "core/tooltips/inspectable_item.h"
#include "engine/json.h"

namespace core {
namespace {

// A new event of each class: its run-time name and its JSON form, which shows every field's
// default (the base's fields first).
struct Row {
  // The expected name, written out by hand. It also labels the row in a failure message.
  std::string name;
  // Both functions hide the event's type, so rows for unrelated classes fit into one vector. The
  // event is created when the function is called, not when the table is built.
  std::function<std::string()> typeName;
  std::function<std::string()> json;
};

// Builds the row for one event class. T must have a default constructor and a JSON form. The name
// is passed as text instead of being derived from T, so that the test has something independent to
// compare with.
template <class T>
Row Of(std::string name) {
  // The lambdas capture nothing, because T is fixed by the template. Each creates its own event,
  // so neither check can change what the other sees.
  return {std::move(name), [] { return T().EventDataType(); },
          [] { return engine::json::ToText(T()); }};
}

// The base fields that start every event's JSON text. A changed default here, or a new base field,
// affects all rows at once.
constexpr const char* kBase = R"("IsLocalEvent":true,"SequentialId":0)";

// Puts the expected text together from the base fields and the row's own. With "Stars":0 it gives
// {"IsLocalEvent":true,"SequentialId":0,"Stars":0}.
std::string Json(const std::string& fields) {
  // The comma is added only when there are fields of its own, since a class without any must end
  // right after the 0 of SequentialId.
  return "{" + std::string(kBase) + (fields.empty() ? "" : "," + fields) + "}";
}

// Names are compared letter for letter, capitals included, so renaming a class means changing its
// row too.
TEST(EventCatalogue, EveryClassHasItsNameAndDefaults) {
  struct Case {
    Row row;
    // The class's own fields as JSON text without braces, in the order they are written; empty
    // when the class adds none.
    std::string fields;
  };
  // Add a row for each new event class, since a class that is not listed goes unchecked. Number
  // formats matter: whole numbers and enums appear as 0, fractional ones as 0.0. Most defaults are
  // zero, false or empty, but BoxID starts at -1 and IsPlayer1Turn at true. Long rows are split
  // into adjacent literals that the language joins, so the comma between two fields has to stand
  // inside one of them.
  const std::vector<Case> cases = {
      {Of<ApplicationFocusEvent>("ApplicationFocusEvent"), ""},
      {Of<ApplicationMinimizeEvent>("ApplicationMinimizeEvent"), ""},
      {Of<MapShownEvent>("MapShownEvent"), ""},
      {Of<StartGameMessage>("StartGameMessage"),
       R"("LevelId":0,"LevelVersion":"","StartingTurnCount":0)"},
      {Of<NeedToCheckGsmShouldStopEvent>("NeedToCheckGsmShouldStopEvent"), ""},
      {Of<LoadingProgressChanged>("LoadingProgressChanged"), R"("Progress":0.0)"},
      {Of<LoadingFilesProgressChanged>("LoadingFilesProgressChanged"),
       R"("CurrentFileNumber":0,"FilesCount":0)"},
      {Of<HideOtherInspectableTooltipsEvent>("HideOtherInspectableTooltipsEvent"), ""},
      {Of<CloseAllTooltipsEvent>("CloseAllTooltipsEvent"), ""},
      {Of<TooltipsContextToggledEvent>("TooltipsContextToggledEvent"),
       R"("Context":0,"TooltipsAreActive":false)"},
      {Of<AuthenticationSucceedEvent>("AuthenticationSucceedEvent"), R"("Vendor":0,"token":"")"},
      {Of<AuthenticationFailedEvent>("AuthenticationFailedEvent"), R"("Vendor":0)"},
      {Of<AuthenticationRevokedEvent>("AuthenticationRevokedEvent"), R"("Vendor":0)"},
      {Of<SocialNameReceivedEvent>("SocialNameReceivedEvent"), ""},
      {Of<SocialAvatarReceivedEvent>("SocialAvatarReceivedEvent"), ""},
      {Of<SessionTokenExpiredEvent>("SessionTokenExpiredEvent"), ""},
      {Of<SoftRelaunchingEvent>("SoftRelaunchingEvent"),
       R"("SyncProfile":false,"LogoutAll":false)"},
      {Of<SyncUserProfileEvent>("SyncUserProfileEvent"), ""},
      {Of<UserProfileSyncedEvent>("UserProfileSyncedEvent"), ""},
      {Of<DeeplinkReceivedEvent>("DeeplinkReceivedEvent"), R"("Parameters":"")"},
      {Of<ReloadMapEvent>("ReloadMapEvent"), ""},
      {Of<ExitGameModeEvent>("ExitGameModeEvent"), R"("GameMode":0)"},
      {Of<LeveLStartDataUpdatedEvent>("LeveLStartDataUpdatedEvent"), ""},
      {Of<LevelEndDataUpdatedEvent>("LevelEndDataUpdatedEvent"), ""},
      {Of<OnStartLevel>("OnStartLevel"), ""},
      {Of<RefreshInventoryEvent>("RefreshInventoryEvent"), R"("Delay":0)"},
      {Of<RefreshEconomyBalanceEvent>("RefreshEconomyBalanceEvent"), R"("Delay":0)"},
      {Of<PageLoaded>("PageLoaded"), ""},
      {Of<BonusBoxStatusEventData>("BonusBoxStatusEventData"),
       R"("BoxID":-1,"State":0,"ChapterId":0)"},
      {Of<BonusBoxReachedEvent>("BonusBoxReachedEvent"), ""},
      {Of<BonusWheelsMigratedEvent>("BonusWheelsMigratedEvent"), ""},
      {Of<RebuildLocationEvent>("RebuildLocationEvent"), ""},
      {Of<ClaimMapChestEvent>("ClaimMapChestEvent"), ""},
      {Of<ChapterRewardEvent>("ChapterRewardEvent"), R"("ChapterId":0,"IsClaimed":false)"},
      {Of<PVPTabClickedEvent>("PVPTabClickedEvent"), ""},
      {Of<PVPBackToMainScreenEvent>("PVPBackToMainScreenEvent"), ""},
      {Of<UserCustomizableChangedEvent>("UserCustomizableChangedEvent"),
       R"("Name":"","AvatarId":0)"},
      {Of<TurnsCountChangedEvent>("TurnsCountChangedEvent"),
       R"("Count":0,"WasTurnsAdded":false,"ThiefPhase":false)"},
      {Of<LevelStarsUpdatedEvent>("LevelStarsUpdatedEvent"), R"("Stars":0)"},
      {Of<RestartMessage>("RestartMessage"), ""},
      {Of<CancelRestartMessage>("CancelRestartMessage"), ""},
      {Of<PreLooseMessage>("PreLooseMessage"), R"("HasContinue":false,"IsGateFixed":false)"},
      {Of<AutoplayClickedEvent>("AutoplayClickedEvent"), ""},
      {Of<InputBlockerEvent>("InputBlockerEvent"), R"("IsBlocked":false)"},
      {Of<MatchUnitsEvent>("MatchUnitsEvent"), R"("IsStarted":false)"},
      {Of<BossAttackEvent>("BossAttackEvent"), ""},
      {Of<EnemyActionEvent>("EnemyActionEvent"), ""},
      {Of<SpawnBabyDragonEvent>("SpawnBabyDragonEvent"), ""},
      {Of<FireworkDestroyEvent>("FireworkDestroyEvent"), ""},
      {Of<BoosterActionChanged>("BoosterActionChanged"), ""},
      {Of<BoosterHighlightChanged>("BoosterHighlightChanged"),
       R"("IsInitialHighlight":false,"CanApplyBooster":false,"IsAdditionalBooster":false,)"
       R"("CantApplyReason":"")"},
      {Of<ColorBombSwitchActiveEvent>("ColorBombSwitchActiveEvent"), R"("IsActive":false)"},
      {Of<ColorBombFilledEvent>("ColorBombFilledEvent"), R"("MaxValue":0,"CurrentValue":0.0)"},
      {Of<ColorBombFillingEvent>("ColorBombFillingEvent"), R"("TimeForWait":0.0)"},
      {Of<SkipThiefEvent>("SkipThiefEvent"), ""},
      {Of<ThiefDisplayedEvent>("ThiefDisplayedEvent"), ""},
      {Of<ThiefJumpEvent>("ThiefJumpEvent"), ""},
      {Of<ThiefHitsCounted>("ThiefHitsCounted"), R"("Count":0)"},
      {Of<SlotsInitializedEvent>("SlotsInitializedEvent"), ""},
      {Of<SlotsOpenEvent>("SlotsOpenEvent"), ""},
      {Of<SlotsSpinEvent>("SlotsSpinEvent"), ""},
      {Of<SlotsAdsSpinStartEvent>("SlotsAdsSpinStartEvent"), ""},
      {Of<SlotsAdditionalSpinStartEvent>("SlotsAdditionalSpinStartEvent"), ""},
      {Of<SlotsAdditionalSpinFinishEvent>("SlotsAdditionalSpinFinishEvent"), ""},
      {Of<SlotJackpotEvent>("SlotJackpotEvent"), ""},
      {Of<SlotWildEvent>("SlotWildEvent"), ""},
      {Of<SlotsClosePressedEvent>("SlotsClosePressedEvent"), ""},
      {Of<SlotsCloseEvent>("SlotsCloseEvent"), ""},
      {Of<PVPNewGameRequestedEvent>("PVPNewGameRequestedEvent"), ""},
      {Of<PVPStartMatchingEvent>("PVPStartMatchingEvent"), ""},
      {Of<PVPBoosterClickEvent>("PVPBoosterClickEvent"), ""},
      {Of<PVPTurnSwitchingEvent>("PVPTurnSwitchingEvent"), ""},
      {Of<PVPTimerUpdated>("PVPTimerUpdated"), R"("TimerRatio":0.0)"},
      {Of<PVPTurnNotificationMessageEvent>("PVPTurnNotificationMessageEvent"),
       R"("Message":"","FinalRoundOfMatch":false,"IsPlayer1Turn":true,"IsTimeUp":false,)"
       R"("Type":0)"},
      {Of<PlayerConnectionChangedEvent>("PlayerConnectionChangedEvent"), ""},
      {Of<TutorialStateEvent>("TutorialStateEvent"), R"("Id":0,"State":0)"},
      {Of<BlockFieldEvent>("BlockFieldEvent"), R"("IsBlocked":false,"EventType":0)"},
      {Of<MentorBubbleHide>("MentorBubbleHide"), ""},
      {Of<PVPTimerPausedEvent>("PVPTimerPausedEvent"),
       R"("IsAutoplayPaused":false,"IsCurrentPlayerTimerPaused":false)"},
  };
  for (const Case& c : cases) {
    // All rows pass through the same two checks below, so the trace is what tells which class
    // failed.
    SCOPED_TRACE(c.row.name);
    EXPECT_EQ(c.row.typeName(), c.row.name);
    // A comparison of text, not of parsed JSON: the order of fields and the spacing count as well.
    EXPECT_EQ(c.row.json(), Json(c.fields));
  }
}

// The table covers only default construction, so the constructors that take values are checked
// here.
TEST(EventCatalogue, ConstructorsWithArgumentsFillTheirFields) {
  EXPECT_EQ(ExitGameModeEvent(ExitGameModeEvent::Mode::PVE).GameMode, ExitGameModeEvent::Mode::PVE);
  const TooltipsContextToggledEvent toggled(TooltipContext::PVP_RewardProgression, true);
  EXPECT_TRUE(toggled.TooltipsAreActive);
  // The constructor with arguments must leave the base's default of true in place.
  EXPECT_TRUE(toggled.IsLocalEvent);
}

// Reading changes only the fields that the text names; the others keep the values they had in the
// object.
TEST(EventCatalogue, EventsReadBackFromTheirJsonForm) {
  SoftRelaunchingEvent relaunch;
  // LogoutAll is left out on purpose and must stay false, while the two base fields are given
  // values other than their defaults to show that they are read too.
  engine::json::ReadText(R"({"IsLocalEvent":false,"SequentialId":4,"SyncProfile":true})", relaunch);
  EXPECT_FALSE(relaunch.IsLocalEvent);
  EXPECT_EQ(relaunch.SequentialId, 4);
  EXPECT_TRUE(relaunch.SyncProfile);
  EXPECT_FALSE(relaunch.LogoutAll);

  AuthenticationSucceedEvent succeeded;
  // The enum is given by its name here, although the table shows it written as a number. Reading
  // has to accept the name.
  engine::json::ReadText(R"({"Vendor":"Facebook","token":"t"})", succeeded);
  EXPECT_EQ(succeeded.Vendor, AuthVendor::Facebook);
  EXPECT_EQ(succeeded.token, "t");
}

}  // namespace
}  // namespace core
