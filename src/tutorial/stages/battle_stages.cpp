#include "tutorial/stages/battle_stages.h"

#include "core/popups/popup_manager.h"
#include "engine/localization.h"
#include "level_ui/game_hud_popup.h"
#include "level_ui/pause_popup.h"
#include "tutorial/tutorial_points.h"
#include "tutorial/tutorial_screen.h"

namespace tutorial {
namespace {

MentorMessage Say(std::string_view key) {
  MentorMessage message;
  message.Text = engine::Localization::Current().Get(key);
  return message;
}

MentorBubblePtr Bubble(std::vector<MentorMessage> messages) {
  return std::make_shared<MentorBubble>(MentorBubble{std::move(messages)});
}

}  // namespace

// --- the first level ----------------------------------------------------------------------------

void ZeroLevelTutorialStage::OnArmed() {
  _tutorialScreen = _popupManager.GetPopupByType<TutorialScreen>(core::PopupType::Tutorial);
  _gameHudPopup = _popupManager.GetPopupByType<level_ui::GameHUDPopup>(core::PopupType::GameHUD);
  _pausePopup = _popupManager.GetPopupByType<level_ui::PausePopup>(core::PopupType::Pause);
  if (_pausePopup) _pausePopup->EnableGoToMapButton(false);
  if (!_waitingForMap) {
    _eventAggregator.Add(*this, &ZeroLevelTutorialStage::OnMapEntered);
    _waitingForMap = true;
  }
}

void ZeroLevelTutorialStage::BuildPoints() {
  MentorMessage swipe = Say("aptutorialLevel0_2");
  swipe.HighlightType = TutorialHighlightType::BlockField;
  swipe.VerticalMentorState = VerticalMentorState::Top;
  swipe.HideOkButton = true;
  InitTutorialPoint(std::make_shared<MatchUnitsTutorialPoint>(
      _eventAggregator, Bubble({Say("aptutorialLevel0_1"), swipe}), 3,
      [this] { OnMatchCompleted(); }, false));
}

void ZeroLevelTutorialStage::OnTriggered() {
  if (_gameHudPopup) _gameHudPopup->SetSettingsButtonInteractable(false);
}

void ZeroLevelTutorialStage::OnMatchCompleted() { CloseMentor(_popupManager, true); }

void ZeroLevelTutorialStage::OnMapEntered(core::MapShownEvent&) {
  _eventAggregator.Remove(*this, &ZeroLevelTutorialStage::OnMapEntered);
  _waitingForMap = false;
  if (auto* pause = _popupManager.GetPopupByType<level_ui::PausePopup>(core::PopupType::Pause)) {
    pause->EnableGoToMapButton(true);
  }
}

// --- the thief ----------------------------------------------------------------------------------

void ThiefTutorialStage::Init() {
  _eventAggregator.Add(*this, &ThiefTutorialStage::StartedGame);
  _eventAggregator.Add(*this, &ThiefTutorialStage::LevelLeft);
}

void ThiefTutorialStage::SendFieldBlocked() {
  core::BlockFieldEvent blocked;
  blocked.EventType = core::BlockFieldEvent::BlockEventType::FieldBlocked;
  blocked.IsBlocked = true;
  _eventAggregator.SendEvent(blocked);
}

void ThiefTutorialStage::StartedGame(core::StartGameMessage& message) {
  if (message.LevelId != kLevelId) return;
  Disarm();
  IsInitPoint = true;
  // Darkens the board, and starts the stages of this level that wait for the board.
  SendFieldBlocked();
  _eventAggregator.Add(*this, &ThiefTutorialStage::ThiefDisplayed);
  _listeningToThief = true;
}

void ThiefTutorialStage::ThiefDisplayed(core::ThiefDisplayedEvent&) {
  if (!IsInitPoint) return;
  IsInitPoint = false;
  SendFieldBlocked();
  MentorMessage line;
  line.Text = engine::Localization::Current().Get("aptutorialLevel0_thief_1");
  line.HighlightType = TutorialHighlightType::BlockField;
  line.VerticalMentorState = VerticalMentorState::BottomClear;
  line.MentorSpeekerState = MentorSpeekerState::ThiefLeft;
  _tutorialPoint = std::make_shared<SpeechBubblesTutorialPoint>(
      _eventAggregator, std::make_shared<MentorBubble>(MentorBubble{{line}}));
  InitTutorialPoint(_tutorialPoint);
  Start();
}

void ThiefTutorialStage::LevelLeft(core::ExitGameModeEvent&) {
  if (IsInitPoint) Disarm();
}

void ThiefTutorialStage::Disarm() {
  IsInitPoint = false;
  ClearPoints();
  _tutorialPoint.reset();
  if (_listeningToThief) _eventAggregator.Remove(*this, &ThiefTutorialStage::ThiefDisplayed);
  _listeningToThief = false;
}

void ThiefTutorialStage::Clear() {
  Disarm();
  _eventAggregator.Remove(*this, &ThiefTutorialStage::StartedGame);
  _eventAggregator.Remove(*this, &ThiefTutorialStage::LevelLeft);
}

}  // namespace tutorial
