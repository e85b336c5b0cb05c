/*
 * Builds the tutorial controller and ties it to the battle, the slot machine and the features its
 * stages watch. The factory works at two moments: it gathers the controller's own services at
 * once, but hands over a function that builds the stages later. Afterwards it gives the battle and
 * the slots small callbacks into the controller, so neither has to know its type.
 */
#include "app/composition/tutorial_bindings.h"

#include "app/composition/battle_adapters.h"
#include "app/composition/pvp_ftue_bindings.h"

#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/launchables.h"
#include "core/popups/popup_manager.h"
#include "core/tutorials/tutorial_controller.h"
#include "level_ui/boosters/boosters_controller.h"
#include "level_ui/pause_popup.h"
#include "level_ui/slots/slots_controller.h"
#include "map/world/comics.h"
#include "map/world/map_controller.h"
#include "map/world/map_hud.h"
#include "player_data/save/user_model.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "rewards/reward_entity_resolver.h"
#include "rewards/score_bonus_progress.h"
#include "store/piggy/piggy_controller.h"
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
    // These services are optional: each pointer is null if its service isn't bound, while the bus,
    // the popups and the user are required.
    tutorial::TutorialServices extra{
        .Map = container.TryResolve<map::MapController>(),
        .Boosters = container.TryResolve<level_ui::BoostersController>(),
        .Pause = container.TryResolve<level_ui::PausePopupController>(),
        .Currencies = container.TryResolve<wallet::CurrenciesController>(),
    };
    // The stages are built at launch, when every service they watch is bound.
    auto controller = std::make_unique<tutorial::TutorialController>(
        popups, bus, user, extra, [&container, &bus, &popups, &user] {
          // Services are looked up again when this function runs, so one bound after the
          // controller was made is still found. The container is captured by reference and has to
          // live until then.
          auto stages = tutorial::BuildTutorialStages({
              .Bus = bus,
              .Popups = popups,
              .User = user,
              .ScoreBonus = container.TryResolve<rewards::ScoreBonusProgressController>(),
              .MapHud = container.TryResolve<map::MapHudController>(),
              .Comics = container.TryResolve<map::ComicsController>(),
              .Piggy = container.TryResolve<store::PiggyController>(),
              .Features = container.TryResolve<core::FeatureUtils>(),
              .Slots = container.TryResolve<level_ui::SlotsController>(),
              .Effects = container.TryResolve<rewards::ActiveEffectsManager>(),
              .Rewards = container.TryResolve<rewards::RewardEntityResolver>(),
          });
          // The PvP stages join the same list, so this has to come before the list is returned.
          AppendPvpTutorialStages(container, stages);
          return stages;
        });
    // A lesson left unfinished comes back only at the next launch: until then its level is
    // played without the board block.
    if (auto* battleUser = container.TryResolve<BattleUserModel>()) {
      // The raw pointer stays valid when the unique_ptr is returned below, because moving it
      // doesn't move the controller itself. The lookup must not be called once the controller is
      // destroyed.
      battleUser->SetBoardLessonLookup([tutorials = controller.get()](int levelId) {
        return tutorials->HasBoardLessonFor(levelId);
      });
    }
    // The slot machine holds a spin's reward while a stage explains the spin.
    if (auto* slots = container.TryResolve<level_ui::SlotsController>()) {
      // The slots ask for the awaiter at each call, so they wait on the tutorial's state at that
      // moment and not on the state at start-up.
      slots->SetTutorialWait(
          [tutorials = controller.get()] { return tutorials->SlotRewardTutorialAwaiter(); });
    }
    return controller;
  });
}

}  // namespace app
