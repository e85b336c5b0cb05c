#include "app/composition/back_button_features.h"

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
  if (auto* tutorials = _services.TryResolve<tutorial::TutorialController>()) tutorials->OkClicked();
}

void BackButtonFeatures::OpenPausePopup() {
  if (auto* pause = _services.TryResolve<level_ui::PausePopupController>()) pause->OpenPausePopup();
}

}  // namespace app
