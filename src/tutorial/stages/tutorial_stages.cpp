#include "tutorial/stages/tutorial_stages.h"

#include "tutorial/stages/map_stages.h"

namespace tutorial {

std::vector<TutorialStagePtr> BuildTutorialStages(const StageServices& services) {
  // In the order of registration, which is also the order in which the stages of one level arm.
  return {
      std::make_shared<OurVillageTutorialStage>(services.Bus, services.User, services.ScoreBonus),
  };
}

}  // namespace tutorial
