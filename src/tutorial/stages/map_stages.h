#pragma once

#include "tutorial/tutorial_stage.h"

namespace player_data {
class UserModel;
}
namespace rewards {
class ScoreBonusProgressController;
}

namespace tutorial {

/// Back on the map after the first chapter level: the mentor points at the next level's button.
class OurVillageTutorialStage : public MetaTutorialStage {
 public:
  static constexpr int kId = 1;
  static constexpr int ShowAfterLevelId = 1;

  OurVillageTutorialStage(core::EventAggregator& eventAggregator, player_data::UserModel& userModel,
                          rewards::ScoreBonusProgressController* scoreBonusProgressController)
      : MetaTutorialStage(eventAggregator),
        _userModel(userModel),
        _scoreBonusProgressController(scoreBonusProgressController) {}

  int Id() const override { return kId; }
  void Init() override;
  void Clear() override;

 private:
  void HidePopup();

  player_data::UserModel& _userModel;
  rewards::ScoreBonusProgressController* _scoreBonusProgressController;
};

}  // namespace tutorial
