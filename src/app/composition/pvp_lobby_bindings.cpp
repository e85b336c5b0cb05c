#include "app/composition/pvp_lobby_bindings.h"

#include "core/event_aggregator.h"
#include "core/launchables.h"
#include "core/popups/popup_manager.h"
#include "level/economy/economy_source.h"
#include "map/world/level_button.h"
#include "map/world/map_hud.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/medal_track/pvp_reward_progression_controller.h"
#include "tutorial/tutorial_controller.h"

namespace app {

void BindPvpLobbyServices(engine::Container& services) {
  services.BindWithInterfaces<pvp::PVPFtueManager, core::ILaunchable, engine::IDisposable>(
      [](engine::Container& container) {
        auto manager = std::make_unique<pvp::PVPFtueManager>(
            container.Resolve<player_data::UserModel>(),
            container.Resolve<core::EventAggregator>(), container.Resolve<core::PopupManager>(),
            [&container] {
              return pvp::PVPFtueLaunchServices{
                  .Progress = container.TryResolve<player_data::LevelsProgressController>(),
                  .Tutorials = container.TryResolve<tutorial::TutorialController>(),
                  .Economy = container.TryResolve<level::IEconomySource>(),
              };
            });
        // The map HUD's PVP tab routes by the sequence's steps.
        if (auto* hud = container.TryResolve<map::MapHudController>()) {
          map::MapHudPvpSources sources;
          sources.stepDone = [ftue = manager.get()](player_data::PVPFtueStep step) {
            return ftue->IsStepComplete(step);
          };
          sources.ftueComplete = [ftue = manager.get()] { return ftue->IsFTUEComplete(); };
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
}

}  // namespace app
