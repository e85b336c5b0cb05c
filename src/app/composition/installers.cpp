/*
 * Builds the list of installers that fill the container. GameInstaller binds the stages, the
 * level's controllers, the player record and the start-up hooks, and calls the binding function of
 * each feature; CDNInstaller binds content loading and configuration. Binding only stores a
 * factory, which resolves its needs when it runs, so a factory may ask for a type bound further
 * down or by a later installer. Resolve marks a need, while TryResolve marks a service that may be
 * absent and then arrives as null.
 */
#include "app/composition/installers.h"
#include "app/composition/raffle_bindings.h"

#include "accounts/game/client_id.h"
#include "accounts/game/client_identity.h"
#include "accounts/game/user_service.h"
#include "app/composition/account_bindings.h"
#include "app/composition/back_button_features.h"
#include "app/composition/battle_adapters.h"
#include "app/composition/battle_bindings.h"
#include "app/composition/bonus_wheel_bindings.h"
#include "app/composition/camp_bindings.h"
#include "app/composition/gifts_bindings.h"
#include "app/composition/map_installer.h"
#include "app/composition/purchase_bindings.h"
#include "app/composition/pvp_engine_bindings.h"
#include "app/composition/pvp_ftue_bindings.h"
#include "app/composition/pvp_hud_bindings.h"
#include "app/composition/pvp_lobby_bindings.h"
#include "app/composition/pvp_server_bindings.h"
#include "app/composition/quest_bindings.h"
#include "app/composition/reward_bindings.h"
#include "app/composition/server_platform_adapters.h"
#include "app/composition/shop_bindings.h"
#include "app/composition/social_bindings.h"
#include "app/composition/start_up_order.h"
#include "app/composition/store_bindings.h"
#include "app/composition/telemetry_installer.h"
#include "app/composition/tutorial_bindings.h"
#include "app/composition/wallet_bindings.h"
#include "app/dialogs/consent_popups.h"
#include "app/entry/version_fetcher.h"
#include "app/stages/ap_stage.h"
#include "app/stages/loading_stage.h"
#include "app/stages/map_stage.h"
#include "app/stages/pvp_stage.h"
#include "app/stages/setup_stage.h"
#include "battle/outcome/thief_offer_manager.h"
#include "battle/rules/unit_utils.h"
#include "battle/setup/difficulty.h"
#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/launchables.h"
#include "core/popups/popup_manager.h"
#include "core/ui_helpers/engine_ui_utils.h"
#include "core/widgets/page_notice.h"
#include "level/model/level_ids.h"
#include "level/model/level_model.h"
#include "level/pvp/pvp_game_data.h"
#include "level_ui/avatar_anim_trigger_controller.h"
#include "level_ui/boosters/boosters_controller.h"
#include "level_ui/game_ui_controller.h"
#include "level_ui/level_popup.h"
#include "level_ui/pause_popup.h"
#include "level_ui/pre_loose_controller.h"
#include "level_ui/slots/slots_controller.h"
#include "map/composition.h"
#include "platform/browser/browser.h"
#include "platform/device_facts.h"
#include "player_data/config/configurations_controller.h"
#include "player_data/content/chapter_loader.h"
#include "player_data/content/chapter_update_manager.h"
#include "player_data/content/content_receivers.h"
#include "player_data/content/update_receiver.h"
#include "player_data/error_popups.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "player_data/time_utils.h"
#include "player_data/timer.h"
#include "pvp/medal_track/pvp_reward_progression_controller.h"
#include "pvp/server/pvp_messaging_observer.h"
#include "quests/quest_controller.h"
#include "telemetry/ads/ads_manager.h"
#include "wallet/currencies_controller.h"

namespace app {
namespace {

/// The medal track fetched anew, its answer dropped.
engine::Task<> RefreshTrack(pvp::PvpRewardProgressionController& track) {
  // The await makes the task end only when the update has ended. The track is held by reference
  // across the suspension, so the controller must outlive the task; here the container owns it.
  co_await track.ForceDataUpdate(false);
}

}  // namespace

void GameInstaller(engine::Container& services, const CompositionContext& context) {
  services.BindWithInterfaces<core::EventAggregator, engine::IDisposable>();
  services.BindWithInterfaces<core::PopupManager>([](engine::Container&) {
    auto popups = std::make_unique<core::PopupManager>();
    // The popups read and set the mute through this pair of functions and need no audio manager of
    // their own. The setter touches the Sound type alone, so other playback types keep their
    // state.
    popups->SetSoundMute(
        {[] { return core::AudioManager::SoundIsMuted(); },
         [](bool muted) { core::AudioManager::SetMuted(core::PlaybackType::Sound, muted); }});
    // The generic error is the shared "something went wrong" message, without actions of its own.
    popups->SetGenericErrorArgs([](std::function<void()> confirm) {
      // The arguments travel as std::any, so the receiver has to cast to exactly the type that
      // ErrorSomethingWrongArgs returns; a cast to another type fails at run time, not at compile
      // time.
      return std::any(player_data::ErrorPopupUtils::ErrorSomethingWrongArgs(std::move(confirm)));
    });
    return popups;
  });
  // The function that opens a page is passed in, which keeps the widgets apart from the platform
  // code.
  services.Bind<core::widgets::PageLinks>([](engine::Container&) {
    return std::make_unique<core::widgets::PageLinks>(platform::OpenUrl);
  });
  // Host and Dev are copied out of the context because the factory runs after this function has
  // returned, when the reference to the context may no longer be valid.
  services.BindWithInterfaces<StageController, engine::IDisposable>(
      [host = context.Host, dev = context.Dev](engine::Container& container) {
        StageSet stages;
        // SetupStage is bound further down under the same Dev flag. The two conditions have to
        // stay alike, or this would resolve a type that was never bound.
        if (dev) stages.Setup = &container.Resolve<SetupStage>();
        stages.Loading = &container.Resolve<LoadingStage>();
        stages.AP = &container.Resolve<APStage>();
        stages.PVP = &container.Resolve<PVPStage>();
        stages.Map = &container.Resolve<MapStage>();
        return std::make_unique<StageController>(stages, host,
                                                 container.Resolve<core::EventAggregator>(),
                                                 container.Resolve<core::PopupManager>());
      });
  // Quests are optional for the level's screen: the last argument is null when no QuestController
  // is bound. The pointers made with & come from Resolve and are therefore set.
  services.Bind<level_ui::GameUIController>([](engine::Container& container) {
    return std::make_unique<level_ui::GameUIController>(
        container.Resolve<core::PopupManager>(), container.Resolve<core::EventAggregator>(),
        container.Resolve<player_data::UserModel>(),
        container.Resolve<level_ui::PreLooseController>(),
        container.Resolve<level_ui::PausePopupController>(),
        &container.Resolve<level_ui::BoostersController>(),
        &container.Resolve<level_ui::AvatarAnimTriggerController>(),
        &container.Resolve<core::FeatureUtils>(), container.TryResolve<quests::QuestController>());
  });
  services.Bind<level_ui::AvatarAnimTriggerController>([](engine::Container& container) {
    return std::make_unique<level_ui::AvatarAnimTriggerController>(
        container.Resolve<core::EventAggregator>());
  });
  services.BindWithInterfaces<level_ui::BoostersController, engine::IInitializable,
                              engine::IDisposable>([](engine::Container& container) {
    // The TryResolve results are taken once, when the controller is made. A service that appears
    // later stays null for this object, which is why the match's model below goes through a lookup
    // function instead.
    return std::make_unique<level_ui::BoostersController>(
        container.Resolve<core::PopupManager>(), container.Resolve<core::EventAggregator>(),
        container.TryResolve<telemetry::IAdsManager>(), container.Resolve<player_data::UserModel>(),
        container.TryResolve<wallet::CurrenciesController>(),
        container.TryResolve<level::IEconomySource>(),
        // Looked up when a match asks: the match's source comes with the messaging client.
        [&container]() -> std::shared_ptr<level::PVPGameModel> {
          // Without a bound source the answer is an empty pointer, so the caller has to treat null
          // as having no match data.
          auto* games = container.TryResolve<level::IPVPGameSource>();
          return games ? games->CurrentGameData() : nullptr;
        });
  });
  // Uses the same BoostersController as the level's screen, so boosters from the slots and from
  // the bar go through one object. Ads and currencies may be null.
  services.Bind<level_ui::SlotsController>([](engine::Container& container) {
    return std::make_unique<level_ui::SlotsController>(
        container.Resolve<core::PopupManager>(), container.Resolve<core::EventAggregator>(),
        container.Resolve<player_data::UserModel>(), container.Resolve<level::IEconomySource>(),
        &container.Resolve<level_ui::BoostersController>(),
        container.TryResolve<telemetry::IAdsManager>(),
        &container.Resolve<battle::LooseLevelDataController>(),
        container.TryResolve<wallet::CurrenciesController>());
  });
  services.Bind<level_ui::MissionViewController>([](engine::Container& container) {
    // The loader is resolved once, when the factory runs, and kept by reference in the lambda. The
    // caller gives only a level id; the chapter that GetLevelModel also needs is derived from that
    // id.
    return std::make_unique<level_ui::MissionViewController>(
        [&loader = container.Resolve<player_data::ChapterLoader>()](int levelId) {
          return loader.GetLevelModel(levelId, level::LevelUtils::GetChapterIndexFromId(levelId));
        });
  });
  services.Bind<level_ui::PausePopupController>([](engine::Container& container) {
    return std::make_unique<level_ui::PausePopupController>(
        container.Resolve<core::PopupManager>(), container.Resolve<core::EventAggregator>(),
        &container.Resolve<wallet::CurrenciesController>());
  });
  services.Bind<level_ui::PreLooseController>([](engine::Container& container) {
    return std::make_unique<level_ui::PreLooseController>(
        container.Resolve<core::PopupManager>(), container.Resolve<core::EventAggregator>());
  });
  services.Bind<battle::DifficultySystemController>();
  // BattleUserModel is bound further down in this function, which works because the factory does
  // not run until the controller is asked for.
  services.Bind<battle::LooseLevelDataController>([](engine::Container& container) {
    return std::make_unique<battle::LooseLevelDataController>(container.Resolve<BattleUserModel>());
  });
  services.Bind<battle::ThiefOfferManager>([](engine::Container& container) {
    return std::make_unique<battle::ThiefOfferManager>(&container.Resolve<core::PopupManager>());
  });
  services.Bind<IDFAPopupController>([](engine::Container& container) {
    return std::make_unique<IDFAPopupController>(container.Resolve<core::PopupManager>());
  });
  // Outside development the setup stage is not bound at all. The StageController factory above
  // tests the same flag before it resolves the stage.
  if (context.Dev) {
    services.Bind<SetupStage>([](engine::Container& container) {
      return std::make_unique<SetupStage>(container.Resolve<accounts::IUserService>(),
                                          container.Resolve<accounts::ABGroupManager>(),
                                          container.TryResolve<accounts::IClientIdProvider>());
    });
  }
  services.Bind<LoadingStage>(
      [](engine::Container& container) { return std::make_unique<LoadingStage>(container); });
  // One object answers for the class and both interfaces, so the player's record, its units and
  // its upgrades cannot drift apart between users of different types.
  services.BindWithInterfaces<player_data::UserModel, player_data::IUserModel,
                              level::IUserUnitsDataProvider>([](engine::Container& container) {
    player_data::UserModelSettings settings;
    settings.Now = [] { return player_data::TimeUtils::CurrentTime(); };
    // CDNInstaller binds the economy source, as the ChapterLoader, after this installer has run.
    // The lookup still finds it, because it happens when the model is made.
    settings.Economy = container.TryResolve<level::IEconomySource>();
    settings.AppVersion = VersionFetcher::GetVersion();
    settings.BuildSignature = VersionFetcher::GetBuildSignatureFromFile();
    // Passes the battle's unlock rule in as a function of the colour and the last level passed, so
    // the player data does not depend on the battle code.
    settings.IsUnitUnlocked = [](level::ColorType color, int lastLevelPassedId) {
      return battle::ElementUtil::IsUnlocked(color, lastLevelPassedId);
    };
    // A save that cannot be read or written is reported as error telemetry too.
    settings.Telemetry = &container.Resolve<PlayerDataTelemetry>();
    // The generic parameter accepts whatever callback type the model uses, and moving it on avoids
    // a copy.
    settings.RequestAdvertisingId = [](auto answer) {
      return platform::RequestAdvertisingIdentifierAsync(std::move(answer));
    };
    return std::make_unique<player_data::UserModel>(std::move(settings));
  });
  // Being an IPreLaunchable and an IDisposable, the controller is reached by the container's hooks
  // as well as by its class. The reward model and the star wallet are fetched with Resolve, so
  // both pointers are set.
  services.BindWithInterfaces<player_data::LevelsProgressController, core::IPreLaunchable,
                              engine::IDisposable>([](engine::Container& container) {
    return std::make_unique<player_data::LevelsProgressController>(
        container.Resolve<player_data::UserModel>(), container.Resolve<level::IEconomySource>(),
        &container.Resolve<player_data::ILevelRewardModel>(),
        &container.Resolve<player_data::IStarWallet>());
  });
  services.BindWithInterfaces<player_data::TimeTicker, engine::ITickable, engine::IDisposable>();
  services.Bind<APStage>(
      [](engine::Container& container) { return std::make_unique<APStage>(container); });
  services.Bind<PVPStage>([](engine::Container& container) {
    // A hook is set only if its service is bound, and stays empty otherwise. Both services are
    // looked up once, when the stage is made, and the lambdas keep plain pointers to objects the
    // container owns.
    PVPStageHooks hooks;
    if (auto* observer = container.TryResolve<pvp::PVPMessagingObserver>()) {
      hooks.LeaveMatch = [observer] { observer->OnClear(); };
    }
    if (auto* track = container.TryResolve<pvp::PvpRewardProgressionController>()) {
      // This lambda is not a coroutine itself, it only calls one. The captures of a coroutine
      // lambda live in the closure and are lost if that is destroyed before the task ends, while
      // RefreshTrack keeps its parameter in its own frame.
      hooks.RefreshMedalTrack = [track]() -> engine::Task<> { return RefreshTrack(*track); };
    }
    return std::make_unique<PVPStage>(container, std::move(hooks));
  });
  BindPVPEngineServices(services);
  // The map opens level popups through ILevelPopupPresenter, so it needs no knowledge of the stage
  // that answers.
  services.BindWithInterfaces<MapStage, map::ILevelPopupPresenter>(
      [](engine::Container& container) { return std::make_unique<MapStage>(container); });
  // Not the same function as the MapInstaller called further down: this one is in the map
  // namespace and takes only the container, that one is found in app and takes the context too.
  map::MapInstaller(services);
  services.Bind<core::IBackButtonFeatures, BackButtonFeatures>(
      [](engine::Container& container) { return std::make_unique<BackButtonFeatures>(container); });
  services.Bind<core::EngineUIUtils>();
  // The battle's own view of the game's services, bound for the container's life.
  services.Bind<BattleUserModel>([](engine::Container& container) {
    return std::make_unique<BattleUserModel>(container.Resolve<player_data::UserModel>());
  });
  // No factory is given although the constructor takes the container, so the default maker passes
  // the container itself. As an IInitializable it publishes the battle's services at start, and as
  // an IDisposable it withdraws them.
  services.BindWithInterfaces<BattleBindings, engine::IInitializable, engine::IDisposable>();
  BindAccountServices(services);
  BindServerWalletServices(services);
  BindRewardServices(services);
  BindWalletServices(services);
  BindPurchaseServices(services);
  BindSocialSignIn(services);
  MapInstaller(services, context);
  BindChestServices(services);
  BindQuestServices(services);
  BindCampServices(services);
  BindStoreServices(services);
  BindTutorialServices(services);
  BindShopServices(services);
  BindRaffleServices(services);
  BindBonusWheelServices(services);
  BindGiftServices(services);
  BindPvpLobbyServices(services);
  BindPvpHudServices(services);
  BindPvpServerServices(services);
  BindPvpFtueServices(services);
  TelemetryInstaller(services, context);
  // Stays at the end of this installer, so that the hooks bound above are already registered when
  // it runs. Those of the installers that follow are not yet there at this point.
  OrderStartUpHooks(services);
}

void CDNInstaller(engine::Container& services, const CompositionContext&) {
  using namespace player_data;
  // This is the level::IEconomySource that the user model, the boosters, the slots and the camp
  // ask for, so the economy they see is the one of the loaded content.
  services.BindWithInterfaces<ChapterLoader, level::IEconomySource>();
  services.Bind<IManifestReceiver, DefaultManifestReceiver>();
  services.Bind<IUpdateReceiver, UpdateReceiver>([](engine::Container& container) {
    return std::make_unique<UpdateReceiver>(container.Resolve<IManifestReceiver>(),
                                            container.Resolve<ChapterLoader>(),
                                            &container.Resolve<ContentTelemetry>());
  });
  services.Bind<IDirectoryProvider, DirectoryProvider>();
  services.Bind<ILocalFileDataSource, LocalFileDataSource>([](engine::Container& container) {
    return std::make_unique<LocalFileDataSource>(container.Resolve<IDirectoryProvider>());
  });
  services.Bind<IRemoteFileDataSource, RemoteFileDataSource>();
  // Two sources share one interface and are told apart by their id alone. The strings "Local" and
  // "Remote" have to match those in the repository's factory below, and a typing error there would
  // show only at run time.
  services.BindWithId<IConfigurationDataSource, ConfigurationLocalDataSource>("Local");
  services.BindWithId<IConfigurationDataSource, ConfigurationKIVDataSource>(
      "Remote", [](engine::Container& container) {
        return std::make_unique<ConfigurationKIVDataSource>(container.Resolve<IAssetsService>());
      });
  services.Bind<IConfigurationRepository, ConfigurationRepository>(
      [](engine::Container& container) {
        // The order of the arguments matters: remote configuration first, then local, and the same
        // again for the files. The first two have the same type, so swapping them would compile
        // without a warning.
        return std::make_unique<ConfigurationRepository>(
            container.Resolve<IConfigurationDataSource>("Remote"),
            container.Resolve<IConfigurationDataSource>("Local"),
            container.Resolve<IRemoteFileDataSource>(), container.Resolve<ILocalFileDataSource>());
      });
  services.Bind<ConfigurationsController>([](engine::Container& container) {
    return std::make_unique<ConfigurationsController>(
        container.Resolve<IConfigurationRepository>(), container.Resolve<core::EventAggregator>(),
        container.Resolve<ChapterLoader>(), &container.Resolve<ContentTelemetry>());
  });
  // Joins the parts bound above: the receiver fetches updates for the same ChapterLoader that is
  // passed here, and the configurations controller works on that loader too.
  services.Bind<ChapterUpdateManager>([](engine::Container& container) {
    return std::make_unique<ChapterUpdateManager>(
        container.Resolve<ChapterLoader>(), container.Resolve<IUpdateReceiver>(),
        container.Resolve<core::EventAggregator>(), &container.Resolve<core::FeatureUtils>(),
        &container.Resolve<ConfigurationsController>(), &container.Resolve<ContentTelemetry>());
  });
}

// The context is taken by value and copied into each lambda, so the installers can run after this
// function has returned and its parameter is gone. They are listed as game, CDN, KIV; a step that
// resolves something while installing could count only on what the installers before it have
// bound.
std::vector<engine::Installer> ProjectInstallers(CompositionContext context) {
  return {
      [context](engine::Container& services) { GameInstaller(services, context); },
      [context](engine::Container& services) { CDNInstaller(services, context); },
      [context](engine::Container& services) { KIVInstaller(services, context); },
  };
}

}  // namespace app
