#include "tutorial/stages/tutorial_stages.h"

#include "tutorial/stages/battle_stages.h"
#include "tutorial/stages/map_stages.h"

namespace tutorial {

std::vector<TutorialStagePtr> BuildTutorialStages(const StageServices& services) {
  // In the order of registration, which is also the order in which the stages of one level arm:
  // the first level's own stage before its thief's.
  return {
      std::make_shared<ZeroLevelTutorialStage>(services.Bus, services.Popups),
      std::make_shared<ThiefTutorialStage>(services.Bus),
      std::make_shared<OurVillageTutorialStage>(services.Bus, services.User, services.ScoreBonus),
  };
}

}  // namespace tutorial
