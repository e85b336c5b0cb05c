#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/enum.hpp>

#include "engine/container.h"
#include "engine/json_fwd.h"
#include "engine/latest_instance.h"
#include "level/boosters/booster_type.h"
#include "level/economy/reward_entities.h"
#include "telemetry/analytics/analytics_game_state.h"
#include "telemetry/analytics/meta_analytics.h"

namespace level {
class LevelModel;
class TileGrid;
class Mountain;
struct EconomyRewardArray;
struct ThiefOfferData;
}  // namespace level

namespace core {
class EventAggregator;
class ApplicationFocusEvent;
class ApplicationMinimizeEvent;
}  // namespace core

namespace telemetry {

class ActionPhaseAnalyticsData;
class ManagedHandlerFacade;
class PermanentAnalyticsDataFacade;
class VerticaAnalyticsEvent;

/// A booster chosen for a level, and how many.
struct BoosterCount {
  level::BoosterType Type = level::BoosterType::LeaderCross;
  int Count = 0;
};

/// What the level-won event reads of the battle's game-ended event.
struct LevelWonData {
  int LevelId = 0;
  /// The level data's `name`, for the attribution milestone.
  std::string LevelName;
  int Score = 0;
  /// Coins won.
  int Gold = 0;
  int Stars = 0;
};

/// The thief raffle's configuration as its events report it.
struct RaffleConfigData {
  std::string RaffleId;
  int CostItemId = 0;
  double Cost = 0;
  int FreePicks = 0;
  int PremiumPicks = 0;
  double PremiumMultiplier = 1;
  /// The number of rewards still in the configuration.
  int RemainingRewards = 0;
};

/// The reward record of a picked raffle bag.
struct RafflePickData {
  /// The reward type named by the record's item id; empty when it names none.
  std::string RewardType;
  double Amount = 0;
  level::ColorType UnitColor = level::ColorType::None;
};

/// One quest as quest events report it.
struct QuestData {
  int TaskType = 0;
  std::string TaskTypeName;
  int GoalCount = 0;
  int CurrentGoalCount = 0;
  /// None 0, Hourly 1, Daily 2, Weekly 3.
  int TimelineType = 0;
  bool IsFirstQuest = false;
  int ChestType = 0;
  int SequentialId = 0;
  /// Unix seconds on the synchronised clock; none for a quest without an end.
  std::optional<std::int64_t> FinishTime;
  std::shared_ptr<const level::EconomyRewardArray> Rewards;
};

/// A coupon as its event reports it.
struct CouponData {
  std::string Token;
  std::string Source;
  std::vector<level::RewardEntityPtr> Rewards;
  /// NoCoupon, Collect, AlreadyRedeemed, Invalid, Expired, Error or Processing.
  std::string State;
};

/// The steps of the loading funnel ("Game_Load" carries the name).
enum class LoadingFunnelState : int32_t {
  ShowLoadingStage = 0,
  LoadScenePopupsStart = 10,
  LoadScenePopupsComplete = 20,
  PolicyPopupShow = 30,
  PolicyPopupAccept = 40,
  LoginPopup = 45,
  UpdatesCheckStart = 50,
  UpdatesCheckComplete = 60,
  LoadSceneLevelStart = 70,
  LoadSceneLevelComplete = 80,
  StartLevelPopupShow = 90,
  ShowMapStage = 100,
  ShowActionStage = 110
};
BOOST_DESCRIBE_ENUM(LoadingFunnelState, ShowLoadingStage, LoadScenePopupsStart,
                    LoadScenePopupsComplete, PolicyPopupShow, PolicyPopupAccept, LoginPopup,
                    UpdatesCheckStart, UpdatesCheckComplete, LoadSceneLevelStart,
                    LoadSceneLevelComplete, StartLevelPopupShow, ShowMapStage, ShowActionStage)

/// Where the endpoint of the event stream is: a setting of the build.
struct AnalyticsSettings {
  /// "http://host:port/"; the path is fixed.
  std::string EventStreamBaseUrl;
};

/// The game's one telemetry service. Each operation turns a situation into an event name and a
/// flat parameter table and hands both to the event stream, which queues them on disk and uploads
/// them. Main thread only. Most callers reach it through `Instance()`.
class AnalyticsManager : public engine::IInitializable,
                         public engine::IDisposable,
                         public engine::LatestInstance<AnalyticsManager> {
 public:
  /// The screen from which an account was linked.
  enum class ProfileLinkEntry : int32_t {
    Unknown = 0,
    Version_Upgrade = 1,
    Title_Screen = 2,
    Hourly_Bonus_Screen = 3,
    Level_Won_Screen = 4,
    Unit_Upgrade_Screen = 5,
    Setting_Screen = 6,
    InApp_Screen = 7
  };
  BOOST_DESCRIBE_NESTED_ENUM(ProfileLinkEntry, Unknown, Version_Upgrade, Title_Screen,
                             Hourly_Bonus_Screen, Level_Won_Screen, Unit_Upgrade_Screen,
                             Setting_Screen, InApp_Screen)

  /// With a bus, the session follows the app's focus events once initialised.
  AnalyticsManager(IAnalyticsGameState& state, AnalyticsSettings settings,
                   core::EventAggregator* bus = nullptr);
  ~AnalyticsManager() override;

  /// The newest manager that still exists; null when there is none.
  static AnalyticsManager* Instance() { return Latest(); }

  // --- life cycle

  /// Once: loads the permanent data, creates the event stream, logs "App_Init", replays the
  /// deferred calls and hands on what the previous run cached.
  void Initialize() override;
  bool IsInitialized() const { return _isInitialized; }
  /// Calls made before initialisation, run in order by `Initialize`.
  std::vector<std::function<void()>>& AnalyticCashActions();
  /// At a change of focus: a true check at focus gain and start, false at focus loss and disposal.
  void CheckAnalyticsSession(bool isStart);
  /// The entry's session switch: at start and focus gain it initialises when needed and begins
  /// (or continues) the session; at focus loss it caches the session's end and flushes.
  void StartAnalyticsSession();
  void EndAnalyticsSession();
  /// After a soft relaunch: the session that the entry began goes on in this manager, without a
  /// check, so that the next loss of focus ends it as usual.
  void ContinueAnalyticsSession();
  /// Forces a flush (focus loss, disposal).
  void DeInit();
  void Dispose() override;
  /// At the end of each loading sequence.
  void TryEnableAnalyticsHandlers();
  /// Adds parameters to every later event ("KivUserId", "KivSessionId" after login).
  void AddDynamicDataToAllEvents(const engine::json::Json& parameters);
  /// Whole seconds since the current session began.
  int SessionDuration() const;
  /// A record built but not queued; the only record type is the event stream's.
  std::shared_ptr<VerticaAnalyticsEvent> CreateEvent(const std::string& eventName,
                                                     const std::string& eventGuid,
                                                     const engine::json::Json* parameters);
  /// "SessionDuration" (text) and "ActiveSessionPlaytime".
  engine::json::Json PrepareSessionEndEvent() const;
  /// The current UTC milliseconds, as decimal digits.
  static std::string GetTimestamp();
  /// The id of the running level's thief offer; empty without one.
  static std::string GetThiefOfferId();

  PermanentAnalyticsDataFacade& PermanentDataFacade() { return *_permanentDataFacade; }
  ActionPhaseAnalyticsData& ActionPhaseAnalytics() { return *_actionPhaseAnalytics; }
  MetaAnalyticsData& MetaAnalytics() { return *_metaAnalytics; }
  StoreAnalyticsData& StoreAnalytics() { return *_storeAnalytics; }
  /// The event stream's front; null before initialisation.
  ManagedHandlerFacade* Handler() { return _analyticsHandler.get(); }

  // --- levels and battles

  /// Resets the level counters and records "Level_Start" through the permanent data.
  void StartLevel(int levelId, const std::string& levelVersion, int startingTurnCount,
                  const std::vector<BoosterCount>& selectedBoosters, level::LevelModel& levelModel);
  void AddLevelStartEvent(const std::vector<BoosterCount>& selected, const level::TileGrid& grid,
                          const std::vector<std::shared_ptr<level::Mountain>>& barricades,
                          const std::vector<ActiveEffectInfo>& activeEffects);
  /// Returns the event's id (the piggy bank tags its coins with it).
  std::string AddLevelWonEvent(const LevelWonData& gameEnded);
  void AddLevelFailedEvent();
  engine::json::Json PrepareLevelQuitEvent();
  void AddLevelQuitEvent(const engine::json::Json& parameters);
  engine::json::Json PrepareLevelRetryEvent();
  void AddLevelRetryEvent(const engine::json::Json& parameters);
  void Event_GameAction_Total(bool isWin);

  void AddBoosterUsedEvent(const std::string& boosterName, int boosterTier, float boosterPower);
  void AddBoosterPurchaseEvent(const std::string& boosterName, int boosterCost, int boosterAmount,
                               int boosterTier, float boosterPower);
  void AddMovesPurchaseEvent(int cost, int amount, int countOfBuys, bool isRvEnabled);
  void AddRamPurchaseEvent(int cost, int amount, int countOfBuys, bool isRvEnabled);

  void AddRewardedVideoEvent(const std::string& placementName, int viewedCount,
                             const std::string& state, bool videoWatched);
  void AddRV_AddEnergy_successEvent(int viewedCount);
  void AddRV_AddEnergy_failEvent(int viewedCount);
  void AddEnergyPurchaseEvent(float energy, bool isRvEnabled);
  void AddRV_AddSpin_successEvent(int levelNumber, int viewedCount);
  void AddRV_AddSpin_failEvent(int levelNumber, int viewedCount);
  void AddRV_AddMoves_successEvent(int levelNumber, int viewedCount);
  void AddRV_AddMoves_failEvent(int levelNumber, int viewedCount);
  void AddRV_AddBooster_successEvent(int levelNumber, const std::string& boosterName,
                                     int boosterTier, int viewedCount, float boosterPower);
  void AddRV_AddBooster_failEvent(int levelNumber, const std::string& boosterName, int boosterTier,
                                  int viewedCount, float boosterPower);

  void InvokeSlotStartEvent(int levelNumber, int levelConfigSetup);
  void InvokeSpinMadeEvent(int levelNumber, int spinNumber, int slotConfigurationId,
                           const level::EconomyRewardArray& rewards);
  void InvokeRVSpinMadeEvent(int levelNumber, int spinCounter, int slotConfigurationId,
                             const level::EconomyRewardArray& rewards);
  void InvokeRVSpinNotMadeEvent(int levelNumber);
  void InvokeAddSpinMadeBeginningEvent(int levelNumber, int spinCounter, int slotConfigurationId,
                                       const level::EconomyRewardArray& rewards, bool withCoins,
                                       int spinCost);
  void InvokeAddSpinMadeMidGameEvent(int levelNumber, int spinCounter, int slotConfigurationId,
                                     int remainingTurns, const level::EconomyRewardArray& rewards,
                                     bool withCoins, int spinCost);
  void InvokeSlotExitEvent(int levelNumber, bool isManualClose, int numberOfSpins,
                           const level::EconomyRewardArray& rewards);

  /// The offer events read the level's id and its remaining moves at the call.
  void AddThiefOfferPresentedEvent(const level::ThiefOfferData& offer, int levelId,
                                   int remainingMoves);
  void AddThiefOfferAcceptedEvent(const level::ThiefOfferData& offer, int levelId,
                                  int remainingMoves);
  void AddThiefOfferDeclinedEvent(const level::ThiefOfferData& offer, int levelId,
                                  int remainingMoves);
  void AddThiefOfferSuccessEvent(const level::ThiefOfferData& offer, int levelId,
                                 int remainingMoves);
  /// `reason`: "OutOfMoves", "RamPunched", "Retry", "Quit" or "InsufficientStars".
  void AddThiefOfferFailedEvent(const level::ThiefOfferData& offer, int levelId, int remainingMoves,
                                const std::string& reason);

  /// `eventName`: "ThiefsRafflePresented", "ThiefsRaffleAccepted" or "ThiefsRaffleDeclined".
  void AddThiefRaffleFreemiumOfferEvents(const std::string& eventName,
                                         const RaffleConfigData& configuration, int levelNumber);
  void AddThiefRafflePickBagEvent(const RafflePickData& pickedBag,
                                  const RaffleConfigData& configuration, int remainingPicks,
                                  bool isFreemium, int levelNumber);

  void AddPVPClickEvent();
  void AddUIElementClickedEvent(const std::string& uiElement);
  void AddPVPFTUEStageChanged(int previousStageIndex, int currentStageIndex,
                              const std::string& currentStageDescription);
  void AddPVPFTUEMatchCompleted(const std::string& gameId, bool didWinMatch);
  void AddPVPGameStarted(const std::string& gameID);
  void AddPVPGameEnded();

  // --- app, loading and consent

  void AddLoadingFunnelEvent(LoadingFunnelState state, bool forceFlush);
  void AddGDPR(const std::string& privacyPolicyLink, const std::string& termsOfUseLink,
               int gdprVersion);
  engine::json::Json PrepareGDPREvent(const std::string& privacyPolicyLink,
                                      const std::string& termsOfUseLink, int gdprVersion);
  void AddAdsMonetizationConsentChange(const std::string& consent);
  void AddIDFAPopup(const std::string& idfv, const std::string& consentType,
                    const std::string& userChoice, const std::string& textVersion);
  /// `manifestVersion`: the app version that the downloaded content manifest requires.
  void AddUpdatePopupShow(bool isApprove, const std::string& manifestVersion);
  void AddUpdateSuccess();
  void AddContentDownloadStart();
  void AddContentDownloadSuccess();
  void AddContentDownloadFailed();
  void ConfigurationServiceSuccess(const std::string& type, const std::string& url);
  void ConfigurationServiceError(const std::string& message);
  void AddPlayerAttribution(const std::string& attributionData);
  void AddNotificationReceived(const std::string& notificationType);
  void AddNotificationClicked(const std::string& notificationType);

  // --- login, account and settings

  void AddLoginSuccess();
  void AddLoginError(const std::string& exceptionMessage);
  void GetUserInfoSuccess(const std::string& facebookId, const std::string& appleId);
  void GetUserInfoError(const std::string& exceptionMessage);
  void OnFBInfoReceived(const std::string& facebookId, const std::string& email);
  void AddLoginPrizeClaimedTelemetry(const std::string& vendorName,
                                     const level::RewardDataEntity& bonus,
                                     const std::string& facebookId, const std::string& appleId);
  void AddProfileLinkStat(ProfileLinkEntry entry, const std::string& vendor,
                          const std::string& facebookId, const std::string& appleId);
  void AddSystemSoundEvent(bool turnedOn);
  void AddSystemMusicEvent(bool turnedOn);
  void AddSystemNotificationsEvent(bool turnedOn);

  // --- tutorials, map and camp

  void AddTutorialStartEvent(int tutorialId);
  void AddTutorialStepEvent(int tutorialId, const std::string& stepName);
  void AddTutorialCompleteEvent(int tutorialId);
  void AddTutorialSkipEvent(int tutorialId);
  engine::json::Json PrepareTutorialEventParam(int id, const std::string& stepName, int time);

  void AddMapTransitionStart(int chapterFrom, int chapterTo);
  void AddMapTransitionSuccess(int chapterFrom, int chapterTo);
  /// `reason`: the content error's name.
  void AddMapTransitionFailed(int chapterFrom, int chapterTo, const std::string& reason);
  void AddCollectedHourlyRewardEvent(int currentChapter, const level::EconomyRewardArray& rewards);
  void AddOpenScoreChestEvent(const std::string& scoreChest, std::int64_t totalPoints,
                              const level::EconomyRewardArray& rewards);
  void AddRepairBuildingEvent(const std::string& buildingName, int totalStars, int amountStarsCost,
                              const level::EconomyRewardArray& rewards);
  void AddOpenCampEvent();
  void AddUpgradeUnitEvent(const std::string& unitUpgraded, int goldLeft,
                           std::optional<int> starsLeft, int upgradeCost, int starCost);
  void AddUpgradeBoosterEvent(const std::string& boosterUpgraded, int goldLeft,
                              std::optional<int> starsLeft, int upgradeCost, int starCost,
                              int originalTier, float originalPower, int newTier, float newPower,
                              int levelRequired);

  // --- store and purchases

  void AddStoreOpenEvent();
  void AddStoreCloseEvent(bool purchaseMade);
  void AddInAppPurchaseEvent(const StoreAnalyticsData::PurchaseData& data);
  void AddSoftCurPurchaseEvent(const StoreAnalyticsData::PurchaseData& data);
  void AddSuperWheelPurchaseEvent(const StoreAnalyticsData::PurchaseData& data,
                                  const std::string& wheelId);
  /// Nothing is logged without sale data.
  void AddSalesOfferOpen(const SaleEventData* sale);
  void AddSalesOfferClosed(const SaleEventData* sale);
  void AddSalesOfferPurchaseSuccess(const SaleEventData* sale);
  void AddSalesOfferPurchaseFail(const SaleEventData* sale);
  void AddPiggyOpenedEvent(const std::string& context, double price);
  void AddPiggyPurchaseStartedEvent(const std::string& context, double price);

  // --- bonus wheel, daily chest, login streak

  void AddFreeWheelOpenEvent(const std::string& source, int lastWheelLevelNumber,
                             const std::string& wheelId);
  void AddFreeWheelSpinEvent(const std::string& source, int lastWheelLevelNumber,
                             const std::string& wheelId, int goldenWedgeCount,
                             const std::vector<level::RewardEntityPtr>& rewards, bool isJackpot);
  void AddSuperWheelOfferEvent(const std::string& source, int lastWheelLevelNumber,
                               const std::string& wheelId, bool isOfferAccepted);
  void AddSuperWheelSpinEvent(const std::string& source, int lastWheelLevelNumber,
                              const std::string& wheelId, int goldenWedgeCount,
                              const std::vector<level::RewardEntityPtr>& rewards, bool isJackpot);
  void AddOpenedPopupTelemetry(const std::string& eventName, const std::string& parameterName);
  void AddClosedPopupTelemetry(const std::string& reason);
  void AddExtraPickBoughtInfoTelemetry(const std::string& playerId, const std::string& pricePoint,
                                       const std::string& multiplier, bool isSucceed, bool isFree);
  void AddExtraPickOverlayCloseTelemetry();
  void AddCumulativeBonusProgressionTelemetry(int progress);
  void AddNewCumulativeBonusProgressionTelemetry(int progress);
  void AddClosedCumulativeBonusPopupTelemetry(const std::string& reason);
  void AddCumulativeBonusClaimedPrizeDescriptionPopupTelemetry(const std::string& description);

  // --- quests, invites, coupons, popups

  void AddQuestsExpired(const QuestData& quest);
  void AddQuestWeelkyGenerated(const QuestData& quest);
  void AddQuestDailyGenerated(const std::vector<QuestData>& quests);
  void AddQuestFirstGenerated(const std::vector<QuestData>& quests);
  void AddQuestOpening(const std::vector<QuestData>& dailyQuests,
                       const std::optional<QuestData>& weeklyQuest, bool isManual);
  void AddQuestCompleted(const QuestData& quest);
  void AddQuestCollected(const QuestData& quest);
  void AddClickInviteButtonTelemetry(const std::string& facebookId);
  void AddCouponEvent(const CouponData* coupon);
  void AddPopupEvent(const std::string& popupEvent, const std::string& popupName);

  // --- profile document, errors, client logs

  void OnSaveFileDifference(const std::string& jsonData);
  void UserProfileSaveOnEventSuccess(const std::string& eventName);
  void UserProfileSaveOnEventError(const std::string& eventName, const std::string& message);
  void PutDocumentError(const std::string& context, const std::string& message);
  void DocumentFixConflictError(const std::string& context, const std::string& message);
  void GetDocumentError(const std::string& context, const std::string& message);
  void AddErrorTelemetry(const std::string& errorName, const std::string& featureName,
                         const std::string& description,
                         const std::optional<std::string>& context = std::nullopt,
                         const std::optional<std::string>& label = std::nullopt);
  bool IsClientLogsEnabled() const;
  /// Logs a bus event given as its compact JSON text, behind "[prefix]" when there is one.
  void AddClientLogsIfNeeded(const std::optional<std::string>& eventJson,
                             const std::string& contextPrefix);
  void AddClientLogsIfNeeded(const std::string& message);
  void AddClientLogs(const std::string& message);

 private:
  /// Queues the event; answers its id (empty while analytics is off).
  std::string LogEvent(const std::string& eventName, engine::json::Json parameters);
  void LogEvent(const std::string& eventName);
  void ForceFlush();
  int Attempt(int levelId) const;
  engine::json::Json WithAttempt(const engine::json::Json& table, int levelId) const;
  engine::json::Json ActiveEffectsTable() const;
  void AddPiggy(engine::json::Json& table, bool onlyMissing) const;
  engine::json::Json ThiefOfferParams(const level::ThiefOfferData& offer, int levelId,
                                      int remainingMoves) const;
  engine::json::Json LevelEndBase();
  engine::json::Json PrepareMapTransitionParam(int from, int to);
  engine::json::Json PrepareContentDownloadParam();
  engine::json::Json PrepareContentDownloadParamWithTime();
  engine::json::Json PurchaseFields(const StoreAnalyticsData::PurchaseData& data) const;
  engine::json::Json WheelParams(const std::string& source, int lastWheelLevelNumber,
                                 const std::string& wheelId) const;
  void AddWheelSpin(const std::string& eventName, const std::string& source,
                    int lastWheelLevelNumber, const std::string& wheelId, int goldenWedgeCount,
                    const std::vector<level::RewardEntityPtr>& rewards, bool isJackpot);
  void AddSalesOffer(const std::string& eventName, const SaleEventData* sale, bool purchase,
                     bool withUsd);
  void AddQuestWithRewards(const std::string& eventName, const QuestData& quest);
  void AddDocumentError(const std::string& eventName, const std::string& context,
                        const std::string& message);
  std::int64_t ServerSeconds() const;
  void ReportRewardedVideoWatched();

  void OnApplicationFocus(core::ApplicationFocusEvent&);
  void OnApplicationMinimize(core::ApplicationMinimizeEvent&);

  IAnalyticsGameState& _state;
  AnalyticsSettings _settings;
  core::EventAggregator* _bus;
  bool _sessionStarted = false;
  /// Hands the popups' telemetry hook to AddPopupEvent.
  class PopupEventForwarder;
  std::unique_ptr<PopupEventForwarder> _popupEvents;
  std::unique_ptr<PermanentAnalyticsDataFacade> _permanentDataFacade;
  std::unique_ptr<ActionPhaseAnalyticsData> _actionPhaseAnalytics;
  std::unique_ptr<MetaAnalyticsData> _metaAnalytics;
  std::unique_ptr<StoreAnalyticsData> _storeAnalytics;
  std::unique_ptr<ManagedHandlerFacade> _analyticsHandler;
  double _sessionStart = 0;
  double _tutorialTime = 0;
  double _startTutorialTime = 0;
  double _chapterTransitionStart = 0;
  double _contentDownloadStart = 0;
  bool _isInitialized = false;
  std::unique_ptr<std::vector<std::function<void()>>> _analyticCashActions;
  std::string _gameID;
  int32_t _clientLogSequence = 0;
};

}  // namespace telemetry
