// The app's own dialogs.
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"

namespace playtest {
namespace {

core::PopupManager& Popups(Driver& driver) {
  return driver.GetGame().Services().Resolve<core::PopupManager>();
}

const GalleryRegistrar kPolicy{"policy", [](Driver& driver) {
  Popups(driver).ShowPopupByType(core::PopupType::Policy);
}};

const GalleryRegistrar kTrackingPrompt{"tracking_prompt", [](Driver& driver) {
  Popups(driver).ShowPopupByType(core::PopupType::IDFA);
}};

}  // namespace
}  // namespace playtest
