// A PVP match on its board: the developers' offline match against the bot, found by the rival
// search and played for a while.
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "level/constants/game_constants.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "to_the_map.h"

namespace playtest {

void ToABotMatch(Driver& driver) {
  ToTheQuietMap(driver, 2003);
  auto& services = driver.GetGame().Services();
  if (auto* ftue = services.TryResolve<pvp::PVPFtueManager>()) ftue->SkipAllSteps();
  level::PVPConstants::CheatIsOfflineGameActive = true;
  auto& popups = services.Resolve<core::PopupManager>();
  popups.HidePopupByType(core::PopupType::MapHUD);
  popups.ShowPopupByType(core::PopupType::PVP_MatchMaking);
  driver.WaitFor("GameHUDSlotsPopupPVP/Panel/Top/Timer/Message");
  // The search has chosen its back end; the switch is the developer's, not the next picture's.
  level::PVPConstants::CheatIsOfflineGameActive = false;
}

namespace {

const GalleryRegistrar kMatch{"pvp_match", [](Driver& driver) {
                                ToABotMatch(driver);
                                driver.Advance(40);
                              }};

}  // namespace
}  // namespace playtest
