#include "level_ui/pre_loose_controller.h"

#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/popups/popup_manager.h"
#include "level/elements/element_events.h"
#include "level_ui/pre_loose_popup.h"

namespace level_ui {

PreLooseController::PreLooseController(core::PopupManager& popups, core::EventAggregator& bus)
    : _popupManager(popups), _eventAggregator(bus) {}

void PreLooseController::Init(const battle::PreLooseStageEntered& data) {
  _preLoseData = data;
  Unsubscribe();
  auto* popup = _popupManager.GetPopupByType<PreLoosePopup>(core::PopupType::PreLoose);
  if (!popup) {
    // Without the popup nobody could answer, and the battle would wait for ever.
    OnCancelContinue();
    return;
  }
  popup->OnContinue.Add(*this, &PreLooseController::OnContinueAfterLoose);
  popup->OnCancel.Add(*this, &PreLooseController::OnCancelContinue);
  _popupManager.ShowPopupByTypeAndArgs(core::PopupType::PreLoose, _preLoseData);
}

void PreLooseController::Unsubscribe() {
  // Looked up again: a relaunch may have replaced the popups since the offer was shown.
  auto* popup = _popupManager.GetPopupByType<PreLoosePopup>(core::PopupType::PreLoose);
  if (!popup) return;
  popup->OnContinue.Remove(*this, &PreLooseController::OnContinueAfterLoose);
  popup->OnCancel.Remove(*this, &PreLooseController::OnCancelContinue);
}

void PreLooseController::OnContinueAfterLoose(int moves) {
  Unsubscribe();
  // The moves first, then the answer: the battle resumes with them counted.
  level::AddedStepsEvent added;
  added.Count = moves;
  added.isBought = true;
  added.AnimDelayMilliseconds = 0;
  _eventAggregator.SendEvent(added);
  core::PreLooseMessage answer;
  answer.HasContinue = true;
  answer.IsGateFixed = false;
  _eventAggregator.SendEvent(answer);
}

void PreLooseController::OnCancelContinue() {
  Unsubscribe();
  core::PreLooseMessage answer;
  answer.HasContinue = false;
  answer.IsGateFixed = false;
  _eventAggregator.SendEvent(answer);
}

}  // namespace level_ui
