/*
 * Feeds game state to the analytics, ads and engagement services and controls when their sessions
 * start. GameAnalyticsState is the single read-only view of the game that they share, while
 * ContentTelemetry carries events the other way, from the content and configuration passes to the
 * analytics manager. TelemetryInstaller has to run before StartTelemetry, which resolves the
 * services it binds. ResumeTelemetry takes the place of StartTelemetry after a soft relaunch and
 * repeats only the part that depends on the new container.
 */
#include "app/composition/telemetry_installer.h"

#include "accounts/game/account_facade.h"
#include "accounts/game/client_identity.h"
#include "app/stages/stage_controller.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "level/economy/economy_source.h"
#include "player_data/save/user_model.h"
#include "player_data/time_utils.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "store/piggy/piggy_controller.h"
#include "telemetry/ads/spindrel_ads_manager.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/analytics_utils.h"
#include "telemetry/attribution/apps_flyer_service.h"
#include "telemetry/engagement/engagement_manager.h"
#include "telemetry/logs/file_logger.h"
#include "wallet/currencies_controller.h"

#ifndef TARNWICK_ATTRIBUTION_DEV_KEY
#define TARNWICK_ATTRIBUTION_DEV_KEY ""
#endif
#ifndef TARNWICK_ADS_APP_ID
#define TARNWICK_ADS_APP_ID ""
#endif

namespace app {
namespace {

/// Settings of the build; none are given, so they are empty unless the build sets them.
constexpr const char* kAttributionDevKey = TARNWICK_ATTRIBUTION_DEV_KEY;
constexpr const char* kAdsAppId = TARNWICK_ADS_APP_ID;

/// What telemetry reads of the game: the player record, the wallet, the attack buffs and the
/// synchronised clock, and the piggy bank's parameters.
class GameAnalyticsState : public telemetry::IAnalyticsGameState {
 public:
  // The three services are held by reference for the whole life of this object. Others, such as
  // the piggy bank and the stages, are looked up at each call, so they may be absent or come into
  // being later.
  GameAnalyticsState(player_data::UserModel& user, wallet::CurrenciesController& wallet,
                     rewards::ActiveEffectsManager& effects)
      : _user(user), _wallet(wallet), _effects(effects) {}

  int LastLevelNumber() const override { return _user.GetLastLevelPassedId(); }
  int ActiveDay() const override { return _user.GetActiveDay(); }
  telemetry::UnitUpgradeInfo UnitUpgrade(level::ColorType color) const override {
    const player_data::IReadOnlyUserUnitsData& units = _user.GetUserUnitsData();
    // The order of the two values matters, as they fill the result by position: experience first,
    // then tier.
    return {units.GetUnitExperience(color), units.GetUnitTier(color)};
  }
  int TotalActivePlayTime() const override { return _user.GetTotalActivePlayedSeconds(); }
  int TotalPlayTime() const override { return _user.GetTotalPlayedSeconds(); }
  int ActiveSessionPlaytime() const override { return _user.GetActiveSessionTime(); }
  std::string UserId() const override { return _user.GetUserID(); }
  std::string ClientVersion() const override { return _user.ClientVersion(); }
  int Medals() const override { return _user.GetMedals(); }
  int MedalBucketCurrent() const override { return _user.GetMedalBucket(); }
  int CurrentOpenedChapter() const override { return _user.GetCurrentOpenedChapter(); }
  std::string AdvertisingId() const override { return _user.GetUserAdvertisingID(); }
  float Energy() const override {
    return _wallet.GetCurrency(level::RewardDataEntityTypes::Energy);
  }
  float Coins() const override { return _wallet.GetCurrency(level::RewardDataEntityTypes::Coin); }
  float Stars() const override { return _wallet.GetCurrency(level::RewardDataEntityTypes::Star); }
  // Read from a static function, which is why the analytics manager's factory resolves
  // ABGroupManager before anything asks for the group.
  std::string ABGroup() const override { return accounts::ABGroupManager::Group(); }
  telemetry::PiggyAnalytics PiggyBaseAnalytics() const override {
    // Uses the project container that is current at the time of the call. Without a piggy bank the
    // events carry default values, so reporting doesn't depend on that feature.
    auto* piggy = engine::ProjectContainer().TryResolve<store::PiggyController>();
    return piggy ? piggy->GetBaseAnalytics() : telemetry::PiggyAnalytics{};
  }
  // Builds a new list of plain values at each call: type, unit colour and configured time. The
  // caller's list therefore stays as it was when an effect ends later. Each effect is expected to
  // have a reward config, since it is dereferenced directly.
  std::vector<telemetry::ActiveEffectInfo> ActiveEffects() const override {
    std::vector<telemetry::ActiveEffectInfo> effects;
    for (const rewards::ActiveEffectPtr& effect : _effects.GetActiveEffectsForUser()) {
      const level::ActiveEffectRewardEntity& buff = *effect->RewardConfigObject();
      effects.push_back({buff.ActiveEffectType(), buff.UnitColor(), buff.Time()});
    }
    return effects;
  }
  std::string TriggerBy() const override { return telemetry::AnalyticsUtils::GetTriggerByValue(); }
  level::LevelModel* CurrentLevelModel() const override {
    auto* stages = engine::ProjectContainer().TryResolve<StageController>();
    // Null when there is no stage controller, so users of the level model have to check it.
    return stages ? stages->GetLevelModel() : nullptr;
  }
  // Whole seconds since the Unix epoch, taken from the game's clock and not directly from the
  // device.
  std::int64_t ServerNowSeconds() const override {
    return player_data::TimeUtils::CurrentTime().ToUnixSeconds();
  }
  bool IsClientLogsEnabled() const override {
    auto* features = engine::ProjectContainer().TryResolve<core::FeatureUtils>();
    // Without the feature service client logs count as switched off.
    return features != nullptr && features->IsClientLogsEnabled();
  }

 private:
  player_data::UserModel& _user;
  wallet::CurrenciesController& _wallet;
  rewards::ActiveEffectsManager& _effects;
};

/// The manager once it records events; null before that.
telemetry::AnalyticsManager* Analytics() {
  // Goes through the static instance and not through a container, so ContentTelemetry needs no
  // reference to the manager and always reaches the one in place at that moment. Testing both
  // conditions here lets each caller make do with a single null check.
  telemetry::AnalyticsManager* analytics = telemetry::AnalyticsManager::Instance();
  return analytics && analytics->IsInitialized() ? analytics : nullptr;
}

/// The pass's plan as the download events carry it.
void SetDownload(telemetry::AnalyticsManager& analytics,
                 const player_data::DownloadContentData& download) {
  // Builds the record completely and then replaces the previous one in a single assignment, so no
  // entries of an earlier pass remain. A plan of two items gives two entries, while Size is taken
  // over as given and not added up from them. Source stays empty because the plan's items are
  // copied without one.
  telemetry::DownloadContentData data;
  data.Size = download.Size;
  for (const player_data::UpdateContentData& item : download.ContentTypes) {
    data.ContentTypes.push_back(
        {.Chapter = item.Chapter, .Content = item.Content, .Version = item.Version, .Source = {}});
  }
  analytics.MetaAnalytics().DownloadContentData = std::move(data);
}

void StartEngagement(engine::Container& services) {
  // Reads the user id at the time of the call, so it must run again whenever the container, and
  // with it the player record, is replaced.
  services.Resolve<telemetry::EngagementManager>().Start(
      services.Resolve<telemetry::IAnalyticsGameState>().UserId());
}

}  // namespace

// An event that comes before the analytics manager is initialised is dropped, not queued. This
// holds for every method of this class.
void ContentTelemetry::ContentDownloadStart(const player_data::DownloadContentData& download) {
  if (auto* analytics = Analytics()) {
    // The plan has to be stored before the event is added, because the event takes its download
    // facts from there. The success and failure events store it again, so each describes the pass
    // it was called with.
    SetDownload(*analytics, download);
    analytics->AddContentDownloadStart();
  }
}

void ContentTelemetry::ContentDownloadSuccess(const player_data::DownloadContentData& download) {
  if (auto* analytics = Analytics()) {
    SetDownload(*analytics, download);
    analytics->AddContentDownloadSuccess();
  }
}

void ContentTelemetry::ContentDownloadFailed(const player_data::DownloadContentData& download) {
  if (auto* analytics = Analytics()) {
    SetDownload(*analytics, download);
    analytics->AddContentDownloadFailed();
  }
}

void ContentTelemetry::MarkSynchronisedWithCdn() {
  // Sets a lasting fact and sends no event of its own; nothing here sets it back.
  if (auto* analytics = Analytics()) analytics->MetaAnalytics().IsCDNSynced = true;
}

void ContentTelemetry::ConfigurationServiceSuccess(const std::string& type,
                                                   const std::string& url) {
  if (auto* analytics = Analytics()) analytics->ConfigurationServiceSuccess(type, url);
}

void ContentTelemetry::ConfigurationServiceError(const std::string& message) {
  if (auto* analytics = Analytics()) analytics->ConfigurationServiceError(message);
}

// The order of these calls isn't the order of creation: a factory that needs another service
// first, as the ads service does, resolves it itself.
void TelemetryInstaller(engine::Container& services, const CompositionContext& context) {
  services.Bind<telemetry::IAnalyticsGameState, GameAnalyticsState>(
      [](engine::Container& container) {
        return std::make_unique<GameAnalyticsState>(
            container.Resolve<player_data::UserModel>(),
            container.Resolve<wallet::CurrenciesController>(),
            container.Resolve<rewards::ActiveEffectsManager>());
      });
  services
      .BindWithInterfaces<telemetry::AnalyticsManager, engine::IInitializable, engine::IDisposable>(
          [url = context.BackendUrl](engine::Container& container) {
            // The A/B group is drawn or loaded as the telemetry starts.
            container.Resolve<accounts::ABGroupManager>();
            return std::make_unique<telemetry::AnalyticsManager>(
                container.Resolve<telemetry::IAnalyticsGameState>(),
                telemetry::AnalyticsSettings{url}, &container.Resolve<core::EventAggregator>());
          });
  services.Bind<telemetry::IAdsManager, telemetry::SpindrelAdsManager>(
      [](engine::Container& container) {
        // Resolved now, so that its events go to the manager of this container.
        container.Resolve<telemetry::AnalyticsManager>();
        return std::make_unique<telemetry::SpindrelAdsManager>(
            container.Resolve<telemetry::IAnalyticsGameState>(),
            container.TryResolve<level::IEconomySource>(),
            telemetry::AdsSettings{.AppId = kAdsAppId, .AccountUserId = [&container] {
                                     // Looks the account up each time the ads service asks, so a
                                     // player who signs in after the service was made is still
                                     // reported. Without a user id the result is an empty string.
                                     // The container is captured by reference and has to outlive
                                     // the ads service.
                                     const auto& facade =
                                         container.Resolve<accounts::KIVAccountFacade>();
                                     return facade.GetUserId().value_or("");
                                   }});
      });
  services.Bind<ContentTelemetry>();
  services.Bind<telemetry::UserProfileSyncAnalyticsHandler>();
  services.Bind<telemetry::EngagementManager>();
}

void StartTelemetry(engine::Container& services) {
  // The trigger of the events is the current stage's, of whichever container is current.
  telemetry::AnalyticsUtils::SetStageController([] {
    // The lookup is installed before the session begins, so the session's events can already name
    // their trigger. It captures nothing and finds the container at each call, which is why
    // ResumeTelemetry doesn't have to install it again. With no controller or no stage the trigger
    // is empty.
    auto* stages = engine::ProjectContainer().TryResolve<StageController>();
    const IStage* stage = stages ? stages->Stage() : nullptr;
    return stage ? stage->TriggerBy() : std::string();
  });
  telemetry::AppsFlyerService::Start(kAttributionDevKey);
  StartEngagement(services);
  services.Resolve<telemetry::AnalyticsManager>().StartAnalyticsSession();
}

std::unique_ptr<telemetry::FileLogger> StartClientLog() {
  // Made before the analysis reads the file, the log would report this run's first lines as the
  // last run's and erase them; made after it, it captures everything from here on.
  auto log = std::make_unique<telemetry::FileLogger>();
  telemetry::CrashAnalyzer().AnalyzeCrashLog(*log);
  return log;
}

// Unlike StartTelemetry, this leaves attribution alone, as that was started for the whole run, and
// continues the analytics session where a new start would split one run in two.
void ResumeTelemetry(engine::Container& services) {
  StartEngagement(services);
  services.Resolve<telemetry::AnalyticsManager>().ContinueAnalyticsSession();
}

}  // namespace app
