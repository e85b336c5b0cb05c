#include "app/composition/pvp_hud_bindings.h"

#include "accounts/game/kiv_module.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "level_ui/pause_popup.h"
#include "level_ui/pre_loose_controller.h"
#include "pvp/hud/game_ui_controller_pvp.h"
#include "pvp/medal_track/pvp_reward_progression_controller.h"
#include "pvp/medal_track/reward_progression_service_api.h"

namespace app {

void BindPvpHudServices(engine::Container& services) {
  services.Bind<pvp::GameUIControllerPVP>([](engine::Container& container) {
    return std::make_unique<pvp::GameUIControllerPVP>(
        container.Resolve<core::PopupManager>(), container.Resolve<level_ui::PausePopupController>(),
        container.Resolve<core::EventAggregator>(),
        container.Resolve<level_ui::PreLooseController>());
  });
  services.BindWithInterfaces<pvp::PvpRewardProgressionController, core::ILaunchable>(
      [](engine::Container& container) {
        auto& module = container.Resolve<accounts::TarnwickKIVModule>();
        return std::make_unique<pvp::PvpRewardProgressionController>(
            [&module]() -> std::shared_ptr<pvp::IRewardProgressionService> {
              return std::dynamic_pointer_cast<pvp::RewardProgressionServiceApi>(
                  module.GetRewardProgressionService());
            });
      });
}

}  // namespace app
