#pragma once

#include <vector>

#include "tutorial/tutorial_stage.h"

namespace player_data {
class UserModel;
}

namespace tutorial {

/// What the stages are built with.
struct StageServices {
  core::EventAggregator& Bus;
  core::PopupManager& Popups;
  player_data::UserModel& User;
};

/// Every stage of the game, in the fixed order in which they are built and registered.
std::vector<TutorialStagePtr> BuildTutorialStages(const StageServices& services);

}  // namespace tutorial
