#pragma once

#include "battle/outcome/outcome_services.h"
#include "engine/owner.h"

namespace tutorial {

class TutorialController;

/// The battle's view of the thief's tutorial: while the thief stage runs, the thief phase waits
/// for it to end.
class ThiefTutorial : public engine::Owner, public battle::IThiefTutorial {
 public:
  explicit ThiefTutorial(TutorialController& controller) : _controller(controller) {}

  bool IsThiefStageWaiting() const override;
  engine::Task<> WaitForStage() override;

 private:
  TutorialController& _controller;
};

}  // namespace tutorial
