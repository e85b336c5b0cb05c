#pragma once

#include <vector>

#include "tutorial/tutorial_stage.h"

namespace core {
class FeatureUtils;
}
namespace level_ui {
class SlotsController;
}
namespace map {
class ComicsController;
class MapHudController;
}  // namespace map
namespace player_data {
class UserModel;
}
namespace rewards {
class ActiveEffectsManager;
class RewardEntityResolver;
class ScoreBonusProgressController;
}  // namespace rewards
namespace store {
class PiggyController;
}

namespace tutorial {

/// What the stages are built with; a service left null is absent, and the stages that need it
/// never arm.
struct StageServices {
  core::EventAggregator& Bus;
  core::PopupManager& Popups;
  player_data::UserModel& User;
  rewards::ScoreBonusProgressController* ScoreBonus = nullptr;
  map::MapHudController* MapHud = nullptr;
  map::ComicsController* Comics = nullptr;
  store::PiggyController* Piggy = nullptr;
  core::FeatureUtils* Features = nullptr;
  level_ui::SlotsController* Slots = nullptr;
  rewards::ActiveEffectsManager* Effects = nullptr;
  rewards::RewardEntityResolver* Rewards = nullptr;
};

/// Every stage of the game, in the fixed order in which they are built and registered.
std::vector<TutorialStagePtr> BuildTutorialStages(const StageServices& services);

}  // namespace tutorial
