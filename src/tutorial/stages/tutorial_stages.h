#pragma once

#include <vector>

#include "tutorial/tutorial_stage.h"

namespace player_data {
class UserModel;
}
namespace rewards {
class ScoreBonusProgressController;
}

namespace tutorial {

/// What the stages are built with; a service left null is absent, and the stages that need it
/// never arm.
struct StageServices {
  core::EventAggregator& Bus;
  core::PopupManager& Popups;
  player_data::UserModel& User;
  rewards::ScoreBonusProgressController* ScoreBonus = nullptr;
};

/// Every stage of the game, in the fixed order in which they are built and registered.
std::vector<TutorialStagePtr> BuildTutorialStages(const StageServices& services);

}  // namespace tutorial
