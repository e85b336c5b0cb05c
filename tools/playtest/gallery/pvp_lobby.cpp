// The PVP lobby: the teaser, the selection screen with its booster slots, the captain choice,
// the booster pack, How to play, the pause menu and the back-to-battle offer.
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "level_ui/pause_popup.h"
#include "map/world/map_hud.h"
#include "player_data/save/user_model.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/lobby/pvp_lobby_records.h"
#include "to_the_map.h"

namespace playtest {
namespace {

core::PopupManager& Popups(Driver& driver) {
  return driver.GetGame().Services().Resolve<core::PopupManager>();
}

/// The quiet map of a player past the PVP teaser level, the HUD on its PVP tab (without routing
/// it), the first-time sequence complete or not.
void ToThePvpTab(Driver& driver, bool ftueComplete) {
  ToTheQuietMap(driver, 2003);
  auto& services = driver.GetGame().Services();
  if (auto* ftue = services.TryResolve<pvp::PVPFtueManager>()) {
    if (ftueComplete) ftue->SkipAllSteps();
  }
  if (auto* hud = Popups(driver).GetPopupByType<map::MapHUDPopup>(core::PopupType::MapHUD)) {
    hud->SetHUDState(map::MapHudState::PVP);
  }
  driver.Advance(0.2);
}

// A player past the first-time steps, on the map; scripts go on from here.
const GalleryRegistrar kPlayer{"pvp_player", [](Driver& driver) {
  ToTheQuietMap(driver, 2003);
  if (auto* ftue = driver.GetGame().Services().TryResolve<pvp::PVPFtueManager>()) {
    ftue->SkipAllSteps();
  }
  driver.Advance(0.5);
}};

const GalleryRegistrar kMain{"pvp_main", [](Driver& driver) {
  ToThePvpTab(driver, true);
  Popups(driver).ShowPopupByType(core::PopupType::PVP_MainScreen);
  driver.Advance(2);
}};

const GalleryRegistrar kTeaser{"pvp_teaser", [](Driver& driver) {
  ToThePvpTab(driver, false);
  Popups(driver).ShowPopupByType(core::PopupType::PVP_Teaser);
  driver.Advance(0.5);
}};

const GalleryRegistrar kSelection{"pvp_selection", [](Driver& driver) {
  ToThePvpTab(driver, true);
  Popups(driver).ShowPopupByType(core::PopupType::PVP_SelectionScreen);
  driver.Advance(2);
}};

const GalleryRegistrar kCaptain{"pvp_captain", [](Driver& driver) {
  ToThePvpTab(driver, true);
  Popups(driver).ShowPopupByType(core::PopupType::PVP_SelectionScreen);
  driver.Advance(1);
  Popups(driver).ShowPopupByType(core::PopupType::PVP_Captain);
  driver.Advance(0.5);
}};

const GalleryRegistrar kHowTo{"pvp_how_to_play", [](Driver& driver) {
  ToThePvpTab(driver, true);
  Popups(driver).ShowPopupByType(core::PopupType::PVP_Tutorial);
  driver.Advance(0.5);
}};

const GalleryRegistrar kPause{"pvp_pause", [](Driver& driver) {
  ToThePvpTab(driver, true);
  Popups(driver).ShowPopupByTypeAndArgs(core::PopupType::PVP_Pause, level_ui::SettingsPopupArgs{});
  driver.Advance(0.5);
}};

const GalleryRegistrar kBackToBattle{"pvp_back_to_battle", [](Driver& driver) {
  ToThePvpTab(driver, true);
  Popups(driver).ShowPopupByType(core::PopupType::PVPBackToBattlePopup);
  driver.Advance(0.5);
}};

}  // namespace
}  // namespace playtest
