/*
 * Turns signals from screens into finished tutorial steps. Enabling a point subscribes a handler
 * to its popup, camp screen, map HUD or piggy controller; that handler filters what it receives
 * and leads to Complete, at once or after a wait. A flag beside each subscription keeps a repeated
 * Enable from adding a second handler, and tells Disable what to take off before it calls Reset.
 * Popups and camp screens are looked up through their handle on every use, so one that is gone
 * turns subscribing and unsubscribing into a no-op.
 */
#include "tutorial/stages/map_points.h"

#include "camp/camp_screen.h"
#include "core/events/tutorial_events.h"
#include "core/popups/popup_manager.h"
#include "map/world/map_hud.h"
#include "store/piggy/piggy_controller.h"

namespace tutorial {

// --- a point on one popup -----------------------------------------------------------------------

void PopupTutorialPoint::WatchShown() {
  core::AbstractPopupBase* popup = _popup.Get();
  // Shown and closed have separate flags because a point may watch either signal or both;
  // MapScreenTutorialPoint with a target takes both.
  if (!popup || _watchingShown) return;
  popup->OnShown.Add(*this, &PopupTutorialPoint::Shown);
  _watchingShown = true;
}

void PopupTutorialPoint::WatchClosed() {
  core::AbstractPopupBase* popup = _popup.Get();
  if (!popup || _watchingClosed) return;
  popup->OnClosePopup.Add(*this, &PopupTutorialPoint::Closed);
  _watchingClosed = true;
}

void PopupTutorialPoint::StopWatching() {
  // The signals belong to the popup, so a popup that is gone has nothing left to remove. Both
  // flags are cleared below in either case, otherwise the next Enable would take the point for
  // subscribed and skip it.
  if (core::AbstractPopupBase* popup = _popup.Get()) {
    if (_watchingShown) popup->OnShown.Remove(*this, &PopupTutorialPoint::Shown);
    if (_watchingClosed) popup->OnClosePopup.Remove(*this, &PopupTutorialPoint::Closed);
  }
  _watchingShown = false;
  _watchingClosed = false;
}

void PopupTutorialPoint::Disable() {
  // The handlers come off before Reset, so a popup signal can't complete a point that was just
  // reset.
  StopWatching();
  Reset();
}

void PopupTutorialPoint::CompleteAfter(int milliseconds) {
  // Zero or a negative delay completes before this call returns, so the caller must expect the
  // stage to move on inside it. With 300, as the camp screen point passes, the call returns at
  // once and CompleteLater finishes the step.
  if (milliseconds <= 0) {
    Complete();
    return;
  }
  CompleteLater(milliseconds);
}

engine::Task<> PopupTutorialPoint::CompleteLater(int milliseconds) {
  co_await engine::DelayMs(milliseconds);
  Complete();
}

// --- the camp -----------------------------------------------------------------------------------

CampScreenTutorialPoint::CampScreenTutorialPoint(camp::CampScreen* campScreen,
                                                 MentorBubblePtr bubble)
    : PopupTutorialPoint(campScreen, std::move(bubble)) {}

CampBoosterScreenTutorialPoint::CampBoosterScreenTutorialPoint(camp::CampScreen* campScreen,
                                                               MentorBubblePtr bubble)
    : TutorialPoint(std::move(bubble)), _campScreen(campScreen) {}

void CampBoosterScreenTutorialPoint::Enable() {
  camp::CampScreen* camp = _campScreen.Get();
  if (!camp || _listening) return;
  camp->BoosterTabClicked.Add(*this, &CampBoosterScreenTutorialPoint::TabClicked);
  _listening = true;
}

void CampBoosterScreenTutorialPoint::Disable() {
  // The flag is checked along with the handle, so Disable may be called on a point that was never
  // enabled.
  if (camp::CampScreen* camp = _campScreen.Get(); camp && _listening) {
    camp->BoosterTabClicked.Remove(*this, &CampBoosterScreenTutorialPoint::TabClicked);
  }
  _listening = false;
  Reset();
}

CampCloseAnimationTutorialPoint::CampCloseAnimationTutorialPoint(camp::CampScreen* campScreen,
                                                                 MentorBubblePtr bubble)
    : TutorialPoint(std::move(bubble)), _campScreen(campScreen) {}

void CampCloseAnimationTutorialPoint::Enable() {
  camp::CampScreen* camp = _campScreen.Get();
  if (!camp || _listening) return;
  camp->AnimationClosed.Add(*this, &CampCloseAnimationTutorialPoint::AnimationClosed);
  _listening = true;
}

void CampCloseAnimationTutorialPoint::Disable() {
  if (camp::CampScreen* camp = _campScreen.Get(); camp && _listening) {
    camp->AnimationClosed.Remove(*this, &CampCloseAnimationTutorialPoint::AnimationClosed);
  }
  _listening = false;
  Reset();
}

ClickCampUnitTutorialPoint::ClickCampUnitTutorialPoint(camp::CampScreen* campScreen,
                                                       level::ColorType color,
                                                       MentorBubblePtr bubble,
                                                       CampUnitInputType inputType)
    : TutorialPoint(std::move(bubble)),
      _campScreen(campScreen),
      _color(color),
      _inputType(inputType) {}

void ClickCampUnitTutorialPoint::Enable() {
  camp::CampScreen* camp = _campScreen.Get();
  // With Released nothing is subscribed and the flag stays false, so the bubble can be shown
  // without the upgrade ending the step.
  if (!camp || _listening || _inputType != CampUnitInputType::Clicked) return;
  camp->ColorUpgradeStarted.Add(*this, &ClickCampUnitTutorialPoint::UpgradeStarted);
  _listening = true;
}

void ClickCampUnitTutorialPoint::Disable() {
  if (camp::CampScreen* camp = _campScreen.Get(); camp && _listening) {
    camp->ColorUpgradeStarted.Remove(*this, &ClickCampUnitTutorialPoint::UpgradeStarted);
  }
  _listening = false;
  Reset();
}

void ClickCampUnitTutorialPoint::UpgradeStarted(level::ColorType color) {
  // The camp reports upgrades of whichever colour was started. A point made for Color2 stays open
  // when another colour comes through, and keeps listening.
  if (color == _color) Complete();
}

ClickCampBoosterTutorialPoint::ClickCampBoosterTutorialPoint(camp::CampScreen* campScreen,
                                                             level::BoosterType booster,
                                                             MentorBubblePtr bubble,
                                                             CampUnitInputType inputType)
    : TutorialPoint(std::move(bubble)),
      _campScreen(campScreen),
      _booster(booster),
      _inputType(inputType) {}

void ClickCampBoosterTutorialPoint::Enable() {
  camp::CampScreen* camp = _campScreen.Get();
  if (!camp || _listening || _inputType != CampUnitInputType::Clicked) return;
  camp->BoosterUpgradeStarted.Add(*this, &ClickCampBoosterTutorialPoint::UpgradeStarted);
  _listening = true;
}

void ClickCampBoosterTutorialPoint::Disable() {
  if (camp::CampScreen* camp = _campScreen.Get(); camp && _listening) {
    camp->BoosterUpgradeStarted.Remove(*this, &ClickCampBoosterTutorialPoint::UpgradeStarted);
  }
  _listening = false;
  Reset();
}

void ClickCampBoosterTutorialPoint::UpgradeStarted(level::BoosterType booster) {
  if (booster == _booster) Complete();
}

// --- the map HUD and its screens ----------------------------------------------------------------

MapScreenTutorialPoint::MapScreenTutorialPoint(map::MapHudController* mapHud,
                                               map::MapHudState state,
                                               core::AbstractPopupBase* target,
                                               MentorBubblePtr bubble,
                                               std::function<void()> callback)
    : PopupTutorialPoint(target, std::move(bubble)),
      _mapHud(mapHud),
      _state(state),
      _hasTarget(target != nullptr),
      _callback(std::move(callback)) {}

void MapScreenTutorialPoint::Enable() {
  // Asks what was passed at construction, not whether the handle still resolves. Otherwise a point
  // whose target screen has gone would slip into the branch below and complete on a HUD tab
  // instead.
  if (_hasTarget) {
    WatchShown();
    WatchClosed();
    return;
  }
  if (!_mapHud || _listening) return;
  _mapHud->StateChanged.Add(*this, &MapScreenTutorialPoint::StateChanged);
  _listening = true;
}

void MapScreenTutorialPoint::Disable() {
  if (_mapHud && _listening)
    _mapHud->StateChanged.Remove(*this, &MapScreenTutorialPoint::StateChanged);
  _listening = false;
  // The HUD subscription is this class's own; the base call takes off the popup signals and does
  // the Reset, so it has to stay even when there was no target.
  PopupTutorialPoint::Disable();
}

void MapScreenTutorialPoint::StateChanged(map::MapHudState state) {
  if (state == _state) FinishLater();
}

engine::Task<> MapScreenTutorialPoint::FinishLater() {
  co_await engine::DelayMs(kDelayMs);
  Finish();
}

void MapScreenTutorialPoint::Finish() {
  // A target screen can both show and close, and each signal arrives here. Without this check the
  // second one would run the callback again on a point already completed.
  if (IsCompleted()) return;
  // The stage may drop this point while it completes; the callback runs after.
  const auto self = shared_from_this();
  Complete();
  if (_callback) _callback();
}

void RewardPopupTutorialPoint::Enable() {
  // One popup serves two successive steps, told apart by type: Open ends when the chest appears,
  // Claim when it goes away. Each subscribes to its own signal only.
  switch (_type) {
    case RewardPopupTutorialType::Open:
      WatchShown();
      break;
    case RewardPopupTutorialType::Claim:
      WatchClosed();
      break;
  }
}

engine::Task<> RewardClosedButtonShownTutorialPoint::WaitForButton() {
  // The button is looked for before the first wait, so one already up completes the step without
  // delay. Otherwise it is asked again every 100 ms; the last look comes when waited reaches
  // 10000, after 100 waits.
  for (int waited = 0; !_buttonShown(); waited += kLookEveryMs) {
    if (waited >= kButtonWaitMs) {
      // Runs before Complete, so the stage can drop the steps that need the button before
      // completion moves it on to the next one.
      if (_onButtonMissing) _onButtonMissing();
      break;
    }
    co_await engine::DelayMs(kLookEveryMs);
  }
  Complete();
}

void OpenPiggyTutorialPoint::Enable() {
  // The piggy controller is a plain pointer, not a handle: it must outlive the point or be null
  // from the start.
  if (!_piggy || _listening) return;
  _piggy->OnPiggyOpened.Add(*this, &OpenPiggyTutorialPoint::Opened);
  _listening = true;
}

void OpenPiggyTutorialPoint::Disable() {
  if (_piggy && _listening) _piggy->OnPiggyOpened.Remove(*this, &OpenPiggyTutorialPoint::Opened);
  _listening = false;
  Reset();
}

void PopupClosedTutorialPoint::Enable() {
  // Subscribes before showing, so a close that follows straight from Show isn't missed.
  WatchClosed();
  if (core::AbstractPopupBase* popup = _popup.Get()) {
    // Empty arguments select the overload without parameters, so the popup never receives an empty
    // std::any.
    if (_args.has_value()) {
      popup->Show(_args);
    } else {
      popup->Show();
    }
  }
}

}  // namespace tutorial
