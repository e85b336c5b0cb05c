// The events outside the battle: loading, consent, login, settings, tutorials, the map and the
// camp, the store, the bonus features, quests, coupons, the profile document, errors and client
// logs.
#include <spdlog/spdlog.h>

#include "engine/enum_names.h"
#include "engine/json.h"
#include "level/economy/economy_reward_array.h"
#include "level/model/level_model.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/analytics_utils.h"
#include "telemetry/analytics/event_stream.h"
#include "telemetry/analytics/permanent_data.h"
#include "telemetry/analytics/telemetry_clock.h"
#include "telemetry/attribution/apps_flyer_service.h"

namespace telemetry {

using engine::json::Json;
using engine::json::Value;

namespace {

/// Seconds since `start`, rounded to three decimals, then truncated.
int ElapsedPeriod(double start) {
  // The clock reading is in seconds. Rounding comes before the cast so that a value a hair under a
  // whole second still counts: 4.9996 rounds to 5.0 and gives 5, while 4.9994 rounds to 4.999 and
  // gives 4. A start mark that was never set is 0, so the result is then the clock's whole
  // reading.
  return static_cast<int>(
      AnalyticsUtils::RoundHalfEven(TelemetryClock::RealtimeSinceStartup() - start, 3));
}

// The settings events send their flag as the text "True" or "False". Other events here, such as
// Store_Close and the wheel spins, pass a plain bool, so the two forms are not interchangeable for
// whoever reads the events.
std::string BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace

// --- app start, loading and consent

void AnalyticsManager::AddLoadingFunnelEvent(LoadingFunnelState state, bool forceFlush) {
  // The step goes out under its enumerator name, for example "PolicyPopupShow", not as its number
  // 30, so renaming an enumerator changes the logged data while renumbering does not. The time is
  // kept as a fraction with two decimals: 3.14159 becomes 3.14.
  LogEvent("Game_Load",
           Json(Value{{"LoadType", engine::EnumName(state)},
                      {"EventTimeSinceStartup",
                       AnalyticsUtils::RoundHalfEven(TelemetryClock::RealtimeSinceStartup(), 2)}}));
  // The flush follows the logging so that the event just queued is part of what gets flushed.
  if (forceFlush) ForceFlush();
}

Json AnalyticsManager::PrepareGDPREvent(const std::string& privacyPolicyLink,
                                        const std::string& termsOfUseLink, int gdprVersion) {
  // Builds the table without logging it, so a caller can hold the consent data and log it
  // separately; AddGDPR does both in one go.
  return Json(Value{{"PrivacyPolicyLink", privacyPolicyLink},
                    {"TermsOfUseLink", termsOfUseLink},
                    {"GDPRVersion", gdprVersion}});
}

void AnalyticsManager::AddGDPR(const std::string& privacyPolicyLink,
                               const std::string& termsOfUseLink, int gdprVersion) {
  LogEvent("GDPR", PrepareGDPREvent(privacyPolicyLink, termsOfUseLink, gdprVersion));
}

void AnalyticsManager::AddAdsMonetizationConsentChange(const std::string& consent) {
  LogEvent("AdMonetization_Consent", Json(Value{{"ConsentStatus", consent}}));
}

void AnalyticsManager::AddIDFAPopup(const std::string& idfv, const std::string& consentType,
                                    const std::string& userChoice, const std::string& textVersion) {
  LogEvent("IDFAPopup", Json(Value{{"IDFAIdfv", idfv},
                                   {"IDFAConsentType", consentType},
                                   {"IDFAUserChoice", userChoice},
                                   {"IDFATextVersion", textVersion}}));
}

void AnalyticsManager::AddUpdatePopupShow(bool isApprove, const std::string& manifestVersion) {
  // Both versions are sent side by side so the gap can be read from one event: the one the
  // manifest requires comes from the caller, the running one from the game state. The time is
  // taken when this method runs, whether or not the update was approved.
  LogEvent("Update_Popup_Open", Json(Value{{"ManifestVersion", manifestVersion},
                                           {"CurrentVersion", _state.ClientVersion()},
                                           {"IsUpdateApproved", isApprove},
                                           {"UpdatedAppPressed", ServerSeconds()}}));
}

void AnalyticsManager::AddUpdateSuccess() {
  LogEvent("Update_success", Json(Value{{"CurrentVersion", _state.ClientVersion()},
                                        {"UpdateChecked", ServerSeconds()}}));
}

// Shared by the three content download events. Without download data the event still has both
// keys, with an empty list and size 0, so the shape of the table does not depend on whether a
// download was described.
Json AnalyticsManager::PrepareContentDownloadParam() {
  Value contentList = Value::array();
  std::int64_t size = 0;
  if (_metaAnalytics->DownloadContentData) {
    // This is a reference into the shared meta data, not a copy, so the Source written in the loop
    // stays there after the call. Repeated calls write the same text again, which makes the start
    // and end events of one download agree.
    DownloadContentData& data = *_metaAnalytics->DownloadContentData;
    size = data.Size;
    for (UpdateContentData& content : data.ContentTypes) {
      content.Source = "ContentList";
      // The record is turned into text and parsed back to get a generic JSON value from the typed
      // struct. Source has to be set before this line, or it would be missing from the logged
      // entry.
      contentList.push_back(engine::json::Parse(engine::json::ToText(content)));
    }
  }
  return Json(Value{{"ContentList", std::move(contentList)}, {"ContSize", size}});
}

// Adds the elapsed time for the two closing events. It depends on AddContentDownloadStart having
// set the start mark; the start event itself uses the plain table and so has no TimePeriod.
Json AnalyticsManager::PrepareContentDownloadParamWithTime() {
  Json table = PrepareContentDownloadParam();
  table["TimePeriod"] = ElapsedPeriod(_contentDownloadStart);
  return table;
}

void AnalyticsManager::AddContentDownloadStart() {
  // There is a single start mark, so a second start before the first download ends replaces it,
  // and the closing event then measures from the later start.
  _contentDownloadStart = TelemetryClock::RealtimeSinceStartup();
  LogEvent("Content_Download_Start", PrepareContentDownloadParam());
}

void AnalyticsManager::AddContentDownloadSuccess() {
  LogEvent("Content_Download_Success", PrepareContentDownloadParamWithTime());
}

// Carries the same fields as the success event, so the event name alone tells the two outcomes
// apart.
void AnalyticsManager::AddContentDownloadFailed() {
  LogEvent("Content_Download_Failed", PrepareContentDownloadParamWithTime());
}

void AnalyticsManager::ConfigurationServiceSuccess(const std::string& type,
                                                   const std::string& url) {
  LogEvent("ConfigurationServiceSuccess", Json(Value{{"Type", type}, {"Url", url}}));
}

void AnalyticsManager::ConfigurationServiceError(const std::string& message) {
  LogEvent("ConfigurationServiceError", Json(Value{{"ConfigurationServiceErrorMessage", message}}));
}

void AnalyticsManager::AddPlayerAttribution(const std::string& attributionData) {
  LogEvent("Player_Attribution", Json(Value{{"AttributionData", attributionData}}));
}

void AnalyticsManager::AddNotificationReceived(const std::string& notificationType) {
  LogEvent("Notification_Received", Json(Value{{"NotificationType", notificationType}}));
}

void AnalyticsManager::AddNotificationClicked(const std::string& notificationType) {
  LogEvent("Notification_Clicked", Json(Value{{"NotificationType", notificationType}}));
}

// --- login, account and settings

void AnalyticsManager::AddLoginSuccess() { LogEvent("LoginSuccess"); }

void AnalyticsManager::AddLoginError(const std::string& exceptionMessage) {
  LogEvent("LoginError", Json(Value{{"LoginExceptionMessage", exceptionMessage}}));
}

void AnalyticsManager::GetUserInfoSuccess(const std::string&, const std::string&) {}

void AnalyticsManager::GetUserInfoError(const std::string& exceptionMessage) {
  LogEvent("GetUserInfoError", Json(Value{{"GetUserInfoExceptionMessage", exceptionMessage}}));
}

void AnalyticsManager::OnFBInfoReceived(const std::string&, const std::string&) {}

void AnalyticsManager::AddLoginPrizeClaimedTelemetry(const std::string& vendorName,
                                                     const level::RewardDataEntity& bonus,
                                                     const std::string&, const std::string&) {
  // The reason is composed from the vendor's name: "Facebook" gives "Facebook 1st Login". The two
  // account ids are unnamed parameters and do not enter the table.
  LogEvent("login_prize_claimed",
           Json(Value{{"Reason", vendorName + " 1st Login"},
                      {"Login_Prize", level::NameOrNumber(bonus.RewardEntityType())},
                      {"Amount", bonus.RewardCount()}}));
}

void AnalyticsManager::AddProfileLinkStat(ProfileLinkEntry entry, const std::string& vendor,
                                          const std::string&, const std::string&) {
  // The screen is sent as the enumerator's name, underscores included, for example
  // "Level_Won_Screen". As with the login prize, the account ids passed in are left out of the
  // event.
  LogEvent("ProfileLinkStat", Json(Value{{"ABTestGroup", _state.ABGroup()},
                                         {"SocialConnectScreen", engine::EnumName(entry)},
                                         {"SocialConnectPlatform", vendor}}));
}

void AnalyticsManager::AddSystemSoundEvent(bool turnedOn) {
  LogEvent("System_Sound", Json(Value{{"IsSoundTurnedOn", BoolText(turnedOn)}}));
}

void AnalyticsManager::AddSystemMusicEvent(bool turnedOn) {
  LogEvent("System_Music", Json(Value{{"IsSoundTurnedOn", BoolText(turnedOn)}}));
}

void AnalyticsManager::AddSystemNotificationsEvent(bool turnedOn) {
  LogEvent("System_Notifications", Json(Value{{"IsSoundTurnedOn", BoolText(turnedOn)}}));
}

// --- tutorials

Json AnalyticsManager::PrepareTutorialEventParam(int id, const std::string& stepName, int time) {
  // Start, steps, completion and skip all share the event name "Tutorial", and StepName tells them
  // apart. A step that a caller names "Start", "Complete" or "Skip" would therefore look like one
  // of the fixed stages.
  return Json(Value{{"TutorialType", id},
                    {"StepName", stepName},
                    {"TimePeriod", time},
                    {"ActiveEffects", ActiveEffectsTable()}});
}

void AnalyticsManager::AddTutorialStartEvent(int tutorialId) {
  // Two marks are set together: _startTutorialTime stays put for the total, _tutorialTime moves on
  // with the steps. They belong to the manager and not to a tutorial id, so starting a second
  // tutorial resets the timing of the first.
  _tutorialTime = _startTutorialTime = TelemetryClock::RealtimeSinceStartup();
  LogEvent("Tutorial", PrepareTutorialEventParam(tutorialId, "Start", 0));
}

void AnalyticsManager::AddTutorialStepEvent(int tutorialId, const std::string& stepName) {
  const double now = TelemetryClock::RealtimeSinceStartup();
  // The period is the time since the previous start, step or completion, cut to whole seconds.
  // With a start at 10.0 and steps at 14.6 and 19.2, both steps report 4, though 9.2 seconds have
  // passed; the periods of the steps need not add up to the total.
  const int time = static_cast<int>(now - _tutorialTime);
  // Reuses the reading taken above, so no time is lost between the end of one step and the
  // beginning of the next.
  _tutorialTime = now;
  LogEvent("Tutorial", PrepareTutorialEventParam(tutorialId, stepName, time));
}

void AnalyticsManager::AddTutorialCompleteEvent(int tutorialId) {
  const double now = TelemetryClock::RealtimeSinceStartup();
  // Completion reports the whole tutorial, measured from the start mark: started at 10.0 and
  // completed at 21.2 gives 11, however many steps lay between.
  const int time = static_cast<int>(now - _startTutorialTime);
  _tutorialTime = now;
  LogEvent("Tutorial", PrepareTutorialEventParam(tutorialId, "Complete", time));
}

void AnalyticsManager::AddTutorialSkipEvent(int tutorialId) {
  // A skip is measured from the last step, not from the start: with a start at 10.0, a step at
  // 14.6 and a skip at 21.2 it reports 6, where a completion would report 11. Neither mark is
  // changed here.
  const int time = static_cast<int>(TelemetryClock::RealtimeSinceStartup() - _tutorialTime);
  LogEvent("Tutorial", PrepareTutorialEventParam(tutorialId, "Skip", time));
}

// --- map and camp

Json AnalyticsManager::PrepareMapTransitionParam(int from, int to) {
  // The attempt number is only read here, from the permanent data and for this pair of chapters.
  // Building the table any number of times therefore leaves the count alone; AddMapTransitionStart
  // is where it goes up.
  return Json(
      Value{{"MapFrom", from},
            {"MapTo", to},
            {"Attempt", _permanentDataFacade->VerticaData().GetChapterTransitionAttempt(from, to)},
            {"ActiveEffects", ActiveEffectsTable()}});
}

void AnalyticsManager::AddMapTransitionStart(int chapterFrom, int chapterTo) {
  // The count must go up before the table is built, because the table reads it. If two attempts
  // were counted before, the start event reports 3, and the success or failure that follows
  // reports 3 as well since neither of them counts again.
  _permanentDataFacade->VerticaData().IncreaseChapterTransitionAttempt(chapterFrom, chapterTo);
  // The mark for the closing events' TimePeriod. It is one field for all chapter pairs, so the
  // latest start is the one measured against.
  _chapterTransitionStart = TelemetryClock::RealtimeSinceStartup();
  LogEvent("Map_Transition_Start", PrepareMapTransitionParam(chapterFrom, chapterTo));
}

void AnalyticsManager::AddMapTransitionSuccess(int chapterFrom, int chapterTo) {
  Json table = PrepareMapTransitionParam(chapterFrom, chapterTo);
  table["TimePeriod"] = ElapsedPeriod(_chapterTransitionStart);
  LogEvent("Map_Transition_Success", std::move(table));
  // Besides the event stream, the attribution service is told of the new chapter. This belongs to
  // success alone; a failed transition leaves the chapter as it was and makes no such call.
  AppsFlyerService::ChapterChanged(chapterFrom, chapterTo);
}

void AnalyticsManager::AddMapTransitionFailed(int chapterFrom, int chapterTo,
                                              const std::string& reason) {
  // The same table as for a success, with the reason added. The attempt is the one counted at the
  // start, so a retry has to go through AddMapTransitionStart again to get a new number.
  Json table = PrepareMapTransitionParam(chapterFrom, chapterTo);
  table["TimePeriod"] = ElapsedPeriod(_chapterTransitionStart);
  table["Reason"] = reason;
  LogEvent("Map_Transition_Failed", std::move(table));
}

void AnalyticsManager::AddCollectedHourlyRewardEvent(int currentChapter,
                                                     const level::EconomyRewardArray& rewards) {
  // Rewards come from GetHashtableArrayFromRewardsArrayNew, as in the quest events, while score
  // chests and building repairs use GetHashtableArrayFromRewardsArray under the same key.
  // Exchanging one for the other may change the layout of the records.
  LogEvent("Collected_Hourly_Reward",
           Json(Value{{"CurrentChapter", currentChapter},
                      {"Rewards", AnalyticsUtils::GetHashtableArrayFromRewardsArrayNew(rewards)}}));
}

void AnalyticsManager::AddOpenScoreChestEvent(const std::string& scoreChest,
                                              std::int64_t totalPoints,
                                              const level::EconomyRewardArray& rewards) {
  LogEvent("Open_Score_Chest",
           Json(Value{{"ScoreChestName", scoreChest},
                      {"TotalPoints", totalPoints},
                      {"Rewards", AnalyticsUtils::GetHashtableArrayFromRewardsArray(rewards)}}));
}

void AnalyticsManager::AddRepairBuildingEvent(const std::string& buildingName, int totalStars,
                                              int amountStarsCost,
                                              const level::EconomyRewardArray& rewards) {
  LogEvent("Repare_Building",
           Json(Value{{"BuildingName", buildingName},
                      {"TotalStars", totalStars},
                      {"AmountStarsCost", amountStarsCost},
                      {"Rewards", AnalyticsUtils::GetHashtableArrayFromRewardsArray(rewards)}}));
}

void AnalyticsManager::AddOpenCampEvent() { LogEvent("Open_Camp"); }

void AnalyticsManager::AddUpgradeUnitEvent(const std::string& unitUpgraded, int goldLeft,
                                           std::optional<int> starsLeft, int upgradeCost,
                                           int starCost) {
  // An unknown star count is logged as null and keeps its key, so it stays distinct from a player
  // who has 0 stars left. Both branches are wrapped in Value because the conditional operator
  // needs a common type.
  LogEvent("Upgrade_unit", Json(Value{{"CurrentUnitUpgrade", unitUpgraded},
                                      {"GoldLeft", goldLeft},
                                      {"StarsLeft", starsLeft ? Value(*starsLeft) : Value(nullptr)},
                                      {"Cost", upgradeCost},
                                      {"StarCost", starCost}}));
}

void AnalyticsManager::AddUpgradeBoosterEvent(const std::string& boosterUpgraded, int goldLeft,
                                              std::optional<int> starsLeft, int upgradeCost,
                                              int starCost, int originalTier, float originalPower,
                                              int newTier, float newPower, int levelRequired) {
  // Tiers are plain integers, but the two powers are floats and go through FloatValue, as the sale
  // prices do. Merely widening a float to double exposes its rounding: 1.1f becomes about
  // 1.10000002384. An unknown star count is null here too.
  LogEvent("Upgrade_Booster",
           Json(Value{{"BoosterUpgraded", boosterUpgraded},
                      {"GoldLeft", goldLeft},
                      {"StarsLeft", starsLeft ? Value(*starsLeft) : Value(nullptr)},
                      {"Cost", upgradeCost},
                      {"StarCost", starCost},
                      {"OriginalTier", originalTier},
                      {"OriginalPower", engine::json::detail::FloatValue(originalPower)},
                      {"UpgradeTier", newTier},
                      {"UpgradePower", engine::json::detail::FloatValue(newPower)},
                      {"LevelRequired", levelRequired}}));
}

// --- store and purchases

Json AnalyticsManager::PurchaseFields(const StoreAnalyticsData::PurchaseData& data) const {
  // The common part of the in-app and super wheel purchases, which both add their own fields to
  // it. USD_Price is passed on unchanged, while the item price goes through TruncateDecimal first.
  return Json(Value{{"TriggerBy", AnalyticsUtils::GetTriggerByValue()},
                    {"ItemType", data.MobileProductName},
                    {"USD_Price", data.USD_Price},
                    {"ItemPrice", AnalyticsUtils::TruncateDecimal(data.Price)},
                    {"TransactionId", data.TransactionId}});
}

void AnalyticsManager::AddStoreOpenEvent() {
  // The trigger is asked for at the moment of logging and not handed in by the caller. The open,
  // close and purchase events of one visit therefore agree only as long as that value stays the
  // same.
  LogEvent("Store_Open", Json(Value{{"TriggerBy", AnalyticsUtils::GetTriggerByValue()}}));
}

void AnalyticsManager::AddStoreCloseEvent(bool purchaseMade) {
  LogEvent("Store_Close", Json(Value{{"TriggerBy", AnalyticsUtils::GetTriggerByValue()},
                                     {"IsPurchaseMade", purchaseMade}}));
}

void AnalyticsManager::AddInAppPurchaseEvent(const StoreAnalyticsData::PurchaseData& data) {
  const PiggyAnalytics piggy = _state.PiggyBaseAnalytics();
  Json table = PurchaseFields(data);
  table["PageAttributeId"] = data.PageAttributeId;
  table["UserToken"] = data.UserToken;
  table["Rewards"] = AnalyticsUtils::RewardsTable(data.RewardsList);
  table["Currency"] = data.Currency;
  table["ActionType"] = engine::EnumName(data.ActionType);
  // The source is derived from the type of the page: Convert maps it to another enumeration, and
  // the name of the result is sent.
  table["Source"] = engine::EnumName(StoreAnalyticsData::Convert(data.PageTypeId));
  table["ProductName"] = data.ProductName;
  // Without a piggy bank id the key is still present and holds null; the transaction ticket below
  // is treated the same way.
  table["PiggyID"] = piggy.Id ? Value(*piggy.Id) : Value(nullptr);
  table["ActiveEffects"] = ActiveEffectsTable();
  table["TransactionTicket"] =
      data.TransactionTicket ? Value(*data.TransactionTicket) : Value(nullptr);
  table["IsKIVTransaction"] = true;
  LogEvent("InApp_Purchase", std::move(table));
  // The event is logged for every action type, but the attribution service hears of a purchase
  // only when it is approved. Moving the call out of this condition would report purchases that
  // were not completed.
  if (data.ActionType == StoreAnalyticsData::ActionType::Approve) {
    AppsFlyerService::InvokePurchaseCompleted(data);
  }
}

void AnalyticsManager::AddSoftCurPurchaseEvent(const StoreAnalyticsData::PurchaseData& data) {
  // The empty array is the fallback. If the text cannot be parsed, the exception skips the
  // assignment, the failure goes to the log, and the purchase event is still sent with an empty
  // reward list.
  Value rewards = Value::array();
  try {
    rewards = engine::json::Parse(data.RewardsListAnalytic);
  } catch (const std::exception& failure) {
    spdlog::error("SoftCur_Purchase rewards are not a list: {}", failure.what());
  }
  // This table is built on its own and not from PurchaseFields: the amount is under "Price" where
  // the other purchases have "ItemPrice", and there is no USD_Price.
  LogEvent("SoftCur_Purchase", Json(Value{{"TriggerBy", AnalyticsUtils::GetTriggerByValue()},
                                          {"Price", AnalyticsUtils::TruncateDecimal(data.Price)},
                                          {"ItemType", data.MobileProductName},
                                          {"TransactionId", data.TransactionId},
                                          {"PageAttributeId", data.PageAttributeId},
                                          {"Rewards", std::move(rewards)}}));
}

void AnalyticsManager::AddSuperWheelPurchaseEvent(const StoreAnalyticsData::PurchaseData& data,
                                                  const std::string& wheelId) {
  const PiggyAnalytics piggy = _state.PiggyBaseAnalytics();
  // Close to the in-app purchase event, but with the wheel's id and without the page attribute,
  // active effects, transaction ticket and IsKIVTransaction. It makes no call to the attribution
  // service, whatever the action type.
  Json table = PurchaseFields(data);
  table["UserToken"] = data.UserToken;
  table["Rewards"] = AnalyticsUtils::RewardsTable(data.RewardsList);
  table["Currency"] = data.Currency;
  table["ActionType"] = engine::EnumName(data.ActionType);
  table["Source"] = engine::EnumName(StoreAnalyticsData::Convert(data.PageTypeId));
  table["ProductName"] = data.ProductName;
  table["PiggyID"] = piggy.Id ? Value(*piggy.Id) : Value(nullptr);
  table["WheelId"] = wheelId;
  LogEvent("Super_Wheel_Spin_Purchase", std::move(table));
}

// The common body of the four sales offer events. `purchase` adds the Source of the purchase, and
// `withUsd` adds USD_Price; the flags are separate because a failed purchase has a source but
// reports no dollar price.
void AnalyticsManager::AddSalesOffer(const std::string& eventName, const SaleEventData* sale,
                                     bool purchase, bool withUsd) {
  // Offers without sale data are dropped silently, so the four public methods can pass their
  // pointer on unchecked.
  if (sale == nullptr) return;
  Json table(Value::object());
  table["SalesID"] = sale->SalesID;
  table["OfferOpenCount"] = sale->OfferOpenCount;
  table["IsManualOpened"] = sale->IsManualOpened;
  table["OfferPrice"] = engine::json::detail::FloatValue(sale->OfferPrice);
  if (withUsd) table["USD_Price"] = engine::json::detail::FloatValue(sale->UsdPrice);
  // Rewards is written at one of two places, here for open and closed and below for purchases. The
  // conditions exclude each other, so every table gets it once; only its position relative to
  // IsFromShop differs.
  if (!purchase) table["Rewards"] = AnalyticsUtils::RewardsTable(sale->RewardsList);
  table["IsFromShop"] = sale->IsFromShop;
  if (purchase) {
    table["Rewards"] = AnalyticsUtils::RewardsTable(sale->RewardsList);
    table["Source"] = engine::EnumName(sale->PurchaseType);
  }
  LogEvent(eventName, std::move(table));
}

void AnalyticsManager::AddSalesOfferOpen(const SaleEventData* sale) {
  AddSalesOffer("Sales_Offer_Open", sale, false, false);
}

void AnalyticsManager::AddSalesOfferClosed(const SaleEventData* sale) {
  AddSalesOffer("Sales_Offer_Closed", sale, false, false);
}

void AnalyticsManager::AddSalesOfferPurchaseSuccess(const SaleEventData* sale) {
  // The one caller that asks for the dollar price.
  AddSalesOffer("Sales_Offer_Purchase_Success", sale, true, true);
}

void AnalyticsManager::AddSalesOfferPurchaseFail(const SaleEventData* sale) {
  AddSalesOffer("Sales_Offer_Purchase_Fail", sale, true, false);
}

void AnalyticsManager::AddPiggyOpenedEvent(const std::string& context, double price) {
  Json table(Value{{"Context", context}, {"USD_Price", price}});
  // AddPiggy takes the table by reference and adds to it in place, so it has to run before the
  // table is moved into LogEvent. The false is its `onlyMissing` argument.
  AddPiggy(table, false);
  LogEvent("PiggyOpened", std::move(table));
}

void AnalyticsManager::AddPiggyPurchaseStartedEvent(const std::string& context, double price) {
  Json table(Value{{"Context", context}, {"USD_Price", price}});
  AddPiggy(table, false);
  LogEvent("PiggyPurchaseStarted", std::move(table));
}

// --- bonus wheel

Json AnalyticsManager::WheelParams(const std::string& source, int lastWheelLevelNumber,
                                   const std::string& wheelId) const {
  // The base of the wheel's open, offer and spin events. The chapter is read from the game state
  // at the time of the call, while the level number is whatever the caller remembers of the last
  // wheel.
  return Json(Value{{"Source", source},
                    {"LastWheelLevelNumber", lastWheelLevelNumber},
                    {"WheelId", wheelId},
                    {"ChapterId", _state.CurrentOpenedChapter()}});
}

void AnalyticsManager::AddFreeWheelOpenEvent(const std::string& source, int lastWheelLevelNumber,
                                             const std::string& wheelId) {
  LogEvent("Free_Wheel_Spin_Opened", WheelParams(source, lastWheelLevelNumber, wheelId));
}

// Free and super spins share this body, so their tables have the same keys and differ by event
// name. A field added here appears in both.
void AnalyticsManager::AddWheelSpin(const std::string& eventName, const std::string& source,
                                    int lastWheelLevelNumber, const std::string& wheelId,
                                    int goldenWedgeCount,
                                    const std::vector<level::RewardEntityPtr>& rewards,
                                    bool isJackpot) {
  Json table = WheelParams(source, lastWheelLevelNumber, wheelId);
  table["GoldenWedgeCount"] = goldenWedgeCount;
  table["Rewards"] = AnalyticsUtils::RewardEntitiesAsRecords(rewards);
  table["IsJackpot"] = isJackpot;
  LogEvent(eventName, std::move(table));
}

void AnalyticsManager::AddFreeWheelSpinEvent(const std::string& source, int lastWheelLevelNumber,
                                             const std::string& wheelId, int goldenWedgeCount,
                                             const std::vector<level::RewardEntityPtr>& rewards,
                                             bool isJackpot) {
  AddWheelSpin("Free_Wheel_Spin_Made", source, lastWheelLevelNumber, wheelId, goldenWedgeCount,
               rewards, isJackpot);
}

void AnalyticsManager::AddSuperWheelOfferEvent(const std::string& source, int lastWheelLevelNumber,
                                               const std::string& wheelId, bool isOfferAccepted) {
  Json table = WheelParams(source, lastWheelLevelNumber, wheelId);
  table["SuperSpinOfferAccepted"] = isOfferAccepted;
  LogEvent("Super_Wheel_Spin_Offered", std::move(table));
}

void AnalyticsManager::AddSuperWheelSpinEvent(const std::string& source, int lastWheelLevelNumber,
                                              const std::string& wheelId, int goldenWedgeCount,
                                              const std::vector<level::RewardEntityPtr>& rewards,
                                              bool isJackpot) {
  AddWheelSpin("Super_Wheel_Spin_Made", source, lastWheelLevelNumber, wheelId, goldenWedgeCount,
               rewards, isJackpot);
}

// --- daily chest and login streak

void AnalyticsManager::AddOpenedPopupTelemetry(const std::string& eventName,
                                               const std::string& parameterName) {
  // The caller chooses the event name and also the key under which the time is stored, so this one
  // method serves several popups. Its counterpart below has both fixed to the daily chest.
  LogEvent(eventName, Json(Value{{parameterName, ServerSeconds()}}));
}

void AnalyticsManager::AddClosedPopupTelemetry(const std::string& reason) {
  LogEvent("ChestDailyBonusClosed", Json(Value{{"ChestDailyBonusClosedTime", ServerSeconds()},
                                               {"ChestDailyBonusClosedReason", reason}}));
}

void AnalyticsManager::AddExtraPickBoughtInfoTelemetry(const std::string& playerId,
                                                       const std::string& pricePoint,
                                                       const std::string& multiplier,
                                                       bool isSucceed, bool isFree) {
  // The two flags are sent as words and are independent of each other: a free pick that did not go
  // through is logged as "Failed" and "FREE".
  LogEvent("ChestExtraPickInfo",
           Json(Value{{"Time", ServerSeconds()},
                      {"ChestExtraPickPlayerID", playerId},
                      {"ChestExtraPickPricePoint", pricePoint},
                      {"ChestExtraPickMultiplier", multiplier},
                      {"ChestExtraPickSuccess", isSucceed ? "Succeed" : "Failed"},
                      {"ChestExtraPickOpenedType", isFree ? "FREE" : "PURCHASED"}}));
}

void AnalyticsManager::AddExtraPickOverlayCloseTelemetry() {
  LogEvent("ChestExtraCloseOverlay", Json(Value{{"Time", ServerSeconds()}}));
}

void AnalyticsManager::AddCumulativeBonusProgressionTelemetry(int progress) {
  LogEvent("CumulativeBonusCurrentProgression", Json(Value{{"CurrentProgression", progress}}));
}

void AnalyticsManager::AddNewCumulativeBonusProgressionTelemetry(int progress) {
  LogEvent("CumulativeBonusNewProgression", Json(Value{{"NewProgression", progress}}));
}

void AnalyticsManager::AddClosedCumulativeBonusPopupTelemetry(const std::string& reason) {
  LogEvent("CumulativeBonusProgressionClosed",
           Json(Value{{"CumulativeBonusProgressionClosedTime", ServerSeconds()},
                      {"CumulativeBonusProgressionClosedReason", reason}}));
}

void AnalyticsManager::AddCumulativeBonusClaimedPrizeDescriptionPopupTelemetry(
    const std::string& description) {
  LogEvent(
      "CumulativeBonusClaimed",
      Json(Value{{"Time", ServerSeconds()}, {"CumulativeBonusClaimedDescription", description}}));
}

// --- quests

void AnalyticsManager::AddQuestsExpired(const QuestData& quest) {
  // The single quest is wrapped in a list so that "Quests" is an array here as in the events that
  // report several. The timeline type is repeated at the top level, for example 3 for a weekly
  // quest.
  LogEvent("Quests_Expired",
           Json(Value{{"Quests", AnalyticsUtils::GetHashtableArrayFromQuestListNew({quest})},
                      {"QuestTimelineType", quest.TimelineType}}));
}

void AnalyticsManager::AddQuestWeelkyGenerated(const QuestData& quest) {
  LogEvent("Quest_Weelky_Generated",
           Json(Value{{"Quests", AnalyticsUtils::GetHashtableArrayFromQuestListNew({quest})}}));
}

void AnalyticsManager::AddQuestDailyGenerated(const std::vector<QuestData>& quests) {
  LogEvent("Quest_Daily_Generated",
           Json(Value{{"Quests", AnalyticsUtils::GetHashtableArrayFromQuestListNew(quests)}}));
}

void AnalyticsManager::AddQuestFirstGenerated(const std::vector<QuestData>& quests) {
  LogEvent("Quest_First_Generated",
           Json(Value{{"Quests", AnalyticsUtils::GetHashtableArrayFromQuestListNew(quests)}}));
}

void AnalyticsManager::AddQuestOpening(const std::vector<QuestData>& dailyQuests,
                                       const std::optional<QuestData>& weeklyQuest, bool isManual) {
  // The daily quests go through GetHashtableArrayFromQuestList, which also takes the key's name,
  // and not through the New variant that the other quest events use.
  Json table(Value{
      {"DailyQuests", AnalyticsUtils::GetHashtableArrayFromQuestList(dailyQuests, "DailyQuests")},
      {"IsManualOpened", isManual}});
  // Without a weekly quest the key is left out altogether, unlike the star counts of the upgrade
  // events, which are logged as null.
  if (weeklyQuest) table["WeeklyQuest"] = AnalyticsUtils::GetHashtableFromQuest(*weeklyQuest, {});
  LogEvent("Quest_Opening", std::move(table));
}

void AnalyticsManager::AddQuestWithRewards(const std::string& eventName, const QuestData& quest) {
  // Seconds left on the server's clock: a finish at 1700003600 seen at 1700000000 gives 3600. A
  // quest that ended 30 seconds ago gives -30, as nothing clamps the value, and a quest without an
  // end gives 0, the same as one ending this very second.
  const std::int64_t remaining =
      quest.FinishTime ? *quest.FinishTime - _state.ServerNowSeconds() : 0;
  // The subtraction is done in 64 bits and only the difference is narrowed to int, which keeps
  // absolute times out of the smaller type. A quest without rewards sends an empty array, and the
  // pointer is checked before it is dereferenced.
  LogEvent(
      eventName,
      Json(Value{{"Quests", AnalyticsUtils::GetHashtableArrayFromQuestListNew({quest})},
                 {"RemainingTime", static_cast<int>(remaining)},
                 {"QuestTimelineType", quest.TimelineType},
                 {"Rewards", quest.Rewards ? AnalyticsUtils::GetHashtableArrayFromRewardsArrayNew(
                                                 *quest.Rewards)
                                           : Value::array()}}));
}

void AnalyticsManager::AddQuestCompleted(const QuestData& quest) {
  AddQuestWithRewards("Quest_Completed", quest);
}

void AnalyticsManager::AddQuestCollected(const QuestData& quest) {
  AddQuestWithRewards("Quest_Collected", quest);
}

// --- invites, coupons, popups

void AnalyticsManager::AddClickInviteButtonTelemetry(const std::string&) {
  // The source is a fixed text, and the Facebook id that the caller passes is not sent.
  LogEvent("Click_Invite_Button", Json(Value{{"Source", "Invite Modal"}}));
}

void AnalyticsManager::AddCouponEvent(const CouponData* coupon) {
  // A missing coupon is still an event, with the same four keys all null. This differs from the
  // sales offers, where missing data means that nothing is logged.
  if (coupon == nullptr) {
    LogEvent(
        "CouponEvent",
        Json(Value{
            {"Token", nullptr}, {"Source", nullptr}, {"Rewards", nullptr}, {"State", nullptr}}));
    return;
  }
  LogEvent("CouponEvent",
           Json(Value{{"Token", coupon->Token},
                      {"Source", coupon->Source},
                      {"Rewards", AnalyticsUtils::RewardEntitiesAsRecords(coupon->Rewards)},
                      {"State", coupon->State}}));
}

void AnalyticsManager::AddPopupEvent(const std::string& popupEvent, const std::string& popupName) {
  // The popups' hook can fire while there is no event stream yet. Such events are dropped here and
  // not deferred, so popups shown before initialisation leave no record.
  if (!_analyticsHandler) return;
  LogEvent("PopupEvent", Json(Value{{"Event", popupEvent}, {"Name", popupName}}));
}

// --- profile document and errors

void AnalyticsManager::OnSaveFileDifference(const std::string& jsonData) {
  // The JSON is stored as one string and not parsed, so it arrives as escaped text inside the
  // event, and malformed input cannot fail here.
  LogEvent("UserProfileDifference", Json(Value{{"UserProfileDifferenceString", jsonData}}));
}

void AnalyticsManager::UserProfileSaveOnEventSuccess(const std::string& eventName) {
  LogEvent("UserProfileSaveOnEventSuccess", Json(Value{{"UserProfileSaveEventName", eventName}}));
}

void AnalyticsManager::UserProfileSaveOnEventError(const std::string& eventName,
                                                   const std::string& message) {
  LogEvent("UserProfileSaveOnEventFail", Json(Value{{"UserProfileSaveEventName", eventName},
                                                    {"DocumentServiceErrorMessage", message}}));
}

// The three document errors share these two keys, and the event name says which operation failed.
// The failed save on an event uses the same message key, but names the triggering event in place
// of a context.
void AnalyticsManager::AddDocumentError(const std::string& eventName, const std::string& context,
                                        const std::string& message) {
  LogEvent(eventName, Json(Value{{"DocumentServiceContext", context},
                                 {"DocumentServiceErrorMessage", message}}));
}

void AnalyticsManager::PutDocumentError(const std::string& context, const std::string& message) {
  AddDocumentError("DocumentServicePutError", context, message);
}

void AnalyticsManager::DocumentFixConflictError(const std::string& context,
                                                const std::string& message) {
  AddDocumentError("UserProfileFixConflictFail", context, message);
}

void AnalyticsManager::GetDocumentError(const std::string& context, const std::string& message) {
  AddDocumentError("DocumentServiceGetError", context, message);
}

void AnalyticsManager::AddErrorTelemetry(const std::string& errorName,
                                         const std::string& featureName,
                                         const std::string& description,
                                         const std::optional<std::string>& context,
                                         const std::optional<std::string>& label) {
  // The error's name becomes the name of the event itself, so errors do not gather under one
  // event; the fixed LogType is what they have in common.
  Json table(
      Value{{"Feature", featureName}, {"Description", description}, {"LogType", "ClientErrors"}});
  // The level number is taken from the level that is current when the error is reported. Outside a
  // level the key is missing rather than 0, and the optional context and label are left out in the
  // same way.
  if (level::LevelModel* model = _state.CurrentLevelModel()) table["LevelNumber"] = model->LevelId;
  if (context) table["Context"] = *context;
  if (label) table["Label"] = *label;
  LogEvent(errorName, std::move(table));
}

// --- client logs

void AnalyticsManager::AddClientLogsIfNeeded(const std::optional<std::string>& eventJson,
                                             const std::string& contextPrefix) {
  // The switch is tested first, then the text: an event without JSON is skipped, whereas an empty
  // string would still be logged.
  if (!IsClientLogsEnabled() || !eventJson) return;
  // The prefix goes directly before the JSON, with no space: "Battle" and {"a":1} give
  // [Battle]{"a":1}. An empty prefix adds no brackets.
  AddClientLogs(contextPrefix.empty() ? *eventJson : "[" + contextPrefix + "]" + *eventJson);
}

void AnalyticsManager::AddClientLogsIfNeeded(const std::string& message) {
  if (!IsClientLogsEnabled()) return;
  AddClientLogs(message);
}

// Does not look at the client log switch, unlike the two IfNeeded methods, so a direct call is for
// messages that must be logged regardless of it.
void AnalyticsManager::AddClientLogs(const std::string& message) {
  // The sequence number and the game id are put into the text itself, so a line can be ordered and
  // assigned by its message alone. The first message "hi" in game "g1" becomes "[0][GameID:
  // g1]hi".
  const std::string line =
      "[" + std::to_string(_clientLogSequence) + "][GameID: " + _gameID + "]" + message;
  LogEvent("client_logs",
           Json(Value{{"EventTime", GetTimestamp()}, {"GameID", _gameID}, {"message", line}}));
  // Counted up after use, so numbering starts at 0 for each manager. It advances whatever LogEvent
  // answered, so a line that was not queued leaves a gap in the sequence. A plain integer is
  // enough because the class is used from the main thread only.
  ++_clientLogSequence;
}

}  // namespace telemetry
