/*
 * Plays a list of tutorial points one at a time and reports the start and end of the run. A stage
 * listens to its points from Start until ClearPoints and passes their bubbles and completions on
 * through its own signals. Advancing is a separate call to MoveToNextPoint, which shows and
 * enables the next point or ends the stage after the last. Booster stages switch HUD buttons
 * through the popup that InitGameHud fetches.
 */
#include "tutorial/tutorial_stage.h"

#include <algorithm>
#include <cctype>

#include "core/events/tutorial_events.h"
#include "core/popups/popup_manager.h"
#include "level_ui/game_hud_popup.h"
#include "telemetry/analytics/analytics_manager.h"

namespace tutorial {

bool IsBlank(const std::optional<std::string>& text) {
  if (!text) return true;
  // all_of is true for an empty text too. The unsigned char parameter matters: isspace is
  // undefined for the negative values a plain char can hold.
  return std::all_of(text->begin(), text->end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

void TutorialPoint::Show() {
  if (_bubble && !OnBubbleShown.IsEmpty()) OnBubbleShown.Invoke(_bubble);
}

void TutorialPoint::Complete() {
  if (_isCompleted) return;
  // Set before the signal, so a listener that calls Complete again raises no second one.
  _isCompleted = true;
  // The stage may drop its points from inside this call.
  const auto self = weak_from_this().lock();
  OnPointCompleted.Invoke(*this);
}

void TutorialStage::InitTutorialPoint(TutorialPointPtr point) {
  _tutorialPoints.push_back(std::move(point));
}

void TutorialStage::ShowAndEnable(const TutorialPointPtr& point) {
  // Set first: a point that completes inside Show or Enable must already be current when
  // MoveToNextPoint looks for it.
  _currentPoint = point;
  point->Show();
  point->Enable();
}

void TutorialStage::Start() {
  _awaiter = std::make_shared<core::Awaiter<>>();
  _awaiter->AddRef();
  core::TutorialStateEvent started;
  started.Id = Id();
  started.State = core::TutorialState::Enabled;
  _eventAggregator.SendEvent(started);
  for (const TutorialPointPtr& point : _tutorialPoints) {
    point->OnBubbleShown.Add(*this, &TutorialStage::ShowMentorBubble);
    point->OnPointCompleted.Add(*this, &TutorialStage::PointComplete);
  }
  if (_tutorialPoints.empty()) {
    End(nullptr);
    return;
  }
  ShowAndEnable(_tutorialPoints.front());
}

void TutorialStage::MoveToNextPoint(TutorialPoint&) {
  // With points A, B, C and A current, next is B; with C current, or no current point, the stage
  // ends.
  const auto current = std::find(_tutorialPoints.begin(), _tutorialPoints.end(), _currentPoint);
  const auto next = current == _tutorialPoints.end() ? _tutorialPoints.end() : current + 1;
  if (next == _tutorialPoints.end()) {
    End(nullptr);
    return;
  }
  // The completed point stays enabled until the stage is cleared.
  ShowAndEnable(*next);
}

void TutorialStage::End(MentorBubblePtr bubble) {
  if (bubble) OnShownBubble.Invoke(bubble);
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddTutorialCompleteEvent(Id());
  }
  core::TutorialStateEvent ended;
  ended.State = core::TutorialState::Disabled;
  _eventAggregator.SendEvent(ended);
  OnCompleted.Invoke();
  // Kept while the waiters are released: a listener may drop this stage's last holder.
  const auto awaiter = _awaiter;
  if (awaiter) awaiter->Release();
}

void TutorialStage::ClearPoints() {
  // The member list is emptied before Disable runs, so a nested ClearPoints finds nothing to do,
  // while the local list keeps the points alive.
  const auto points = std::move(_tutorialPoints);
  _tutorialPoints.clear();
  for (const TutorialPointPtr& point : points) {
    point->Disable();
    point->OnBubbleShown.Remove(*this, &TutorialStage::ShowMentorBubble);
    point->OnPointCompleted.Remove(*this, &TutorialStage::PointComplete);
  }
  _currentPoint.reset();
}

void BoosterTutorialStage::InitGameHud() {
  _gameHudPopup = _popupManager.GetPopupByType<level_ui::GameHUDPopup>(core::PopupType::GameHUD);
}

void BoosterTutorialStage::DisableBoosterButtons() {
  if (!_gameHudPopup) return;
  _gameHudPopup->SetSubmitInteractable(false);
  _gameHudPopup->SetSubmitCancelInteractable(false);
}

void BoosterTutorialStage::EnableBoosterButtons() {
  if (!_gameHudPopup) return;
  _gameHudPopup->SetSubmitInteractable(true);
  _gameHudPopup->SetSubmitCancelInteractable(true);
}

void BoosterTutorialStage::EnableSubmitBossterButton() {
  // Submit alone is enabled; the cancel button keeps its present state.
  if (_gameHudPopup) _gameHudPopup->SetSubmitInteractable(true);
}

}  // namespace tutorial
