// The map's lessons: the buffs explained on the map, on its second page.
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/animator.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"
#include "tutorial/active_effects_map_popup.h"

namespace playtest {
namespace {

const GalleryRegistrar kActiveEffectsMap{
    "tutorial_active_effects_map", [](Driver& driver) {
      ToTheQuietMap(driver, 6);
      auto& popups = driver.GetGame().Services().Resolve<core::PopupManager>();
      auto* popup = popups.GetPopupByType<tutorial::ActiveEffectsMapTutorialPopup>(
          core::PopupType::ActiveEffectsMapTutorial);
      if (!popup) return;
      popup->Show();
      driver.Advance(0.5);
      // A swipe to the left turns to the second kind.
      driver.Swipe(700, 900, "left");
      driver.Advance(0.6);
    }};

}  // namespace
}  // namespace playtest
