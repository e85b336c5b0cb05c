/*
 * Runs the PVP lessons that play outside a match: the intro on the map and four lessons on the
 * selection screen. Each stage subscribes in Init, waits for its popup or screen event, checks
 * that the sequence stands at its own step, then appends its points and starts. When the last
 * point is done, the stage asks the manager for the next step. The selection screen lessons share
 * this flow and differ in BuildPoints and in the hooks run before and after the step changes;
 * Clear undoes the subscription and any block on Play.
 */
#include "pvp/ftue/pvp_lobby_stages.h"

#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "player_data/save/user_model.h"
#include "pvp/ftue/pvp_ftue_highlights.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/ftue/pvp_tutorial_points.h"
#include "pvp/lobby/pvp_captain.h"
#include "pvp/lobby/pvp_screen.h"
#include "rewards/score_bonus_progress.h"
#include "tutorial/stages/mentor_lines.h"
#include "tutorial/tutorial_screen.h"

namespace pvp {
namespace {

using tutorial::Bubble;
using tutorial::MentorSpeekerState;
using tutorial::TutorialBackgroundMode;
using tutorial::VerticalMentorState;
using Highlight = core::TutorialHighlightType;

constexpr auto kTop = VerticalMentorState::Top;
constexpr auto kPvpLobbyStagesRight = MentorSpeekerState::GeneralTopRight;
constexpr auto kPvpLobbyStagesLeft = MentorSpeekerState::GeneralTopLeft;
constexpr auto kBlack = TutorialBackgroundMode::Black;
constexpr auto kClear = TutorialBackgroundMode::None;

}  // namespace

// --- the intro on the map ----------------------------------------------------------------------

void PVPIntroTutorialStage::Init() {
  if (_subscribed || !_s.ScoreBonus) return;
  _s.ScoreBonus->OnHidePopup.Add(*this, &PVPIntroTutorialStage::OnScoreProgressHidden);
  _subscribed = true;
}

void PVPIntroTutorialStage::Clear() {
  // The flag is set only after a subscription to ScoreBonus, so it also proves the pointer is not
  // null.
  if (_subscribed)
    _s.ScoreBonus->OnHidePopup.Remove(*this, &PVPIntroTutorialStage::OnScoreProgressHidden);
  _subscribed = false;
  _running = false;
}

// Runs each time the score popup closes, so it must return quietly while PVP is disabled or the
// sequence is at another step.
void PVPIntroTutorialStage::OnScoreProgressHidden() {
  if (!_s.Features || !_s.Features->IsPVPEnabled()) return;
  if (_s.Ftue.CurrentStep() != player_data::PVPFtueStep::PVPIntroStage) return;
  // The score popup closed again while the mentor already points at the tab.
  if (_running) return;
  _running = true;
  // Nothing in these stages turns the offers on again; the manager does so when the sequence
  // completes or is skipped.
  _s.Ftue.SetShowInApps(false);
  auto bubble =
      Bubble({Message("pvp_intro_general_1", kTop, kPvpLobbyStagesRight, kBlack, Highlight::PVPTab),
              Message("pvp_intro_general_2", kTop, kPvpLobbyStagesRight, kBlack, Highlight::PVPTab,
                      true, true)});
  // The step moves before the tab opens, so the tab launches match A at once; the points go
  // before the point completes, so the stage never ends and is never stored as passed.
  Append(std::make_shared<PVPTabClickTutorialPoint>(_s.Bus, bubble, [this] {
    _running = false;
    _s.Ftue.CurrentStepComplete();
    ClearPoints();
    HideAndClearOverlay();
  }));
  Start();
}

// --- the lessons on the selection screen -------------------------------------------------------

PVPScreen* PVPScreenLessonStage::SelectionScreen() const {
  return _s.Popups.GetPopupByType<PVPScreen>(core::PopupType::PVP_SelectionScreen);
}

// Does nothing while the selection screen does not exist, and leaves _subscribed false so that a
// later Init can still succeed.
void PVPScreenLessonStage::Init() {
  PVPScreen* screen = SelectionScreen();
  if (_subscribed || !screen) return;
  // The handler is a lambda, which cannot be named again for removal, so the returned handle is
  // kept for Clear.
  _shownSubscription = screen->OnShown.Add(*this, [this] { OnScreenShown(); });
  _subscribed = true;
}

void PVPScreenLessonStage::Clear() {
  if (_subscribed) {
    // The screen is looked up afresh because it may no longer exist by the time the stage is
    // cleared.
    if (PVPScreen* screen = SelectionScreen()) screen->OnShown.Remove(_shownSubscription);
  }
  _subscribed = false;
  _shownSubscription = 0;
  _running = false;
  if (_lastPoint) {
    // Cleared before its end (the player left the screen): Play works again.
    Detach(_lastPoint, _lastPointHandler);
    _s.Ftue.BlockPlay(false);
  }
  _lastPoint.reset();
}

void PVPScreenLessonStage::OnScreenShown() {
  PVPScreen* screen = SelectionScreen();
  // Shown again while the lesson runs (back from a popup over it): the lesson goes on.
  if (!screen || _running || _s.Ftue.CurrentStep() != Step()) return;
  // Play is blocked before the points are built, so every way out from here has to release it: the
  // failed build below, the completion handler, or Clear.
  _s.Ftue.BlockPlay(true);
  // The returned point is the one whose completion ends the lesson, so BuildPoints must return the
  // last point it appends.
  _lastPoint = BuildPoints(*screen);
  if (!_lastPoint) {
    _s.Ftue.BlockPlay(false);
    return;
  }
  _s.Ftue.SetShowInApps(false);
  _running = true;
  // Play is released only after the step has moved. At PVPScreenStage, for example, a match
  // started before CurrentStepComplete would run at a step with no scripted match, while
  // afterwards the step is PVPMatchB. Finish comes last, so it works on the screen with the new
  // step in place, and it is left out when the screen has gone.
  _lastPointHandler = WhenCompleted(_lastPoint, [this] {
    _running = false;
    Detach(_lastPoint, _lastPointHandler);
    ClearPoints();
    BeforeStepComplete();
    _s.Ftue.CurrentStepComplete();
    _s.Ftue.BlockPlay(false);
    if (PVPScreen* shown = SelectionScreen()) Finish(*shown);
  });
  Start();
}

// Chains three points: the captain icon, the captain popup and the booster intro, whose completion
// ends the lesson. The first two need the captain popup, so without it the method returns null
// before appending anything, and OnScreenShown gives up and frees Play.
tutorial::TutorialPointPtr PVPScreenTutorialStage::BuildPoints(PVPScreen& screen) {
  auto* captains = _s.Popups.GetPopupByType<PVPCaptainPopup>(core::PopupType::PVP_Captain);
  if (!captains) return nullptr;
  // The first refresh shows the sequence's first list: every slot locked.
  screen.ForceUpdateState();
  if (tutorial::TutorialScreen* overlay = Screen()) {
    RegisterSelectionScreenHighlights(*overlay, screen, captains);
  }
  Append(std::make_shared<PVPCaptainIconTutorialPoint>(
      _s.Bus,
      Bubble({Message("pvp_captain_intro_1", kTop, kPvpLobbyStagesLeft, kBlack),
              Message("pvp_captain_intro_2", kTop, kPvpLobbyStagesLeft, kBlack,
                      Highlight::PVPScreenSwapBtn, true, true)}),
      screen, _s.Ftue, captains, _s.UiUtils, true, Screen()));
  Append(std::make_shared<PVPCaptainPopupTutorialPoint>(
      _s.Bus,
      Bubble({Message("pvp_captain_intro_3", kTop, kPvpLobbyStagesRight, kBlack,
                      Highlight::PVPCaptainPopupEquipBtn, true, true)}),
      captains, _s.UiUtils));
  return Append(std::make_shared<PVPBoosterIntroTutorialPoint>(
      _s.Bus,
      Bubble({Message("pvp_booster_intro_1", kTop, kPvpLobbyStagesRight, kBlack),
              Message("pvp_booster_intro_2", kTop, kPvpLobbyStagesRight, kBlack,
                      Highlight::PVPFirstBoosterMatch, false, true)}),
      screen, _s.Ftue, false, FTUEPVPScreenBoosterHighlight::BoosterA));
}

tutorial::TutorialPointPtr PVPBasicBoosterTutorialStage::BuildPoints(PVPScreen& screen) {
  // The current step is PVPBasicBooster here, for which the manager hands out the list with all
  // three slots unlocked, so a refresh that asks for the list replaces the locked slots before the
  // mentor speaks.
  screen.ForceUpdateState();
  return Append(std::make_shared<PVPBasicBoosterTutorialPoint>(
      _s.Bus,
      Bubble({Message("pvp_basic_booster_1", kTop, kPvpLobbyStagesRight, kBlack),
              Message("pvp_basic_booster_2", kTop, kPvpLobbyStagesRight, kClear)}),
      screen, _s.UiUtils, 0));
}

// Registers no highlight items, since neither message names one; the point is given the booster
// holder node directly.
tutorial::TutorialPointPtr PVPAwardBoosterTutorialStage::BuildPoints(PVPScreen& screen) {
  return Append(std::make_shared<HighlightSceneObjectTutorialPoint>(
      _s.Bus,
      Bubble({Message("pvp_award_booster_1", kTop, kPvpLobbyStagesRight, kBlack),
              Message("pvp_award_booster_2", kTop, kPvpLobbyStagesRight, kClear)}),
      &screen.GetBasicBoosterHolder(), _s.UiUtils));
}

tutorial::TutorialPointPtr PVPMedalsIntroTutorialStage::BuildPoints(PVPScreen& screen) {
  // Without an overlay the registration is skipped but the lesson still gets its point. A missing
  // captain popup is accepted too, because the registration then just leaves out the equip button.
  if (tutorial::TutorialScreen* overlay = Screen()) {
    RegisterSelectionScreenHighlights(
        *overlay, screen, _s.Popups.GetPopupByType<PVPCaptainPopup>(core::PopupType::PVP_Captain));
  }
  return Append(std::make_shared<tutorial::SpeechBubblesTutorialPoint>(
      _s.Bus, Bubble({Message("pvp_medals_intro", kTop, kPvpLobbyStagesRight, kBlack,
                              Highlight::PVPScreenMedals)})));
}

// The flag is stored while the step is still PVPMedalsIntro, so it is already set when the
// sequence moves on to Complete.
void PVPMedalsIntroTutorialStage::BeforeStepComplete() { _s.Ftue.SetFirstPVPMatchComplete(true); }

void PVPMedalsIntroTutorialStage::Finish(PVPScreen& screen) {
  screen.UpdateMedalsContainerLayout();
}

}  // namespace pvp
