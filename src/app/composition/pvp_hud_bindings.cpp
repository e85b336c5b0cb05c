/*
 * Builds the presenters and controllers behind a running match and the medal track, then adds
 * their two screens to the popups scene. Facts that change from match to match, such as the bot
 * flag, the data source and the round count, are passed as functions that search the container
 * when asked. Required collaborators are fetched with Resolve and optional ones with TryResolve,
 * which leaves a null pointer for the receiver to handle. BindPvpHudServices has to run before
 * AddPvpHudPopups, which resolves what it binds.
 */
#include "app/composition/pvp_hud_bindings.h"

#include "accounts/game/kiv_module.h"
#include "accounts/game/user_profile_service.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/pvp/pvp_game_data.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "level_ui/boosters/boosters_controller.h"
#include "level_ui/pause_popup.h"
#include "level_ui/pre_loose_controller.h"
#include "map/time/energy_counter.h"
#include "player_data/save/user_model.h"
#include "pvp/engine/pvp_game_settings.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/hud/game_hud_slots_popup_pvp.h"
#include "pvp/hud/game_ui_controller_pvp.h"
#include "pvp/hud/pvp_gauge_presenter.h"
#include "pvp/hud/pvp_player_ui_presenter.h"
#include "pvp/medal_track/pvp_reward_progression_controller.h"
#include "pvp/medal_track/pvp_reward_progression_popup.h"
#include "pvp/medal_track/reward_progression_service_api.h"
#include "rewards/authentication_manager.h"
#include "rewards/player_avatar_icon.h"
#include "rewards/reward_entity_resolver.h"
#include "store/piggy/piggy_controller.h"
#include "wallet/currencies_controller.h"

namespace app {

void BindPvpHudServices(engine::Container& services) {
  // Only the event bus is required here; the game source and both sprite resolvers may be null.
  services.Bind<pvp::PVPGaugePresenter>([](engine::Container& container) {
    return std::make_unique<pvp::PVPGaugePresenter>(
        container.Resolve<core::EventAggregator>(), container.TryResolve<level::IPVPGameSource>(),
        container.TryResolve<level::BoostersSpriteResolver>(),
        container.TryResolve<level::UnitSpriteResolver>());
  });
  services.Bind<pvp::PVPPlayerUIPresenter>([](engine::Container& container) {
    return std::make_unique<pvp::PVPPlayerUIPresenter>(
        container.TryResolve<level::IPVPGameSource>());
  });
  services.Bind<pvp::GameUIControllerPVP>([](engine::Container& container) {
    pvp::PVPMatchSources match;
    match.Games = container.TryResolve<level::IPVPGameSource>();
    // The match's settings are chosen anew for every match: read them when asked.
    match.IsBotGame = [&container] {
      auto* settings = container.TryResolve<pvp::PVPGameSettingsController>();
      return settings && settings->Settings() && settings->Settings()->IsBotGame;
    };
    // Null means that no match has been set up, or that the chosen settings carry no source.
    match.GameDataSource = [&container]() -> pvp::IPVPGameDataSource* {
      auto* settings = container.TryResolve<pvp::PVPGameSettingsController>();
      return settings && settings->Settings() ? settings->Settings()->PVPGameDataSource : nullptr;
    };
    // The pause, gauge and out-of-moves controllers are taken by Resolve, so they must be bound
    // before this controller is first asked for.
    return std::make_unique<pvp::GameUIControllerPVP>(
        container.Resolve<core::PopupManager>(),
        container.Resolve<level_ui::PausePopupController>(),
        container.Resolve<core::EventAggregator>(), container.Resolve<pvp::PVPGaugePresenter>(),
        container.Resolve<level_ui::PreLooseController>(), std::move(match));
  });
  services.BindWithInterfaces<pvp::PvpRewardProgressionController, core::ILaunchable>(
      [](engine::Container& container) {
        // The module is found once, but its progression service is fetched on every call, so a
        // service that appears later is still picked up. The cast yields null when the service is
        // missing or of another type, and the controller has to cope with that.
        auto& module = container.Resolve<accounts::TarnwickKIVModule>();
        return std::make_unique<pvp::PvpRewardProgressionController>(
            [&module]() -> std::shared_ptr<pvp::IRewardProgressionService> {
              return std::dynamic_pointer_cast<pvp::RewardProgressionServiceApi>(
                  module.GetRewardProgressionService());
            });
      });
}

// The bus must be bound; the other three sources may be null, for example when there is no account
// profile to read.
rewards::AvatarPictureSources LocalPlayerPicture(engine::Container& services) {
  return rewards::AvatarPictureSources{
      .Authentication = services.TryResolve<rewards::AuthenticationManager>(),
      .Bus = &services.Resolve<core::EventAggregator>(),
      .Profile = services.TryResolve<accounts::UPSController>(),
      .Pictures = services.TryResolve<rewards::ProfilePictures>()};
}

void AddPvpHudPopups(engine::Node& root, engine::Container& services) {
  auto& popups = services.Resolve<core::PopupManager>();
  auto& bus = services.Resolve<core::EventAggregator>();
  // Bus and Panels are set at construction because they are required; the fields assigned below
  // may stay null.
  pvp::PVPHudServices hud{.Bus = bus, .Panels = services.Resolve<pvp::PVPPlayerUIPresenter>()};
  hud.Boosters = services.TryResolve<level_ui::BoostersController>();
  hud.Ftue = services.TryResolve<pvp::PVPFtueManager>();
  hud.UnitSprites = services.TryResolve<level::UnitSpriteResolver>();
  hud.Pictures = services.TryResolve<rewards::ProfilePictures>();
  hud.User = services.TryResolve<player_data::UserModel>();
  hud.Currencies = services.TryResolve<wallet::CurrenciesController>();
  hud.Energy = services.TryResolve<map::EnergyCounter>();
  hud.Piggy = services.TryResolve<store::PiggyController>();
  // Gives 0 when there is no game source or no game running. With a game whose RoundNumber is 3 it
  // gives 3, read afresh on each call.
  hud.Rounds = [&services] {
    auto* games = services.TryResolve<level::IPVPGameSource>();
    const auto game = games ? games->CurrentGameData() : nullptr;
    return game ? game->Game.GameConfig.RoundNumber : 0;
  };
  auto& matchHud = root.AddChild<pvp::GameHUDSlotsPopupPVP>(popups, std::move(hud));
  // The settings button opens the PVP pause menu, with the switches as they are (the menu reads
  // them as its argument).
  matchHud.OnSettingsClicked.Add(matchHud, [&popups, &services] {
    // Both the controller and a registered PVP pause popup are needed; if either is absent the
    // click does nothing.
    auto* pause = services.TryResolve<level_ui::PausePopupController>();
    if (pause && popups.GetPopupByType(core::PopupType::PVP_Pause)) pause->OpenPVPPausePopup();
  });
  root.AddChild<pvp::PVPRewardProgressionPopup>(
      popups, bus, services.Resolve<pvp::PvpRewardProgressionController>(),
      services.TryResolve<rewards::RewardEntityResolver>());
}

}  // namespace app
