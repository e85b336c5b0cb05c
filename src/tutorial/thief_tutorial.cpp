#include "tutorial/thief_tutorial.h"

#include "tutorial/stages/battle_stages.h"
#include "tutorial/tutorial_controller.h"

namespace tutorial {

bool ThiefTutorial::IsThiefStageWaiting() const {
  const auto awaiter = _controller.TutorialAwaiter();
  return dynamic_cast<ThiefTutorialStage*>(_controller.CurrentStage()) && awaiter &&
         awaiter->IsLocked();
}

engine::Task<> ThiefTutorial::WaitForStage() {
  // Held by the wait: the controller may let the stage go while the thief waits.
  const auto awaiter = _controller.TutorialAwaiter();
  if (awaiter) co_await *awaiter;
}

}  // namespace tutorial
