/*
 * Runs the mentor's lessons inside PVP matches. A lesson waits on the bus for a match to start at
 * its own step; Begin then appends a row of points, ties handlers to some of them and calls Start.
 * Turn notices, figures and dismissed messages complete the points, and the handlers stop or free
 * the rival and the player's clock through SendTimerPaused. Matches A and B move the step on even
 * after a surrender, match C on a win, and the first real match whatever its end. Clear takes down
 * points and handlers, and in match A and the real match it may also move the step.
 */
#include "pvp/ftue/pvp_match_stages.h"

#include <algorithm>

#include "core/events/tutorial_events.h"
#include "core/popups/popup_manager.h"
#include "core/ui_helpers/engine_ui_utils.h"
#include "level/pvp/pvp_level_model.h"
#include "pvp/engine/pvp_events.h"
#include "pvp/ftue/pvp_ftue_highlights.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/ftue/pvp_tutorial_points.h"
#include "pvp/hud/game_hud_slots_popup_pvp.h"
#include "tutorial/stages/mentor_lines.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_points.h"
#include "tutorial/tutorial_screen.h"

namespace pvp {
namespace {

using core::NotificationType;
using tutorial::Bubble;
using tutorial::MentorSpeekerState;
using tutorial::TutorialBackgroundMode;
using tutorial::VerticalMentorState;
using Highlight = core::TutorialHighlightType;

constexpr auto kLow = VerticalMentorState::BottomClear;
constexpr auto kPvpMatchStagesLeft = MentorSpeekerState::GeneralBottomLeft;
constexpr auto kPvpMatchStagesRight = MentorSpeekerState::GeneralBottomRight;
constexpr auto kPvpMatchStagesBlack = TutorialBackgroundMode::Black;
constexpr auto kPvpMatchStagesClear = TutorialBackgroundMode::None;

// Null when no match HUD popup is found, so callers test the result before using it.
GameHUDSlotsPopupPVP* MatchHud(core::PopupManager& popups) {
  return popups.GetPopupByType<GameHUDSlotsPopupPVP>(core::PopupType::PVP_GameHUD);
}

}  // namespace

// The step and the type of the current stage must agree. At PVPMatchB with match A's lesson still
// current, neither pair fits and nothing is told; a surrender in match C or in a real match
// reaches no lesson either.
void TellMatchLessonOfSurrender(tutorial::TutorialController* tutorials,
                                player_data::PVPFtueStep step) {
  // Without a controller the stage is null, and a dynamic_cast of null gives null, so the test
  // below needs no check of its own.
  tutorial::TutorialStage* current = tutorials ? tutorials->CurrentStage() : nullptr;
  const bool isMatchsLesson = (step == player_data::PVPFtueStep::PVPMatchA &&
                               dynamic_cast<PVPMatchATutorialStage*>(current)) ||
                              (step == player_data::PVPFtueStep::PVPMatchB &&
                               dynamic_cast<PVPMatchBTutorialStage*>(current));
  // The static_cast holds because both stage types tested above derive from
  // PVPScriptedMatchLessonStage.
  if (isMatchsLesson) static_cast<PVPScriptedMatchLessonStage*>(current)->SurrenderTriggered();
}

// --- common ------------------------------------------------------------------------------------

void PVPMatchLessonStage::Init() {
  // Init can run again while the lesson still waits; the flag keeps it to one subscription, so one
  // match start calls Begin once.
  if (_subscribed) return;
  _s.Bus.Add(*this, &PVPMatchLessonStage::OnGameStarted);
  _subscribed = true;
}

void PVPMatchLessonStage::Unsubscribe() {
  if (_subscribed) _s.Bus.Remove(*this, &PVPMatchLessonStage::OnGameStarted);
  _subscribed = false;
}

void PVPMatchLessonStage::OnGameStarted(level::PVPGameStartedMessagePayload&) {
  // A match at another step is ignored and the subscription stays, so the lesson goes on waiting
  // for its own.
  if (_s.Ftue.CurrentStep() != Step()) return;
  _s.Ftue.SetShowInApps(false);
  if (tutorial::TutorialScreen* overlay = Screen()) {
    // Done ahead of Begin, because the messages built there name highlights on this HUD.
    if (GameHUDSlotsPopupPVP* hud = MatchHud(_s.Popups)) RegisterMatchHudHighlights(*overlay, *hud);
  }
  Begin();
}

void PVPMatchLessonStage::PostFigureDone() {
  core::BlockFieldEvent done;
  // The type names the field block and the flag is false: together they report the field as free
  // again.
  done.IsBlocked = false;
  done.EventType = core::BlockFieldEvent::BlockEventType::FieldBlocked;
  _s.Bus.SendEvent(done);
}

void PVPMatchLessonStage::FreeAtFirstDismissal() {
  // Repeated calls before a message is dismissed leave a single subscription.
  if (_freeingAtDismissal) return;
  _s.Bus.Add(*this, &PVPMatchLessonStage::OnFirstDismissal);
  _freeingAtDismissal = true;
}

void PVPMatchLessonStage::StopFreeingAtDismissal() {
  if (_freeingAtDismissal) _s.Bus.Remove(*this, &PVPMatchLessonStage::OnFirstDismissal);
  _freeingAtDismissal = false;
}

void PVPMatchLessonStage::OnFirstDismissal(core::MentorBubbleHide&) {
  // Unsubscribing first makes this a one-time release. Later dismissals are left to the points and
  // to the handlers tied to them, which may want the rival kept still.
  StopFreeingAtDismissal();
  ClearOverlay();
  SendTimerPaused(_s.Bus, false, false);
}

void PVPMatchLessonStage::Handle(const tutorial::TutorialPointPtr& point,
                                 std::function<void()> handler) {
  // The pair keeps the point alive beside the subscription id, so DetachHandlers can still reach
  // its signal after the stage has dropped its points.
  _handlers.emplace_back(point, WhenCompleted(point, std::move(handler)));
}

void PVPMatchLessonStage::DetachHandlers() {
  for (auto& [point, id] : _handlers) point->OnPointCompleted.Remove(id);
  // With the list emptied, a second call, such as Clear after FinishScript, finds nothing to
  // remove.
  _handlers.clear();
}

void PVPScriptedMatchLessonStage::CompleteStepOnce() {
  // A surrender and the clearing after it both end the lesson; the step moves once, as a second
  // move would skip the next scripted match and its lessons.
  if (_stepCompleted) return;
  // Raised before the call, so that anything the step change sets off finds the step already
  // counted.
  _stepCompleted = true;
  _s.Ftue.CurrentStepComplete();
}

// Handlers go first so that none of them runs after the script's end. The flag then tells a later
// surrender or Clear that the script was played through and the step needs nothing more.
void PVPScriptedMatchLessonStage::FinishScript() {
  DetachHandlers();
  _stageTutorialComplete = true;
  ClearPoints();
  CompleteStepOnce();
}

// The handlers stay until Clear detaches them. In match A a surrender moves the step here while
// _stageTutorialComplete stays false; Clear then calls CompleteStepOnce again and is stopped by
// _stepCompleted.
void PVPScriptedMatchLessonStage::SurrenderTriggered() {
  ClearPoints();
  if (!_stageTutorialComplete) CompleteStepOnce();
}

// --- match A -----------------------------------------------------------------------------------

void PVPMatchATutorialStage::Begin() {
  auto& bus = _s.Bus;
  // The three closing flags make this point stop both the rival and the clock as soon as it is
  // enabled, before any notice arrives. It completes 650 ms after the rival's turn notice and
  // frees nothing itself.
  Append(std::make_shared<NotificationReceivedTutorialPoint>(
      bus, nullptr, NotificationType::RivalTurn, false, 650, true, true, true));
  Append(std::make_shared<tutorial::MatchUnitsTutorialPoint>(
      bus,
      Bubble({Message("pvp_ftue_matchA_1", kLow, kPvpMatchStagesLeft, kPvpMatchStagesBlack,
                      Highlight::HUDContainer1)}),
      3,
      [this] {
        // The field is released, yet the rival and the clock are stopped; OnFirstDismissal starts
        // them again when the player dismisses the message.
        PostFigureDone();
        SendTimerPaused(_s.Bus, true, true);
      },
      true));
  auto score = Append(std::make_shared<PVPInGameTutorialPoint>(
      bus,
      Bubble({Message("pvp_ftue_matchA_2", kLow, kPvpMatchStagesLeft, kPvpMatchStagesBlack,
                      Highlight::HUDContainer1)}),
      _s.Popups, _s.UiUtils, 0));
  score->SetIdentifier(_point2_id);
  // Without a bubble this point says nothing: it waits for the figure of four, and the words on
  // the gauges come from the next point.
  Append(std::make_shared<tutorial::MatchUnitsTutorialPoint>(
      bus, nullptr, 4, [this] { PostFigureDone(); }, true));
  auto gauges = Append(std::make_shared<PVPInGameTutorialPoint>(
      bus,
      Bubble({Message("pvp_ftue_matchA_3", kLow, kPvpMatchStagesLeft, kPvpMatchStagesBlack,
                      Highlight::HUDContainer1)}),
      _s.Popups, _s.UiUtils, 1));
  gauges->SetIdentifier(_point4_id);
  auto yourTurnNotice = Append(std::make_shared<NotificationReceivedTutorialPoint>(
      bus, nullptr, NotificationType::YourTurn, false, 500));
  // The player's first move of the match comes after the mentor's words on it.
  yourTurnNotice->HoldInputUntilDone();
  auto yourTurn = Append(std::make_shared<tutorial::SpeechBubblesTutorialPoint>(
      bus,
      Bubble({Message("pvp_ftue_matchA_4", kLow, kPvpMatchStagesRight, kPvpMatchStagesClear)})));
  yourTurn->SetIdentifier(_point6_id);
  // With enableAutoplay true the point frees the rival and the clock itself, 500 ms after the
  // notice and just before it completes. The handler below sends the same release once the script
  // is closed.
  auto last = Append(std::make_shared<NotificationReceivedTutorialPoint>(
      bus, nullptr, NotificationType::RivalTurn, true, 500));
  last->SetIdentifier(_point7_id);

  const auto free = [this] { SendTimerPaused(_s.Bus, false, false); };
  Handle(score, free);
  Handle(gauges, free);
  // The player plays while the rival stays still.
  Handle(yourTurn, [this] { SendTimerPaused(_s.Bus, true, false); });
  // FinishScript runs before the release, so the step has moved on by the time the match goes on
  // unscripted.
  Handle(last, [this] {
    FinishScript();
    SendTimerPaused(_s.Bus, false, false);
  });
  // Subscribed before Start, so that the dismissal of the very first message cannot be missed.
  FreeAtFirstDismissal();
  Start();
}

void PVPMatchATutorialStage::Clear() {
  Unsubscribe();
  StopFreeingAtDismissal();
  DetachHandlers();
  ClearPoints();
  // A match left half-way still counts as taught. If a surrender has already moved the step, this
  // call changes nothing.
  if (!_stageTutorialComplete) CompleteStepOnce();
}

// --- match B -----------------------------------------------------------------------------------

void PVPMatchBTutorialStage::Init() {
  PVPMatchLessonStage::Init();
  // The rival's turns are counted from the launch on, not from the match's start.
  if (_countingRivalTurns || _rivalTurnCount > _rivalTurnBeforeResumingAutoplay) return;
  // Past the limit the count stays past it, so a later Init does not subscribe again.
  _s.Bus.Add(*this, &PVPMatchBTutorialStage::OnTurnNotification);
  _countingRivalTurns = true;
}

void PVPMatchBTutorialStage::OnTurnNotification(core::PVPTurnNotificationMessageEvent& event) {
  if (event.Type != NotificationType::RivalTurn) return;
  // With the limit at 1, the first rival turn takes the count from 0 to 1. The second finds 1 ==
  // 1, frees the rival and the clock and ends the counting at 2, a value Init reads as finished.
  if (_rivalTurnCount == _rivalTurnBeforeResumingAutoplay) {
    SendTimerPaused(_s.Bus, false, false);
    StopCountingRivalTurns();
    ++_rivalTurnCount;
    return;
  }
  ++_rivalTurnCount;
}

void PVPMatchBTutorialStage::StopCountingRivalTurns() {
  if (_countingRivalTurns) _s.Bus.Remove(*this, &PVPMatchBTutorialStage::OnTurnNotification);
  _countingRivalTurns = false;
}

// Looked up afresh at each use rather than stored, since the HUD may be gone by the time the
// lesson is cleared.
engine::Node* PVPMatchBTutorialStage::PlayerMovesContainer() const {
  GameHUDSlotsPopupPVP* hud = MatchHud(_s.Popups);
  return hud ? &hud->PlayerMovesContainer() : nullptr;
}

void PVPMatchBTutorialStage::OnMessageShown(const std::string&) {
  // Counting starts when the player's turn notice completes, so the earlier words on the rival's
  // booster are not included. The call that makes the count 2 lifts the moves.
  if (++_bubbleCount != _targetBubbleCount) return;
  // The second booster message points its paw at the player's booster: the moves go above
  // the dimming with it.
  if (engine::Node* moves = PlayerMovesContainer(); moves && _s.UiUtils) {
    _s.UiUtils->OverrideSort(*moves, kAboveOverlaySortOrder, false);
    // Remembered so that the sort order is taken back only if it was really overridden.
    _raisedMoves = true;
  }
  // The counting ends even if there was no HUD to lift; the lift is not tried again.
  StopCountingMessages();
}

void PVPMatchBTutorialStage::StopCountingMessages() {
  if (_countingMessages) {
    // The hook is a static member of the controller and outlives this match, so the subscription
    // must be taken off by hand.
    tutorial::TutorialController::OnNextMessageShown.Remove(
        *this, &PVPMatchBTutorialStage::OnMessageShown);
  }
  _countingMessages = false;
}

void PVPMatchBTutorialStage::Begin() {
  auto& bus = _s.Bus;
  Append(std::make_shared<tutorial::MatchUnitsTutorialPoint>(
      bus, nullptr, 3, [this] { PostFigureDone(); }, true));
  // The rival's booster is lit during this message. It is the first one of the match, so its
  // dismissal is the one that frees the rival and the clock.
  Append(std::make_shared<tutorial::MatchUnitsTutorialPoint>(
      bus,
      Bubble({Message("pvp_ftue_matchB_1", kLow, kPvpMatchStagesLeft, kPvpMatchStagesBlack,
                      Highlight::PVPBotBooster)}),
      3, [this] { PostFigureDone(); }, false));
  auto yourTurn = Append(std::make_shared<NotificationReceivedTutorialPoint>(
      bus, nullptr, NotificationType::YourTurn, false, 500));
  yourTurn->SetIdentifier(_point2_id);
  // The gauge is filled and explained before the turn's first move.
  yourTurn->HoldInputUntilDone();
  // Two messages share this point, and it completes on the booster press, not on their dismissal.
  Append(std::make_shared<PVPBoosterClickTutorialPoint>(
      bus,
      Bubble({Message("pvp_ftue_matchB_2", kLow, kPvpMatchStagesRight, kPvpMatchStagesClear),
              Message("pvp_ftue_matchB_3", kLow, kPvpMatchStagesRight, kPvpMatchStagesBlack,
                      Highlight::PVPPlayerBooster, true, true)}),
      [this] {
        // This runs before the point completes, so the moves are back under the overlay before the
        // next point begins. The rival is then held still while the player's clock runs.
        if (engine::Node* moves = PlayerMovesContainer(); moves && _raisedMoves && _s.UiUtils) {
          _s.UiUtils->RemoveOverrideSort(*moves);
        }
        _raisedMoves = false;
        HideAndClearOverlay();
        SendTimerPaused(_s.Bus, true, false);
      }));
  auto last = Append(std::make_shared<NotificationReceivedTutorialPoint>(
      bus, nullptr, NotificationType::RivalTurn, false, 500));
  last->SetIdentifier(_point4_id);

  Handle(yourTurn, [this] {
    // The count begins here and not in Begin, so that just the messages shown from the player's
    // turn on are included.
    if (!_countingMessages) {
      tutorial::TutorialController::OnNextMessageShown.Add(*this,
                                                           &PVPMatchBTutorialStage::OnMessageShown);
      _countingMessages = true;
    }
    // The player's booster is ready to be used.
    level::PVPLevelModel* level = _s.CurrentLevel ? _s.CurrentLevel() : nullptr;
    // With no level or no gauge the filling is skipped and the lesson still goes on to its
    // messages.
    if (level && level->GetCurrentPlayerModel().BoosterGaugeModel) {
      PVPUpdateGaugeDataEvent fill;
      fill.GaugeModel = level->GetCurrentPlayerModel().BoosterGaugeModel;
      // The amount is the gauge's own maximum: a gauge that holds 20 points is sent 20, enough to
      // fill it even from empty.
      fill.Amount = fill.GaugeModel->MaxPts();
      _s.Bus.SendEvent(fill);
    }
    ClearOverlay();
    SendTimerPaused(_s.Bus, false, false);
  });
  Handle(last, [this] {
    FinishScript();
    ClearOverlay();
    SendTimerPaused(_s.Bus, false, false);
  });
  FreeAtFirstDismissal();
  Start();
}

// Unlike match A's Clear, this one leaves the step alone; in match B it moves through FinishScript
// or SurrenderTriggered.
void PVPMatchBTutorialStage::Clear() {
  Unsubscribe();
  StopFreeingAtDismissal();
  StopCountingRivalTurns();
  StopCountingMessages();
  DetachHandlers();
  ClearPoints();
  // The lesson can be cleared while the second message is up and the press has not come, so the
  // moves are lowered here too. The flag drops even when the HUD is gone.
  if (engine::Node* moves = PlayerMovesContainer(); moves && _raisedMoves && _s.UiUtils) {
    _s.UiUtils->RemoveOverrideSort(*moves);
  }
  _raisedMoves = false;
}

// --- match C -----------------------------------------------------------------------------------

void PVPMatchCTutorialStage::Begin() {
  // A match lost or left before: its points and handlers go, and the engine, which forgot this
  // lesson when it cleared it, takes it again so that the new points move it on.
  if (_attempted) {
    DropAttempt();
    RegisterAgain();
  }
  // Stays set for good: each later Begin first drops what the previous match left, then registers
  // the lesson again.
  _attempted = true;
  auto& bus = _s.Bus;
  auto yourTurn = Append(std::make_shared<NotificationReceivedTutorialPoint>(
      bus, nullptr, NotificationType::YourTurn, false, 800));
  // The clock is explained before the turn's first move.
  yourTurn->HoldInputUntilDone();
  auto timer = Append(std::make_shared<tutorial::SpeechBubblesTutorialPoint>(
      bus, Bubble({Message("pvp_ftue_matchC_1", kLow, kPvpMatchStagesRight, kPvpMatchStagesBlack,
                           Highlight::PVPTimerBar)})));
  // No delay is asked for, so the rival is freed as soon as its turn is announced.
  auto rivalsTurn = Append(std::make_shared<NotificationReceivedTutorialPoint>(
      bus, nullptr, NotificationType::RivalTurn, false, 0));
  auto won = Append(std::make_shared<PVPMatchEndTutorialPoint>(bus, nullptr));

  // Each handler goes once it has run.
  const auto once = [this](const tutorial::TutorialPointPtr& point, std::function<void()> run) {
    // The entry goes in with id 0 and receives its real id once WhenCompleted returns it.
    auto& entry = _handlers.emplace_back(point, 0);
    entry.second = WhenCompleted(point, [this, point, run] {
      // The entry is searched by point because positions shift as other handlers erase theirs.
      const auto found = std::find_if(_handlers.begin(), _handlers.end(),
                                      [&](const auto& each) { return each.first == point; });
      if (found != _handlers.end()) {
        // The id lives in the entry, so the handler is detached before the entry is erased.
        Detach(found->first, found->second);
        _handlers.erase(found);
      }
      run();
    });
  };
  // Once the clock has been explained it runs for the player, while the rival is held until its
  // turn notice.
  once(timer, [this] {
    ClearOverlay();
    SendTimerPaused(_s.Bus, true, false);
  });
  once(rivalsTurn, [this] { SendTimerPaused(_s.Bus, false, false); });
  once(won, [this] {
    // Set before the step moves, so that a Clear which follows takes the winning branch and does
    // not keep the lesson for another match.
    _won = true;
    ClearPoints();
    _s.Ftue.CurrentStepComplete();
    _s.Ftue.ResetPVPConstants();
  });
  Start();
}

void PVPMatchCTutorialStage::DropAttempt() {
  DetachHandlers();
  for (const tutorial::TutorialPointPtr& point : Points()) {
    // A point stopped half-way may still listen on the bus or hold the player's input; CleanUp
    // releases both. It has to come before ClearPoints, while the points can still be reached
    // through the stage.
    if (auto* pvpPoint = dynamic_cast<PVPTutorialPoint*>(point.get())) pvpPoint->CleanUp();
  }
  ClearPoints();
}

void PVPMatchCTutorialStage::RegisterAgain() {
  tutorial::TutorialController* tutorials = _s.Tutorials;
  if (!tutorials) return;
  // Compared by address and not by id: if this very object is still registered its handlers are in
  // place, and adding them again would double them.
  const auto& registered = tutorials->RegisteredStages();
  if (std::any_of(
          registered.begin(), registered.end(),
          [this](const tutorial::TutorialStagePtr& stage) { return stage.get() == this; })) {
    return;
  }
  // The engine's handlers from the first registration go first, or every message would show
  // twice.
  OnShownBubble.Remove(*tutorials, &tutorial::TutorialController::ShowMentorBubble);
  OnPointCompleted.Remove(*tutorials, &tutorial::TutorialController::PointCompleted);
  OnCompleted.Remove(*tutorials, &tutorial::TutorialController::StageCompleted);
  tutorials->ResetTutorialStage(Id());
}

void PVPMatchCTutorialStage::Clear() {
  // After a win the lesson stops listening for match starts. The points were already cleared by
  // the winning handler.
  if (_won) {
    Unsubscribe();
    DetachHandlers();
    return;
  }
  // Lost or left: the step stays, and the next match at it is match C again.
  DropAttempt();
}

// --- the first real match ----------------------------------------------------------------------

void PVPOpponentMatchTutorialStage::Begin() {
  _begun = true;
  // No handler is tied to this point and it completes on a win alone. The step is moved by Clear,
  // which covers a loss as well.
  Append(std::make_shared<PVPMatchEndTutorialPoint>(_s.Bus, nullptr));
  Start();
}

void PVPOpponentMatchTutorialStage::Clear() {
  Unsubscribe();
  // After a loss the point is still waiting for a win, so its subscription is removed here.
  for (const tutorial::TutorialPointPtr& point : Points()) {
    if (auto* pvpPoint = dynamic_cast<PVPTutorialPoint*>(point.get())) pvpPoint->CleanUp();
  }
  ClearPoints();
  // Whatever the end of the match, the medal lesson comes next.
  if (_begun && _s.Ftue.CurrentStep() == player_data::PVPFtueStep::PVPOpponentMatch) {
    // _begun keeps a Clear before any match from skipping the step, and the step test keeps a
    // second move from skipping the medal lesson.
    _s.Ftue.CurrentStepComplete();
  }
  _begun = false;
}

}  // namespace pvp
