/*
 * Registers the factories for the server account, the profile sync, the player segments and the
 * user profile client. Each factory resolves what it needs from the container it is given, so a
 * service can be bound ahead of its dependencies: the sync controller resolves FeatureUtils, which
 * is bound after it. The sync chain runs from the controller through the repository to the game,
 * service and document data. The sync factory also links the wallet's change events to the
 * controller.
 */
#include "app/composition/account_bindings.h"

#include "accounts/game/account_facade.h"
#include "accounts/game/client_id.h"
#include "accounts/game/client_identity.h"
#include "accounts/game/user_profile_service.h"
#include "app/composition/server_platform_adapters.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/launchables.h"
#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "engine/container.h"
#include "level/economy/economy_source.h"
#include "player_data/connection_validator.h"
#include "player_data/level_progress.h"
#include "player_data/profile_repository.h"
#include "player_data/profile_sync_controller.h"
#include "player_data/save/user_model.h"
#include "rewards/player_avatar_icon.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/engagement/engagement_manager.h"
#include "wallet/currencies_controller.h"
#include "wallet/segments_controller.h"

namespace app {

// The two functions belong together: the user profile controller bound by BindUserProfileServices
// resolves the KIVAccountFacade registered here, so both must have run on the same container
// before that controller is resolved.
void BindAccountServices(engine::Container& services) {
  using namespace player_data;
  services.Bind<ConnectionValidator>([](engine::Container& container) {
    return std::make_unique<ConnectionValidator>(container.Resolve<core::PopupManager>());
  });
  services.Bind<AccountUserData>([](engine::Container& container) {
    return std::make_unique<AccountUserData>(container.Resolve<UserModel>());
  });
  services.Bind<accounts::ABGroupManager>();
  services.Bind<accounts::IClientIdProvider, accounts::ClientIdProvider>();
  services.Bind<accounts::KIVAccountFacade>([](engine::Container& container) {
    return std::make_unique<accounts::KIVAccountFacade>(
        container.Resolve<accounts::IUserDataSource>());
  });
  // One telemetry object is resolved by both the game data and the sync controller below, which
  // keeps their reports on the same analytics handler.
  services.Bind<PlayerDataTelemetry>([](engine::Container& container) {
    return std::make_unique<PlayerDataTelemetry>(
        container.Resolve<telemetry::UserProfileSyncAnalyticsHandler>());
  });
  services.Bind<IUserProfileGameData, UserProfileGameData>([](engine::Container& container) {
    return std::make_unique<UserProfileGameData>(&container.Resolve<PlayerDataTelemetry>());
  });
  // The module returns its profile service under a more general type. The cast reaches the
  // ProfileSyncSetup behind it, whose Service() is what the data source works on.
  services.Bind<IUserProfileServiceData, UserProfileServiceData>([](engine::Container& container) {
    auto& module = container.Resolve<accounts::TarnwickKIVModule>();
    auto setup = std::dynamic_pointer_cast<ProfileSyncSetup>(module.GetUserProfileService());
    return std::make_unique<UserProfileServiceData>(setup->Service());
  });
  services.Bind<DocumentServiceData>();
  // Joins the three sources: the game's own profile data, the service's data and the document
  // data. Resolving the repository therefore pulls in the KIV module through the service data.
  services.Bind<UserProfileRepository>([](engine::Container& container) {
    return std::make_unique<UserProfileRepository>(container.Resolve<IUserProfileGameData>(),
                                                   container.Resolve<IUserProfileServiceData>(),
                                                   container.Resolve<DocumentServiceData>());
  });
  // The dependencies are passed as one struct with named fields, so two of similar type cannot be
  // swapped unnoticed. The same telemetry object fills both SyncTelemetry and Telemetry.
  services.Bind<UserProfileSyncController>([](engine::Container& container) {
    auto& telemetry = container.Resolve<PlayerDataTelemetry>();
    auto sync = std::make_unique<UserProfileSyncController>(
        UserProfileSyncDependencies{.Features = container.Resolve<core::FeatureUtils>(),
                                    .User = container.Resolve<UserModel>(),
                                    .Repository = container.Resolve<UserProfileRepository>(),
                                    .Bus = container.Resolve<core::EventAggregator>(),
                                    .Economy = container.Resolve<level::IEconomySource>(),
                                    .Progress = &container.Resolve<LevelsProgressController>(),
                                    .SyncTelemetry = &telemetry,
                                    .Telemetry = &telemetry});
    // Coins, energy and stars are progress too: each change schedules an upload once the sync
    // has started (the wallet lies above the player data, so it is bound here).
    auto& wallet = container.Resolve<wallet::CurrenciesController>();
    // Captures the raw pointer because the unique_ptr itself is returned; moving it leaves the
    // controller at the same address. The flag sent with the event is ignored, so either value
    // counts as a change.
    const auto changed = [sync = sync.get()](bool) { sync->OnCurrencyChanged(); };
    // The controller is passed as the subscriber too, so it has to be fully built before these
    // three lines.
    wallet.OnCoinsUpdated.Add(*sync, changed);
    wallet.OnEnergyUpdated.Add(*sync, changed);
    wallet.OnStarsUpdated.Add(*sync, changed);
    return sync;
  });
  // The segments controller gets a callback for its errors instead of the analytics manager
  // itself. Resolving it needs an ISegmentsDataSource in the container.
  services.Bind<wallet::SegmentsController>([](engine::Container& container) {
    return std::make_unique<wallet::SegmentsController>(
        container.Resolve<wallet::ISegmentsDataSource>(),
        [](std::string_view eventName, std::string_view feature, std::string_view description) {
          // Looked up on each error, not captured at binding time, so a manager created later is
          // still found. While there is none, the error is dropped. The views are copied into
          // strings for the call.
          if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
            analytics->AddErrorTelemetry(std::string(eventName), std::string(feature),
                                         std::string(description));
          }
        });
  });
  // Feature switches depend on the player's segments, so resolving FeatureUtils creates the
  // segments controller and its data source first if need be.
  services.Bind<core::FeatureUtils>([](engine::Container& container) {
    return std::make_unique<core::FeatureUtils>(container.Resolve<wallet::SegmentsController>());
  });
}

void BindUserProfileServices(engine::Container& services) {
  // The folder is worked out when the factory runs, not when it is bound, so the persistent data
  // path need not be settled at binding time.
  services.Bind<rewards::ProfilePictures>([](engine::Container&) {
    return std::make_unique<rewards::ProfilePictures>(core::SaveUtils::PersistentDataPath() /
                                                      "ProfilePictures");
  });
  // Bound under three interfaces besides its own type; core::ILaunchable is the one that makes it
  // a launch hook. Its data comes through IUPSDataSource, then UPSKIVService, then the config
  // provider and the KIV module.
  services.BindWithInterfaces<accounts::UPSController, engine::IInitializable, engine::IDisposable,
                              core::ILaunchable>([](engine::Container& container) {
    return std::make_unique<accounts::UPSController>(
        container.Resolve<core::EventAggregator>(), container.Resolve<AccountUserData>(),
        container.Resolve<accounts::KIVAccountFacade>(),
        container.Resolve<accounts::IUPSDataSource>());
  });
  services.Bind<accounts::IUPSDataSource, accounts::UPSKIVDataSource>(
      [](engine::Container& container) {
        return std::make_unique<accounts::UPSKIVDataSource>(
            container.Resolve<accounts::UPSKIVService>());
      });
  services.Bind<accounts::UPSKIVService>([](engine::Container& container) {
    return std::make_unique<accounts::UPSKIVService>(
        container.Resolve<accounts::IKIVConfigProvider>(),
        container.Resolve<accounts::TarnwickKIVModule>());
  });
}

}  // namespace app
