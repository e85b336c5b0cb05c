/*
 * Implements tutorial points that each wait for one player action in a battle and then call
 * Complete. Enable subscribes a handler to the event bus or to a popup's signal, the handler
 * filters what it hears, and Disable unsubscribes and calls Reset. _listening pairs each Add made
 * in Enable with one Remove, so repeated calls of either are harmless to the subscriptions. Points
 * that hold a raw popup pointer need that popup to outlive the subscription.
 */
#include "tutorial/battle_points.h"

#include "battle/moves/move_events.h"
#include "core/events/battle_events.h"
#include "core/popups/popup.h"
#include "core/popups/popup_manager.h"
#include "level/boosters/booster_item.h"
#include "level/pvp/relayed_events.h"
#include "level_ui/game_hud_popup.h"

namespace tutorial {

// --- booster selection --------------------------------------------------------------------------

BoosterSelectionTutorialPoint::BoosterSelectionTutorialPoint(core::EventAggregator& eventAggregator,
                                                             MentorBubblePtr bubble,
                                                             level::BoosterType boosterType,
                                                             std::function<void()> onCompleate)
    : TutorialPoint(std::move(bubble)),
      _eventAggregator(eventAggregator),
      _boosterType(boosterType),
      _onCompleate(std::move(onCompleate)) {}

void BoosterSelectionTutorialPoint::Enable() {
  if (_listening) return;
  _eventAggregator.Add(*this, &BoosterSelectionTutorialPoint::BoosterClicked);
  _listening = true;
}

void BoosterSelectionTutorialPoint::Disable() {
  if (_listening) _eventAggregator.Remove(*this, &BoosterSelectionTutorialPoint::BoosterClicked);
  _listening = false;
  Reset();
}

void BoosterSelectionTutorialPoint::BoosterClicked(battle::SelectingTargetEvent& event) {
  if (!event.BoosterItem || event.BoosterItem->Type() != _boosterType) return;
  // Holds a reference until the handler returns: completing may make the owner drop this point,
  // and the callback below is its member. With no shared owner, lock gives null instead of
  // throwing.
  const auto self = weak_from_this().lock();
  Complete();
  if (_onCompleate) _onCompleate();
}

// --- booster use --------------------------------------------------------------------------------

BoosterUseTutorialPoint::BoosterUseTutorialPoint(core::EventAggregator& eventAggregator,
                                                 MentorBubblePtr bubble,
                                                 level::BoosterType boosterType,
                                                 std::optional<battle::GameState> gameState,
                                                 int delay, std::function<void()> onCompleateAction)
    : TutorialPoint(std::move(bubble)),
      _eventAggregator(eventAggregator),
      _boosterType(boosterType),
      _delay(delay),
      _gameState(gameState),
      _onCompleateAction(std::move(onCompleateAction)) {}

void BoosterUseTutorialPoint::Enable() {
  if (_listening) return;
  _eventAggregator.Add(*this, &BoosterUseTutorialPoint::BoosterClicked);
  // Heard from the start, but ignored until the booster's use has been marked.
  _eventAggregator.Add(*this, &BoosterUseTutorialPoint::GameStateChanged);
  _listening = true;
}

void BoosterUseTutorialPoint::Disable() {
  if (_listening) {
    _eventAggregator.Remove(*this, &BoosterUseTutorialPoint::BoosterClicked);
    _eventAggregator.Remove(*this, &BoosterUseTutorialPoint::GameStateChanged);
  }
  _listening = false;
  // A point enabled again needs a new use of the booster.
  _isUsed = false;
  Reset();
}

void BoosterUseTutorialPoint::BoosterClicked(level::BoosterClickEvent& event) {
  if (!event.BoosterItem || event.BoosterItem->Type() != _boosterType) return;
  // The task is not awaited, so with a delay the event's other handlers do not wait for it.
  MarkUsed();
}

engine::Task<> BoosterUseTutorialPoint::MarkUsed() {
  // Without a delay the use is marked inside the confirmation itself.
  if (_delay > 0) co_await engine::DelayMs(_delay);
  // Set before the callback runs, so that a state change raised by the callback already counts.
  _isUsed = true;
  if (_onCompleateAction) _onCompleateAction();
}

void BoosterUseTutorialPoint::GameStateChanged(battle::GameStateChangedEvent& event) {
  if (!_isUsed) return;
  // A state other than the required one leaves _isUsed set, so a later change can still match.
  // With no required state, the first change after the use completes the point.
  if (_gameState && event.State != *_gameState) return;
  Complete();
}

// --- item pointer -------------------------------------------------------------------------------

ItemPointerTutorialPoint::ItemPointerTutorialPoint(core::EventAggregator& eventAggregator,
                                                   MentorBubblePtr bubble)
    : TutorialPoint(std::move(bubble)), _eventAggregator(eventAggregator) {
  // Subscribed here and not in Enable, since the booster may be picked before this point's turn
  // comes. Disable clears the noted pick but keeps this subscription.
  _eventAggregator.Add(*this, &ItemPointerTutorialPoint::BoosterStartUsing);
}

void ItemPointerTutorialPoint::Enable() {
  if (_listening) return;
  _eventAggregator.Add(*this, &ItemPointerTutorialPoint::ItemPointer);
  _listening = true;
}

void ItemPointerTutorialPoint::Disable() {
  if (_listening) _eventAggregator.Remove(*this, &ItemPointerTutorialPoint::ItemPointer);
  _listening = false;
  _isBoosterUsing = false;
  Reset();
}

void ItemPointerTutorialPoint::BoosterStartUsing(battle::SelectingTargetEvent&) {
  // A booster of any type counts.
  _isBoosterUsing = true;
}

void ItemPointerTutorialPoint::ItemPointer(core::BoosterHighlightChanged& event) {
  // The initial highlight is not the player's tap, and a highlight before any booster selection
  // does not count either.
  if (event.IsInitialHighlight || !_isBoosterUsing) return;
  Complete();
}

// --- hint button --------------------------------------------------------------------------------

HintButtonPressedTutorialPoint::HintButtonPressedTutorialPoint(level_ui::GameHUDPopup* gameHudPopup,
                                                               MentorBubblePtr bubble)
    : TutorialPoint(std::move(bubble)), _gameHudPopup(gameHudPopup) {}

void HintButtonPressedTutorialPoint::Enable() {
  // Without a HUD the point never listens, so a set _listening also proves the pointer non-null;
  // Disable relies on that.
  if (_listening || !_gameHudPopup) return;
  _gameHudPopup->OnHint.Add(*this, &HintButtonPressedTutorialPoint::HintPressed);
  _listening = true;
}

void HintButtonPressedTutorialPoint::Disable() {
  if (_listening) _gameHudPopup->OnHint.Remove(*this, &HintButtonPressedTutorialPoint::HintPressed);
  _listening = false;
  Reset();
}

void HintButtonPressedTutorialPoint::HintPressed() { Complete(); }

// --- popups closed ------------------------------------------------------------------------------

UnitUnlockedClosedTutorialPoint::UnitUnlockedClosedTutorialPoint(core::IPopup* popup,
                                                                 MentorBubblePtr bubble)
    : TutorialPoint(std::move(bubble)), _popup(popup) {}

void UnitUnlockedClosedTutorialPoint::Enable() {
  // As with the hint button, a null popup leaves _listening false, which guards the dereference in
  // Disable.
  if (_listening || !_popup) return;
  _popup->OnClosePopup.Add(*this, &UnitUnlockedClosedTutorialPoint::PopupClosed);
  _listening = true;
}

void UnitUnlockedClosedTutorialPoint::Disable() {
  if (_listening) _popup->OnClosePopup.Remove(*this, &UnitUnlockedClosedTutorialPoint::PopupClosed);
  _listening = false;
  Reset();
}

void UnitUnlockedClosedTutorialPoint::PopupClosed() { Complete(); }

BoosterUnlockPopupPoint::BoosterUnlockPopupPoint(core::EventAggregator&,
                                                 core::PopupManager& popupManager,
                                                 MentorBubblePtr bubble)
    : TutorialPoint(std::move(bubble)), _popupManager(popupManager) {}

void BoosterUnlockPopupPoint::Enable() {
  // A flag of its own, because the lookup may give null, and that answer is kept too instead of
  // asking again.
  if (!_fetched) {
    _popup = _popupManager.GetPopupByType(core::PopupType::BoosterUnlocked);
    _fetched = true;
  }
  if (_enabled) return;
  // Kept apart from _listening, which stays false without a popup and is cleared on completion
  // while the point is still enabled.
  _enabled = true;
  if (_popup) {
    _popup->OnClosePopup.Add(*this, &BoosterUnlockPopupPoint::PopupClosed);
    _listening = true;
  }
  // Not awaited: Enable returns while the wait runs on.
  CompleteUnlessShown();
}

void BoosterUnlockPopupPoint::Disable() {
  StopListening();
  _enabled = false;
  Reset();
}

engine::Task<> BoosterUnlockPopupPoint::CompleteUnlessShown() {
  co_await engine::DelayMs(kShowWaitMs);
  // Does nothing if the point was disabled, has completed, or the popup is up and its close will
  // complete it. A popup closed 400 ms after Enable has already completed the point when the wait
  // ends at 500. With no popup at all, the point completes here.
  if (!_enabled || IsCompleted() || (_popup && _popup->IsShowed())) co_return;
  // Unsubscribes first, so that a later close of the popup cannot complete the point a second
  // time.
  StopListening();
  Complete();
}

// Reached from Disable, the timed completion and the popup's close, in whichever order; the flag
// lets only the first call remove the handler.
void BoosterUnlockPopupPoint::StopListening() {
  if (_listening) _popup->OnClosePopup.Remove(*this, &BoosterUnlockPopupPoint::PopupClosed);
  _listening = false;
}

void BoosterUnlockPopupPoint::PopupClosed() {
  StopListening();
  Complete();
}

}  // namespace tutorial
