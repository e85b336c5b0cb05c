#include "tutorial/stages/map_stages.h"

#include "engine/localization.h"
#include "player_data/save/user_model.h"
#include "rewards/score_bonus_progress.h"
#include "tutorial/tutorial_points.h"

namespace tutorial {

void OurVillageTutorialStage::Init() {
  if (_scoreBonusProgressController) {
    _scoreBonusProgressController->OnHidePopup.Add(*this, &OurVillageTutorialStage::HidePopup);
  }
}

void OurVillageTutorialStage::Clear() {
  if (_scoreBonusProgressController) {
    _scoreBonusProgressController->OnHidePopup.Remove(*this, &OurVillageTutorialStage::HidePopup);
  }
  ClearPoints();
}

void OurVillageTutorialStage::HidePopup() {
  if (_userModel.GetLastLevelPassedId() != ShowAfterLevelId + 1) return;
  MentorMessage message;
  message.Text = engine::Localization::Current().Get("metatutorialMentorStart");
  message.HighlightType = TutorialHighlightType::LevelButton;
  message.VerticalMentorState = VerticalMentorState::Top;
  message.BackgroundMode = TutorialBackgroundMode::Transparent;
  ClearPoints();
  InitTutorialPoint(std::make_shared<SpeechBubblesTutorialPoint>(
      _eventAggregator, std::make_shared<MentorBubble>(MentorBubble{{message}})));
  Start();
}

}  // namespace tutorial
