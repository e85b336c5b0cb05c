/*
 * Waits for the single events that carry a PVP lesson forward. A point subscribes in Enable to the
 * bus, to the controller's message hook or to a popup's signal, calls Complete when its event
 * comes, and gives back its subscriptions in CleanUp. Flags or stored ids record what there is to
 * remove, since a stage may clean up a point that has already finished or never started. Some
 * points also lift a node above the dimming, usually after a short wait, and that node has to be
 * lowered again when the explanation ends.
 */
#include "pvp/ftue/pvp_tutorial_points.h"

#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/events/map_events.h"
#include "core/popups/popup_manager.h"
#include "core/ui_helpers/engine_ui_utils.h"
#include "level/pvp/pvp_game_data.h"
#include "pvp/engine/pvp_events.h"
#include "pvp/ftue/pvp_ftue_highlights.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/hud/game_hud_slots_popup_pvp.h"
#include "pvp/lobby/pvp_captain.h"
#include "pvp/lobby/pvp_screen.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_screen.h"

namespace pvp {
namespace {

/// The wait before an object is lifted, so that the screen it belongs to has laid it out.
constexpr int kRaiseDelayMs = 1;

// A point without a bubble counts as having no messages.
int MessageCount(const tutorial::MentorBubblePtr& bubble) {
  return bubble ? static_cast<int>(bubble->Messages.size()) : 0;
}

// Either argument may be null, for instance when the node has been destroyed in the meantime;
// there is then nothing to lower.
void Lower(core::EngineUIUtils* uiUtils, engine::Node* node) {
  if (uiUtils && node) uiUtils->RemoveOverrideSort(*node);
}

}  // namespace

// One event carries both states, so each call sets both. True and false stop the rival but let the
// player's clock run; false twice frees both.
void SendTimerPaused(core::EventAggregator& bus, bool autoplayPaused, bool timerPaused) {
  PVPTimerPausedEvent event;
  event.IsAutoplayPaused = autoplayPaused;
  event.IsCurrentPlayerTimerPaused = timerPaused;
  bus.SendEvent(event);
}

// --- turn notices ------------------------------------------------------------------------------

NotificationReceivedTutorialPoint::NotificationReceivedTutorialPoint(
    core::EventAggregator& bus, tutorial::MentorBubblePtr bubble,
    core::NotificationType targetNotification, bool enableAutoplay, int delayBeforeCompletionMs,
    bool mustPauseGame, bool botIsPaused, bool pvpTimerPaused)
    : PVPTutorialPoint(bus, std::move(bubble)),
      _targetNotification(targetNotification),
      _enableAutoplay(enableAutoplay),
      _delayBeforeCompletion(delayBeforeCompletionMs),
      _mustPauseGame(mustPauseGame),
      _botIsPaused(botIsPaused),
      _pvpTimerPaused(pvpTimerPaused) {}

void NotificationReceivedTutorialPoint::Enable() {
  if (!_listening) {
    _bus.Add(*this, &NotificationReceivedTutorialPoint::OnTurnNotification);
    _listening = true;
  }
  // When the extra move is the awaited notice, a second event can announce it too, and either of
  // the two completes the point.
  if (_targetNotification == core::NotificationType::ExtraMove && !_listeningToExtraMoves) {
    _bus.Add(*this, &NotificationReceivedTutorialPoint::OnExtraMove);
    _listeningToExtraMoves = true;
  }
  // Sent on enabling, so the match stands still while the notice is awaited, not just after it.
  if (_mustPauseGame) SendTimerPaused(_bus, _botIsPaused, _pvpTimerPaused);
}

void NotificationReceivedTutorialPoint::OnTurnNotification(
    core::PVPTurnNotificationMessageEvent& event) {
  if (event.Type != _targetNotification) return;
  // The hold starts with the notice itself, so that the player cannot move during the delay that
  // follows.
  if (_holdsInput) Hold(true);
  // The task is not awaited: the bus gets control back at the delay, and the rest runs when the
  // delay ends.
  CompleteAfterDelay();
}

void NotificationReceivedTutorialPoint::Hold(bool held) {
  // Only a change is sent. CleanUp can therefore ask for a release every time, and a point that
  // never held the input posts nothing.
  if (_holding == held) return;
  _holding = held;
  core::PVPTurnStartHeldEvent event;
  event.IsHeld = held;
  _bus.SendEvent(event);
}

void NotificationReceivedTutorialPoint::OnExtraMove(PVPExtraMoveMessageEvent&) {
  // Unsubscribed at once, so that a second extra move during the delay does not start another
  // wait.
  if (_listeningToExtraMoves) _bus.Remove(*this, &NotificationReceivedTutorialPoint::OnExtraMove);
  _listeningToExtraMoves = false;
  CompleteAfterDelay();
}

// After the delay the rival is freed if asked, the player's input is opened, and then the point
// completes. With a delay of 500 the turn stays closed for half a second after its notice when
// HoldInputUntilDone was called. CleanUp comes last and finds the hold already released.
engine::Task<> NotificationReceivedTutorialPoint::CompleteAfterDelay() {
  co_await engine::DelayMs(_delayBeforeCompletion);
  if (_enableAutoplay) SendTimerPaused(_bus, false, false);
  Hold(false);
  Complete();
  CleanUp();
}

void NotificationReceivedTutorialPoint::CleanUp() {
  // A lesson cleared before it spoke leaves the player's turn open.
  Hold(false);
  // Each subscription has its own flag because the extra-move one exists for a single kind of
  // target and may already have been removed.
  if (_listening) _bus.Remove(*this, &NotificationReceivedTutorialPoint::OnTurnNotification);
  if (_listeningToExtraMoves) _bus.Remove(*this, &NotificationReceivedTutorialPoint::OnExtraMove);
  _listening = _listeningToExtraMoves = false;
}

// --- presses -----------------------------------------------------------------------------------

PVPTabClickTutorialPoint::PVPTabClickTutorialPoint(core::EventAggregator& bus,
                                                   tutorial::MentorBubblePtr bubble,
                                                   std::function<void()> onComplete)
    : PVPTutorialPoint(bus, std::move(bubble)), _onComplete(std::move(onComplete)) {}

void PVPTabClickTutorialPoint::Enable() {
  if (_listening) return;
  _bus.Add(*this, &PVPTabClickTutorialPoint::OnTabClicked);
  _listening = true;
}

void PVPTabClickTutorialPoint::OnTabClicked(core::PVPTabClickedEvent&) {
  // Unsubscribing first means a second press cannot run the callback again. The callback comes
  // before Complete, so its effects are in place when the stage moves on.
  CleanUp();
  if (_onComplete) _onComplete();
  Complete();
}

void PVPTabClickTutorialPoint::CleanUp() {
  if (_listening) _bus.Remove(*this, &PVPTabClickTutorialPoint::OnTabClicked);
  _listening = false;
}

PVPBoosterClickTutorialPoint::PVPBoosterClickTutorialPoint(core::EventAggregator& bus,
                                                           tutorial::MentorBubblePtr bubble,
                                                           std::function<void()> onComplete)
    : PVPTutorialPoint(bus, std::move(bubble)), _onComplete(std::move(onComplete)) {}

void PVPBoosterClickTutorialPoint::Enable() {
  if (_listening) return;
  _bus.Add(*this, &PVPBoosterClickTutorialPoint::OnBoosterClicked);
  _listening = true;
}

void PVPBoosterClickTutorialPoint::OnBoosterClicked(core::PVPBoosterClickEvent&) {
  // Same order as for the tab. Match B relies on it: its callback lowers the moves and clears the
  // overlay before the next point starts.
  CleanUp();
  if (_onComplete) _onComplete();
  Complete();
}

void PVPBoosterClickTutorialPoint::CleanUp() {
  if (_listening) _bus.Remove(*this, &PVPBoosterClickTutorialPoint::OnBoosterClicked);
  _listening = false;
}

// --- the match HUD's items ---------------------------------------------------------------------

PVPInGameTutorialPoint::PVPInGameTutorialPoint(core::EventAggregator& bus,
                                               tutorial::MentorBubblePtr bubble,
                                               core::PopupManager& popupManager,
                                               core::EngineUIUtils* uiUtils, int highlightStep)
    : PVPTutorialPoint(bus, std::move(bubble)),
      _popupManager(popupManager),
      _uiUtils(uiUtils),
      _highlightStep(highlightStep) {}

void PVPInGameTutorialPoint::Enable() {
  // Heard before the base's count, so that the overlay is cleared before the stage moves on.
  if (!_listening) {
    _bus.Add(*this, &PVPInGameTutorialPoint::OnBubbleHide);
    _listening = true;
  }
  SpeechBubblesTutorialPoint::Enable();
  // Without anything to highlight, or without the UI helper, the point only speaks; it still
  // completes on the dismissal.
  if (!Highlights() || !_uiUtils) return;
  auto* hud = _popupManager.GetPopupByType<GameHUDSlotsPopupPVP>(core::PopupType::PVP_GameHUD);
  // The message is already enabled at this stage, so a missing HUD costs the lift and not the
  // lesson.
  if (!hud) return;
  const std::vector<engine::Node*>& items = hud->FtueItemsToHighlight();
  for (size_t i = 0; i < items.size(); ++i) {
    // The last item in the HUD's list gets the score header's order. With three items, 0 and 1
    // take the default order and 2 the header's, so the order of that list matters.
    const int order = i + 1 == items.size() ? _scoreHeaderSortOrder : _defaultSortOrder;
    _uiUtils->OverrideSort(*items[i], order, false);
    // Kept as a handle whose Get is asked again at lowering time, because the HUD may have closed
    // by then.
    _raised.emplace_back(items[i]);
  }
}

void PVPInGameTutorialPoint::OnBubbleHide(core::MentorBubbleHide&) {
  // The overlay is cleared before Complete, as clearing it afterwards could wipe what the next
  // point has just put there.
  if (Highlights()) {
    if (auto* screen =
            _popupManager.GetPopupByType<tutorial::TutorialScreen>(core::PopupType::Tutorial)) {
      screen->Clear();
    }
  }
  Complete();
  CleanUp();
}

void PVPInGameTutorialPoint::CleanUp() {
  // Emptying the list after lowering keeps a second CleanUp from touching sort orders that others
  // may have set since.
  for (const auto& node : _raised) Lower(_uiUtils, node.Get());
  _raised.clear();
  if (_listening) _bus.Remove(*this, &PVPInGameTutorialPoint::OnBubbleHide);
  _listening = false;
}

// --- the match's end ---------------------------------------------------------------------------

void PVPMatchEndTutorialPoint::Enable() {
  if (_listening) return;
  _bus.Add(*this, &PVPMatchEndTutorialPoint::OnGameFinished);
  _listening = true;
}

void PVPMatchEndTutorialPoint::OnGameFinished(level::PVPGameFinishedMessagePayload& payload) {
  // A loss or any other outcome leaves the point waiting, still subscribed; the stage has to call
  // CleanUp in that case.
  if (payload.Outcome.OutcomeType != level::GameOutcomeType::Win) return;
  Complete();
  CleanUp();
}

void PVPMatchEndTutorialPoint::CleanUp() {
  if (_listening) _bus.Remove(*this, &PVPMatchEndTutorialPoint::OnGameFinished);
  _listening = false;
}

// --- a lifted screen object --------------------------------------------------------------------

HighlightSceneObjectTutorialPoint::HighlightSceneObjectTutorialPoint(
    core::EventAggregator& bus, tutorial::MentorBubblePtr bubble, engine::Node* targetToHighlight,
    core::EngineUIUtils* uiUtils)
    : PVPTutorialPoint(bus, std::move(bubble)),
      _targetToHighlight(targetToHighlight),
      _uiUtils(uiUtils) {}

void HighlightSceneObjectTutorialPoint::Enable() {
  // Counted anew on each Enable, so that a point used again does not start with the old count.
  _totalMessages = MessageCount(_bubble);
  _currentBubbleCount = 0;
  if (!_listeningToHook) {
    tutorial::TutorialController::OnNextMessageShown.Add(
        *this, &HighlightSceneObjectTutorialPoint::OnNextMessage);
    _listeningToHook = true;
  }
  // With nothing to say no dismissal would ever come, so the point completes at once, before
  // anything is lifted.
  if (_totalMessages == 0) {
    Complete();
    CleanUp();
    return;
  }
  // With a single message no further one will trigger the count, so its dismissal is awaited from
  // the start.
  if (_totalMessages == 1) ListenForDismissal();
  RaiseSoon();
}

// Enable does not wait for this task, so the point can complete or be cleaned up before the lift
// takes place.
engine::Task<> HighlightSceneObjectTutorialPoint::RaiseSoon() {
  co_await engine::DelayMs(kRaiseDelayMs);
  // Done before the wait ended: it was lowered already and stays so.
  if (IsCompleted()) co_return;
  // The target is asked for again after the wait, since its screen may have been destroyed by
  // then.
  if (engine::Node* target = _targetToHighlight.Get(); target && _uiUtils) {
    _uiUtils->OverrideSort(*target, kAboveOverlaySortOrder, false);
  }
}

void HighlightSceneObjectTutorialPoint::OnNextMessage(const std::string&) {
  ++_currentBubbleCount;
  // Dismissals before the last message must not end the point. With three messages the threshold
  // is 3 - 1 = 2, so the second call starts the listening.
  if (_currentBubbleCount >= _totalMessages - 1) ListenForDismissal();
}

void HighlightSceneObjectTutorialPoint::ListenForDismissal() {
  // The threshold test stays true for later messages too, and this guard keeps the subscription
  // single.
  if (_listeningForDismissal) return;
  _bus.Add(*this, &HighlightSceneObjectTutorialPoint::OnBubbleHide);
  _listeningForDismissal = true;
}

void HighlightSceneObjectTutorialPoint::OnBubbleHide(core::MentorBubbleHide&) {
  Complete();
  CleanUp();
}

void HighlightSceneObjectTutorialPoint::CleanUp() {
  if (_listeningForDismissal) _bus.Remove(*this, &HighlightSceneObjectTutorialPoint::OnBubbleHide);
  if (_listeningToHook) {
    tutorial::TutorialController::OnNextMessageShown.Remove(
        *this, &HighlightSceneObjectTutorialPoint::OnNextMessage);
  }
  _listeningForDismissal = _listeningToHook = false;
  // Lowered whether or not the lift took place, because no flag records it; a destroyed target is
  // skipped.
  Lower(_uiUtils, _targetToHighlight.Get());
}

// --- the input block ---------------------------------------------------------------------------

InputBlockReleaseTutorialPoint::InputBlockReleaseTutorialPoint(core::EventAggregator& bus,
                                                               tutorial::MentorBubblePtr bubble,
                                                               bool pauseBotGame)
    : PVPTutorialPoint(bus, std::move(bubble)), _pauseBotGame(pauseBotGame) {}

void InputBlockReleaseTutorialPoint::Enable() {
  // Sent before the guard, so each Enable repeats the pause even if the point already listens.
  // Nothing here ends the pause; that is left to the lesson.
  if (_pauseBotGame) SendTimerPaused(_bus, true, true);
  if (_listening) return;
  _bus.Add(*this, &InputBlockReleaseTutorialPoint::OnInputBlocker);
  _listening = true;
}

void InputBlockReleaseTutorialPoint::OnInputBlocker(core::InputBlockerEvent& event) {
  // The same event announces blocking and releasing, and only the release ends the wait.
  if (event.IsBlocked) return;
  Complete();
  CleanUp();
}

void InputBlockReleaseTutorialPoint::CleanUp() {
  if (_listening) _bus.Remove(*this, &InputBlockReleaseTutorialPoint::OnInputBlocker);
  _listening = false;
}

// --- the selection screen's boosters -----------------------------------------------------------

PVPBasicBoosterTutorialPoint::PVPBasicBoosterTutorialPoint(core::EventAggregator& bus,
                                                           tutorial::MentorBubblePtr bubble,
                                                           PVPScreen& screen,
                                                           core::EngineUIUtils* uiUtils,
                                                           int boosterIndexToSelect)
    : PVPTutorialPoint(bus, std::move(bubble)),
      _screen(screen),
      _uiUtils(uiUtils),
      _boosterIndexToSelect(boosterIndexToSelect) {}

void PVPBasicBoosterTutorialPoint::Enable() {
  SpeechBubblesTutorialPoint::Enable();
  _dismissals = 0;
  // One flag covers both the message hook and the bus subscription; they are added and removed
  // together.
  if (!_listeningToHook) {
    tutorial::TutorialController::OnNextMessageShown.Add(
        *this, &PVPBasicBoosterTutorialPoint::OnNextMessage);
    _bus.Add(*this, &PVPBasicBoosterTutorialPoint::OnBubbleHide);
    _listeningToHook = true;
  }
  // The lock is opened before the selection below and closed again only when there is no slot to
  // select.
  _screen.LockBoosterPreSelection(0, false);
  // The task returns at its delay, so the state update and the selection below run before the
  // holder is lifted.
  RaiseSoon();
  _screen.ForceUpdateState();
  // A negative index means that no slot is to be selected.
  if (_boosterIndexToSelect >= 0) {
    _screen.SelectBoosterByIndex(_boosterIndexToSelect);
  } else {
    _screen.LockBoosterPreSelection(0, true);
  }
}

engine::Task<> PVPBasicBoosterTutorialPoint::RaiseSoon() {
  co_await engine::DelayMs(kRaiseDelayMs);
  if (!_uiUtils || IsCompleted()) co_return;
  _uiUtils->OverrideSort(_screen.GetBasicBoosterHolder(), kAboveOverlaySortOrder, false);
  // Set after the lift, so that a CleanUp during the wait does not lower a holder that was never
  // raised.
  _raised = true;
}

void PVPBasicBoosterTutorialPoint::OnNextMessage(const std::string&) {
  // The bubble's second message is on screen: its dismissal ends the lesson.
  if (_dismissals == 1) _listeningForDismissal = true;
}

void PVPBasicBoosterTutorialPoint::OnBubbleHide(core::MentorBubbleHide&) {
  // Counted before the test, as OnNextMessage depends on it. The first dismissal makes the count 1
  // and returns; the next message then turns the listening on, and the second dismissal completes
  // the point.
  ++_dismissals;
  if (!_listeningForDismissal) return;
  Complete();
  CleanUp();
}

void PVPBasicBoosterTutorialPoint::CleanUp() {
  if (_listeningToHook) {
    // The hook belongs to the controller class and not to this point, so it would still call here
    // if the handler were left on it.
    tutorial::TutorialController::OnNextMessageShown.Remove(
        *this, &PVPBasicBoosterTutorialPoint::OnNextMessage);
    _bus.Remove(*this, &PVPBasicBoosterTutorialPoint::OnBubbleHide);
  }
  _listeningToHook = _listeningForDismissal = false;
  if (_raised) Lower(_uiUtils, &_screen.GetBasicBoosterHolder());
  _raised = false;
}

PVPBoosterIntroTutorialPoint::PVPBoosterIntroTutorialPoint(core::EventAggregator& bus,
                                                           tutorial::MentorBubblePtr bubble,
                                                           PVPScreen& screen, PVPFtueManager& ftue,
                                                           bool isSilhouetteOn,
                                                           FTUEPVPScreenBoosterHighlight highlight,
                                                           int boosterIndexToSelect)
    : PVPTutorialPoint(bus, std::move(bubble)),
      _screen(screen),
      _ftue(ftue),
      _isSilhouetteOn(isSilhouetteOn),
      _highlight(highlight),
      _boosterIndexToSelect(boosterIndexToSelect) {}

void PVPBoosterIntroTutorialPoint::Enable() {
  SpeechBubblesTutorialPoint::Enable();
  // The target is met by equality, so a count left over from an earlier run would miss it.
  _messageCount = 0;
  if (!_listeningToHook) {
    tutorial::TutorialController::OnNextMessageShown.Add(
        *this, &PVPBoosterIntroTutorialPoint::OnNextMessage);
    _listeningToHook = true;
  }
  _screen.UpdateCaptainIconSilhouette(_isSilhouetteOn);
  _screen.ForceUpdateState();
  ApplySelection();
}

void PVPBoosterIntroTutorialPoint::ApplySelection() {
  // No slot yet: the preselection is locked until the awaited message selects one.
  if (_boosterIndexToSelect < 0) {
    _screen.LockBoosterPreSelection(0, true);
    return;
  }
  // The slot gets the tutorial's booster data first, so that the selection falls on a layout
  // already showing it.
  _screen.UpdateBasicBoosterLayout(_ftue.GetFtueBoosterDataByIndex(_boosterDataIndex));
  _screen.SelectBoosterByIndex(_boosterIndexToSelect);
}

void PVPBoosterIntroTutorialPoint::OnNextMessage(const std::string&) {
  // Messages before and after the target change nothing; the switch to waiting for Play happens on
  // that one call.
  if (++_messageCount != _targetCount) return;
  if (!_listeningToStart) {
    _bus.Add(*this, &PVPBoosterIntroTutorialPoint::OnStartMatching);
    _listeningToStart = true;
  }
  // The lock that a negative index set in ApplySelection has to be opened before a slot can be
  // chosen.
  _screen.LockBoosterPreSelection(0, false);
  // Overwriting the index makes ApplySelection take its selecting branch. A point built with -1
  // starts locked and turns to slot 0 here.
  _boosterIndexToSelect = 0;
  ApplySelection();
  // The lesson now waits for Play: it may start the match.
  _ftue.BlockPlay(false);
}

void PVPBoosterIntroTutorialPoint::OnStartMatching(core::PVPStartMatchingEvent&) {
  // The subscriptions go before Complete, so that nothing reaches this point again while the stage
  // moves on.
  CleanUp();
  Complete();
}

// Only subscriptions are given back; the selection and the released Play button stay as the lesson
// left them.
void PVPBoosterIntroTutorialPoint::CleanUp() {
  if (_listeningToHook) {
    tutorial::TutorialController::OnNextMessageShown.Remove(
        *this, &PVPBoosterIntroTutorialPoint::OnNextMessage);
  }
  if (_listeningToStart) _bus.Remove(*this, &PVPBoosterIntroTutorialPoint::OnStartMatching);
  _listeningToHook = _listeningToStart = false;
}

// --- the captain -------------------------------------------------------------------------------

PVPCaptainIconTutorialPoint::PVPCaptainIconTutorialPoint(
    core::EventAggregator& bus, tutorial::MentorBubblePtr bubble, PVPScreen& screen,
    PVPFtueManager& ftue, PVPCaptainPopup* captainPopup, core::EngineUIUtils* uiUtils,
    bool isSilhouetteOn, tutorial::TutorialScreen* overlay)
    : PVPTutorialPoint(bus, std::move(bubble)),
      _screen(screen),
      _ftue(ftue),
      _captainPopup(captainPopup),
      _uiUtils(uiUtils),
      _isSilhouetteOn(isSilhouetteOn),
      _overlay(overlay) {}

void PVPCaptainIconTutorialPoint::Enable() {
  SpeechBubblesTutorialPoint::Enable();
  // An id of 0 stands for no subscription, which keeps a repeated Enable from adding a second one.
  if (_captainPopup && _shownSubscription == 0) {
    _shownSubscription = _captainPopup->OnShown.Add(*this, [this] { OnCaptainPopupShown(); });
  }
  _screen.UpdateCaptainIconSilhouette(_isSilhouetteOn);
  _screen.UpdateBasicBoosterLayout(_ftue.GetFtueBoosterDataByIndex(_boosterDataIndex));
}

// The point is finished before the badge is lifted, since the popup being open is all it waited
// for. Lowering the badge falls to PVPCaptainPopupTutorialPoint.
void PVPCaptainIconTutorialPoint::OnCaptainPopupShown() {
  Complete();
  CleanUp();
  RaiseSoon();
}

// IsCompleted cannot serve as the test here as it does in the other lifts, because this point
// completes before the wait begins. Whether the popup is still showing decides instead.
engine::Task<> PVPCaptainIconTutorialPoint::RaiseSoon() {
  co_await engine::DelayMs(kRaiseDelayMs);
  // The popup closed again in the wait: the next point has lowered the badge already.
  if (_captainPopup && _uiUtils && _captainPopup->IsShowed()) {
    _uiUtils->OverrideSort(_captainPopup->FTUECaptain(), kAboveOverlaySortOrder, false);
    // The raised badge draws above the mentor too: his bubble stands off it.
    if (_overlay) _overlay->KeepClearOf(_captainPopup->FTUECaptain());
  }
}

void PVPCaptainIconTutorialPoint::CleanUp() {
  if (_captainPopup) _captainPopup->OnShown.Remove(_shownSubscription);
  _shownSubscription = 0;
}

PVPCaptainPopupTutorialPoint::PVPCaptainPopupTutorialPoint(core::EventAggregator& bus,
                                                           tutorial::MentorBubblePtr bubble,
                                                           core::IPopup* popup,
                                                           core::EngineUIUtils* uiUtils)
    : PVPTutorialPoint(bus, std::move(bubble)), _popup(popup), _uiUtils(uiUtils) {}

void PVPCaptainPopupTutorialPoint::Enable() {
  SpeechBubblesTutorialPoint::Enable();
  // The cast fails for null and for any other popup, and the point then hooks no close signal.
  if (dynamic_cast<PVPCaptainPopup*>(_popup) && _closeSubscription == 0) {
    _closeSubscription = _popup->OnClosePopup.Add(*this, [this] { OnPopupClosed(); });
  }
}

void PVPCaptainPopupTutorialPoint::OnPopupClosed() {
  Complete();
  CleanUp();
}

void PVPCaptainPopupTutorialPoint::CleanUp() {
  if (_popup) _popup->OnClosePopup.Remove(_closeSubscription);
  _closeSubscription = 0;
  // The badge lowered here was lifted by the captain icon point, which has no lowering of its own.
  // This CleanUp must therefore run even if the popup was never closed by the player.
  if (auto* captains = dynamic_cast<PVPCaptainPopup*>(_popup)) {
    Lower(_uiUtils, &captains->FTUECaptain());
  }
}

}  // namespace pvp
