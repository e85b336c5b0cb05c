/*
 * Turns back-key requests into calls on the map, tutorial and pause controllers. Each is looked up
 * in the container at the moment of the press, and a request whose controller cannot be resolved
 * does nothing.
 */
#include "app/composition/back_button_features.h"

#include "app/stages/pvp_stage.h"
#include "app/stages/stage_controller.h"
#include "engine/container.h"
#include "level_ui/pause_popup.h"
#include "map/world/map_hud.h"
#include "tutorial/tutorial_controller.h"

namespace app {

void BackButtonFeatures::SwitchMapHudToMap() {
  if (auto* hud = _services.TryResolve<map::MapHudController>()) {
    hud->InvokeMapHudSwitch(map::MapHudState::Map);
  }
}

void BackButtonFeatures::TutorialOkClicked() {
  if (auto* tutorials = _services.TryResolve<tutorial::TutorialController>())
    tutorials->OkClicked();
}

void BackButtonFeatures::OpenPausePopup() {
  auto* pause = _services.TryResolve<level_ui::PausePopupController>();
  if (!pause) return;
  // A match has its own pause menu: the campaign's would restart a level that is not running.
  auto* stages = _services.TryResolve<StageController>();
  // Having a PVPStage in the container is not enough: it must also be the current stage. If either
  // lookup fails, the campaign popup opens.
  auto* match = _services.TryResolve<PVPStage>();
  if (stages && match && stages->Stage() == match) {
    pause->OpenPVPPausePopup();
  } else {
    pause->OpenPausePopup();
  }
}

}  // namespace app
