#include "tutorial/stages/battle_tutorial_stage.h"

#include "core/popups/popup_manager.h"
#include "level_ui/game_hud_popup.h"
#include "tutorial/tutorial_screen.h"

namespace tutorial {

void BattleTutorialStage::Init() {
  _eventAggregator.Add(*this, &BattleTutorialStage::StartedGame);
  _eventAggregator.Add(*this, &BattleTutorialStage::LevelLeft);
  _eventAggregator.Add(*this, &BattleTutorialStage::LevelRestarted);
}

void BattleTutorialStage::StartedGame(core::StartGameMessage& message) {
  if (message.LevelId != LevelId()) return;
  // An earlier arming that never started (the level was restarted before its trigger) goes.
  Disarm();
  IsInitPoint = true;
  OnArmed();
  BuildPoints();
  _eventAggregator.Add(*this, &BattleTutorialStage::BlockFieldChanged);
  _listeningToBoard = true;
}

void BattleTutorialStage::BlockFieldChanged(core::BlockFieldEvent&) {
  if (!IsInitPoint) return;
  IsInitPoint = false;
  OnTriggered();
  Start();
}

void BattleTutorialStage::LevelLeft(core::ExitGameModeEvent&) {
  if (IsInitPoint) Disarm();
}

void BattleTutorialStage::LevelRestarted(core::RestartMessage&) {
  if (IsInitPoint) Disarm();
}

void BattleTutorialStage::Disarm() {
  IsInitPoint = false;
  ClearPoints();
  if (_listeningToBoard) _eventAggregator.Remove(*this, &BattleTutorialStage::BlockFieldChanged);
  _listeningToBoard = false;
}

void BattleTutorialStage::Clear() {
  Disarm();
  _eventAggregator.Remove(*this, &BattleTutorialStage::StartedGame);
  _eventAggregator.Remove(*this, &BattleTutorialStage::LevelLeft);
  _eventAggregator.Remove(*this, &BattleTutorialStage::LevelRestarted);
  OnCleared();
}

void BattleTutorialStage::CloseMentor(core::PopupManager& popups, bool settings) {
  if (auto* screen = popups.GetPopupByType<TutorialScreen>(core::PopupType::Tutorial)) {
    screen->HideOverlay();
  }
  _eventAggregator.SendEvent(core::MentorBubbleHide{});
  if (!settings) return;
  if (auto* hud = popups.GetPopupByType<level_ui::GameHUDPopup>(core::PopupType::GameHUD)) {
    hud->SetSettingsButtonInteractable(true);
  }
}

}  // namespace tutorial
