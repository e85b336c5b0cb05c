#include "tutorial/stages/tutorial_stages.h"

namespace tutorial {

std::vector<TutorialStagePtr> BuildTutorialStages(const StageServices& services) {
  (void)services;
  std::vector<TutorialStagePtr> stages;
  return stages;
}

}  // namespace tutorial
