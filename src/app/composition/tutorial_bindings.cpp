#include "app/composition/tutorial_bindings.h"

#include "core/event_aggregator.h"
#include "core/launchables.h"
#include "core/popups/popup_manager.h"
#include "core/tutorials/tutorial_controller.h"
#include "level_ui/boosters/boosters_controller.h"
#include "level_ui/pause_popup.h"
#include "map/world/map_controller.h"
#include "player_data/save/user_model.h"
#include "rewards/score_bonus_progress.h"
#include "tutorial/stages/tutorial_stages.h"
#include "tutorial/tutorial_controller.h"
#include "wallet/currencies_controller.h"

namespace app {

void BindTutorialServices(engine::Container& services) {
  services.BindWithInterfaces<tutorial::TutorialController, core::ITutorialController,
                              core::ILaunchable>([](engine::Container& container) {
    auto& bus = container.Resolve<core::EventAggregator>();
    auto& popups = container.Resolve<core::PopupManager>();
    auto& user = container.Resolve<player_data::UserModel>();
    tutorial::TutorialServices extra{
        .Map = container.TryResolve<map::MapController>(),
        .Boosters = container.TryResolve<level_ui::BoostersController>(),
        .Pause = container.TryResolve<level_ui::PausePopupController>(),
        .Currencies = container.TryResolve<wallet::CurrenciesController>(),
    };
    auto* score = container.TryResolve<rewards::ScoreBonusProgressController>();
    return std::make_unique<tutorial::TutorialController>(
        popups, bus, user, extra, [&bus, &popups, &user, score] {
          return tutorial::BuildTutorialStages(
              {.Bus = bus, .Popups = popups, .User = user, .ScoreBonus = score});
        });
  });
}

}  // namespace app
