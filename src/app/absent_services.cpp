#include "app/absent_services.h"

#include "core/back_button/back_button_manager.h"
#include "engine/container.h"

namespace app {
namespace {

/// The tutorial, the map HUD and the level's pause menu do not exist yet.
class AbsentBackButtonFeatures : public core::IBackButtonFeatures {
 public:
  void TutorialOkClicked() override {}
  void SwitchMapHudToMap() override {}
  void OpenPausePopup() override {}
};

}  // namespace

void BindAbsentServices(engine::Container& services) {
  services.Bind<core::IBackButtonFeatures, AbsentBackButtonFeatures>();
}

}  // namespace app
