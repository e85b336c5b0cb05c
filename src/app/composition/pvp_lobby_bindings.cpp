/*
 * Builds the first-time sequence manager, the booster shop and one shared bundle of lobby
 * services, then hands that bundle to the lobby's screens and popups. The Bind function must run
 * first, since the Add functions resolve what it registers; the medal counter is the exception and
 * quietly gives up when the bundle or the win popup is absent. Optional features come as pointers
 * that may be null. Callbacks that touch the map's levels, the health status or the match settings
 * search the container at the moment they run.
 */
#include "app/composition/pvp_lobby_bindings.h"

#include "app/composition/pvp_hud_bindings.h"

#include "bonuses/inapp/inapps.h"
#include "bonuses/inapp/inapps_presenter.h"
#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/launchables.h"
#include "core/popups/popup_manager.h"
#include "engine/localization.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/economy/economy_source.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "level_ui/pause_popup.h"
#include "level_ui/win_popup.h"
#include "map/world/level_button.h"
#include "map/world/map_hud.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "player_data/timer.h"
#include "pvp/engine/pvp_game_settings.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/lobby/pvp_boosters_shop.h"
#include "pvp/lobby/pvp_captain.h"
#include "pvp/lobby/pvp_lobby_services.h"
#include "pvp/lobby/pvp_main_screen.h"
#include "pvp/lobby/pvp_medal_counter.h"
#include "pvp/lobby/pvp_popups.h"
#include "pvp/lobby/pvp_screen.h"
#include "pvp/matchmaking_screen/pvp_matchmaking_screen.h"
#include "pvp/medal_track/pvp_reward_progression_controller.h"
#include "pvp/server/pvp_matchmaking.h"
#include "pvp/server/pvp_messaging_observer.h"
#include "rewards/player_avatar_icon.h"
#include "store/offers/personal_offers_controller.h"
#include "store/offers/personal_offers_presenter.h"
#include "store/purchases/payment_pages.h"
#include "store/shop/shop_controller.h"
#include "tutorial/tutorial_controller.h"
#include "wallet/economy_service_controller.h"
#include "wallet/inventory_service_controller.h"

namespace app {
namespace {

/// The match's pause menu answers as the level's does: a surrender is asked once more and then
/// leaves through the match's exit (the match HUD surrenders it); the developers' quit leaves at
/// once.
void WirePvpPause(pvp::PVPPausePopup& pause, core::PopupManager& popups,
                  level_ui::PausePopupController& controller) {
  // The pause menu is hidden only inside the confirm action, so it stays open underneath while the
  // question is shown and remains there if the player does not confirm.
  pause.SurrenderClicked.Add(pause, [&pause, &popups, &controller] {
    core::SimplePopupArgs args;
    // The question needs a second button, or the player would have no way to turn the surrender
    // down.
    args.IsOneButtonPopup = false;
    args.MessageText = engine::Localization::Current().Get("retrylevelconfirmText");
    args.ConfirmAction = [&pause, &controller] {
      // The menu is hidden before the exit is announced, so it is already closed when the
      // listeners of ExitGameClicked run.
      pause.Hide();
      controller.ExitGameClicked.Invoke();
    };
    popups.ShowPopupByTypeAndArgs(core::PopupType::Simple, args);
  });
  // Raises a different event from the confirmed surrender, so listeners can tell the two exits
  // apart.
  pause.ForceExitClicked.Add(pause, [&pause, &controller] {
    pause.Hide();
    controller.ForceExitGameClicked.Invoke();
  });
}

}  // namespace

/// What the lobby's screens hold for the container's life.
struct PvpLobbyComposition {
  pvp::PVPLobbyServices Lobby;
  // Shares its user model, unit sprites and inventory with Lobby, so the captain screens and the
  // lobby work on the same player data.
  pvp::PVPCaptainServices Captains;
};

void BindPvpLobbyServices(engine::Container& services) {
  services.BindWithInterfaces<pvp::PVPFtueManager, core::ILaunchable, engine::IDisposable>(
      [](engine::Container& container) {
        // The launch services are passed as a function and looked up when the manager asks for
        // them, so they need not exist while it is being built. Each of the three may be null.
        auto manager = std::make_unique<pvp::PVPFtueManager>(
            container.Resolve<player_data::UserModel>(), container.Resolve<core::EventAggregator>(),
            container.Resolve<core::PopupManager>(), [&container] {
              return pvp::PVPFtueLaunchServices{
                  .Progress = container.TryResolve<player_data::LevelsProgressController>(),
                  .Tutorials = container.TryResolve<tutorial::TutorialController>(),
                  .Economy = container.TryResolve<level::IEconomySource>(),
              };
            });
        // The map HUD's PVP tab routes by the sequence's steps.
        if (auto* hud = container.TryResolve<map::MapHudController>()) {
          map::MapHudPvpSources sources;
          // The raw pointer stays good after the return below, because moving a unique_ptr passes
          // on ownership without moving the object. The HUD must not call these functions once the
          // manager is destroyed.
          sources.stepDone = [ftue = manager.get()](player_data::PVPFtueStep step) {
            return ftue->IsStepComplete(step);
          };
          sources.ftueComplete = [ftue = manager.get()] { return ftue->IsFTUEComplete(); };
          // Without a medal track controller the answer is false, so the HUD is told of no new
          // reward.
          sources.takeNewTrackReward = [&container] {
            auto* track = container.TryResolve<pvp::PvpRewardProgressionController>();
            return track && track->HasNewRewardAdded();
          };
          sources.clearLevelTempData = [&container] {
            if (auto* levels = container.TryResolve<map::LevelController>()) {
              levels->ClearTempData();
            }
          };
          hud->SetPvpSources(std::move(sources));
        }
        return manager;
      });
  services
      .BindWithInterfaces<pvp::PVPBoostersShopManager, engine::IInitializable, engine::IDisposable>(
          [](engine::Container& container) {
            // The shop controller alone is optional; the bus, the payment pages and the inventory
            // must be bound before the booster shop is built.
            return std::make_unique<pvp::PVPBoostersShopManager>(
                container.Resolve<core::EventAggregator>(),
                container.Resolve<store::PaymentPageController>(),
                container.Resolve<wallet::InventoryServiceController>(),
                container.TryResolve<store::ShopController>());
          });
  services.Bind<PvpLobbyComposition>([](engine::Container& container) {
    // Fetched ahead of the bundle because both halves of it use the same inventory and user model.
    auto& inventory = container.Resolve<wallet::InventoryServiceController>();
    auto& user = container.Resolve<player_data::UserModel>();
    const auto* units = container.TryResolve<level::UnitSpriteResolver>();
    return std::make_unique<PvpLobbyComposition>(PvpLobbyComposition{
        .Lobby = pvp::PVPLobbyServices{
            .Popups = container.Resolve<core::PopupManager>(),
            .Bus = container.Resolve<core::EventAggregator>(),
            .User = user,
            .Inventory = inventory,
            .Shop = container.Resolve<pvp::PVPBoostersShopManager>(),
            .Ftue = container.Resolve<pvp::PVPFtueManager>(),
            .Balances = container.TryResolve<wallet::EconomyServiceController>(),
            .Ticker = container.TryResolve<player_data::TimeTicker>(),
            .Units = units,
            .Boosters = container.TryResolve<level::BoostersSpriteResolver>(),
            .InApps = container.TryResolve<bonuses::InAppsController>(),
            .InAppsPresenter = container.TryResolve<bonuses::InAppsPresenter>(),
            .Offers = container.TryResolve<store::PersonalOffersController>(),
            .OffersPresenter = container.TryResolve<store::PersonalOffersPresenter>(),
            .ClearLevelTempData =
                [&container] {
                  if (auto* levels = container.TryResolve<map::LevelController>()) {
                    levels->ClearTempData();
                  }
                },
            .IsHealthy =
                [&container] {
                  // A missing health status counts as healthy, so only a status that reports
                  // trouble makes this false. For example, null gives true, and a bound status
                  // gives whatever IsHealthy returns.
                  auto* health = container.TryResolve<pvp::IPVPFeatureHealthStatus>();
                  return !health || health->IsHealthy();
                },
        },
        .Captains = pvp::PVPCaptainServices{.User = user, .Units = units, .Inventory = inventory},
    });
  });
}

void AddPvpLobbyScreens(engine::Node& root, engine::Container& services) {
  auto& popups = services.Resolve<core::PopupManager>();
  // The screens here and the popups added separately draw on this bundle, so it has to outlive the
  // nodes that are given it.
  auto& lobby = services.Resolve<PvpLobbyComposition>();
  root.AddChild<pvp::PVPTeaserScreen>(popups, lobby.Lobby.User,
                                      services.TryResolve<level::IEconomySource>(),
                                      &lobby.Lobby.Ftue, lobby.Lobby.Units);
  root.AddChild<pvp::PVPScreen>(popups, lobby.Lobby, lobby.Captains);
  // The medal track controller may be null here, unlike on the medal track's own popup, which
  // requires it.
  root.AddChild<pvp::PVPMainScreen>(popups, lobby.Lobby,
                                    services.TryResolve<pvp::PvpRewardProgressionController>());
}

void AddPvpLobbyPopups(engine::Node& root, engine::Container& services) {
  auto& popups = services.Resolve<core::PopupManager>();
  auto& lobby = services.Resolve<PvpLobbyComposition>();
  // The pause menu and the match-making screen both take the sequence manager by pointer; here it
  // comes from a reference and so is never null.
  auto& ftue = lobby.Lobby.Ftue;
  root.AddChild<pvp::PVPCaptainPopup>(popups, lobby.Captains);
  root.AddChild<pvp::PVPBuyBoostersPopup>(popups, lobby.Lobby.Shop, lobby.Lobby.Boosters);
  root.AddChild<pvp::PVPTutorialPopup>(popups);
  auto& pause = root.AddChild<pvp::PVPPausePopup>(popups, &ftue);
  // Without a pause controller the popup is still added, but its surrender and quit buttons get no
  // handlers from here.
  if (auto* controller = services.TryResolve<level_ui::PausePopupController>()) {
    WirePvpPause(pause, popups, *controller);
  }
  root.AddChild<pvp::PVPBackToBattlePopup>(popups);
  root.AddChild<pvp::PVPGameEndPopup>(popups);
  // The search for a rival needs the match's back ends; without them there is no PVP to start.
  auto* matchmaking = services.TryResolve<pvp::PVPMatchMakingController>();
  auto* observer = services.TryResolve<pvp::PVPMessagingObserver>();
  // Both are dereferenced into the screen's services below, so the screen is added only when both
  // exist. If just one is bound, the screen is left out entirely.
  if (matchmaking && observer) {
    root.AddChild<pvp::PVPMatchMakingScreen>(
        popups,
        pvp::PVPMatchMakingServices{
            .Controller = *matchmaking,
            .Observer = *observer,
            .InitializeGameSettings =
                [&services] {
                  // Resolved when the screen calls for settings and not while the popups are being
                  // added, so the controller and its three back ends need not be built before
                  // then.
                  services.Resolve<pvp::PVPGameSettingsController>().InitializeGameSettings();
                },
            .Bus = lobby.Lobby.Bus,
            .User = lobby.Lobby.User,
            .Ftue = &ftue,
            .Units = lobby.Lobby.Units,
            .Boosters = services.TryResolve<level::BoostersSpriteResolver>(),
            .Pictures = services.TryResolve<rewards::ProfilePictures>(),
            .LocalPicture = LocalPlayerPicture(services),
        });
  }
}

void AddPvpResultMedals(engine::Node& root, engine::Container& services) {
  // The win popup must already be in the tree under this root, so the call belongs after the one
  // that adds it; otherwise no counter is made.
  auto* win = root.FindOfType<level_ui::WinPopup>();
  auto* lobby = services.TryResolve<PvpLobbyComposition>();
  if (!win || !lobby) return;
  // Set by the result: it counts the match's change from 0, signed, after a pause.
  auto& counter = win->MedalContainer().AddChild<pvp::PVPMedalCounter>(
      "MedalCounter", lobby->Lobby.Balances, &lobby->Lobby.Ftue,
      pvp::PVPMedalCounterMode{.IsManuallyUpdated = true, .IsDeltaCounter = true});
  // Clear of the gold beside it.
  counter.SetPosition(glm::vec2(60, 0));
  // The counter starts hidden, and nothing in this function shows it again; the win popup receives
  // the pointer below.
  counter.SetActive(false);
  // The counter is a child of the popup's own medal container, so the pointer refers to a node
  // inside the popup's tree.
  win->SetPvpMedalCounter(&counter);
}

}  // namespace app
