/*
 * Builds the battle lessons of the early levels as queues of points: `BuildPoints` adds matches,
 * speeches and booster steps, and the callback given with a match closes the mentor when that
 * match is made. Stages that take the settings button away in `OnArmed` or `OnTriggered` have to
 * hand it back later, either through the set passed to the closing call of their last match or in
 * `AfterEnd`. The thief's stage runs on events instead: it arms when its level starts, speaks at
 * the first appearance of the thief and disarms if the level is left before that.
 */
#include "tutorial/stages/battle_stages.h"

#include "core/popups/popup_manager.h"
#include "engine/localization.h"
#include "level/elements/color_type.h"
#include "level_ui/game_hud_popup.h"
#include "level_ui/pause_popup.h"
#include "tutorial/battle_points.h"
#include "tutorial/tutorial_points.h"
#include "tutorial/tutorial_screen.h"

namespace tutorial {
namespace {

using H = TutorialHighlightType;
using B = TutorialBackgroundMode;
using A = TutorialSpecialAction;
using V = VerticalMentorState;

// Callbacks that pass `{}` instead name no button, which keeps settings off between two matches of
// one lesson.
constexpr HudButtons kSettings{.Settings = true};

}  // namespace

// --- the first level ----------------------------------------------------------------------------

void ZeroLevelTutorialStage::OnArmed() {
  _tutorialScreen = _popupManager.GetPopupByType<TutorialScreen>(core::PopupType::Tutorial);
  // Kept for `OnTriggered`, which reads this pointer and so depends on arming having come first.
  _gameHudPopup = LevelHud(_popupManager);
  _pausePopup = _popupManager.GetPopupByType<level_ui::PausePopup>(core::PopupType::Pause);
  // Making the match does not undo this; only `OnMapEntered` does.
  if (_pausePopup) _pausePopup->EnableGoToMapButton(false);
  // If the stage is armed again before the map was shown, the flag keeps the listener from being
  // added twice.
  if (!_waitingForMap) {
    _eventAggregator.Add(*this, &ZeroLevelTutorialStage::OnMapEntered);
    _waitingForMap = true;
  }
}

void ZeroLevelTutorialStage::BuildPoints() {
  // Both bubbles belong to one point. The second hides its OK button, so the swap itself carries
  // the lesson on.
  AddMatch(3,
           {Say("aptutorialLevel0_1"), Say("aptutorialLevel0_2", {.HighlightType = H::BlockField,
                                                                  .VerticalMentorState = V::Top,
                                                                  .HideOkButton = true})},
           [this] { OnMatchCompleted(); });
}

void ZeroLevelTutorialStage::OnTriggered() {
  if (_gameHudPopup) _gameHudPopup->SetSettingsButtonInteractable(false);
}

// Counterpart of `OnTriggered`: the button switched off there is named here.
void ZeroLevelTutorialStage::OnMatchCompleted() { CloseMentor(_popupManager, kSettings); }

void ZeroLevelTutorialStage::OnMapEntered(core::MapShownEvent&) {
  // Works once per arming: the listener removes itself and lowers the flag, so that a later
  // `OnArmed` can subscribe again.
  _eventAggregator.Remove(*this, &ZeroLevelTutorialStage::OnMapEntered);
  _waitingForMap = false;
  // Looked up anew, so this does not rest on the pointer stored at arming still being good when
  // the map comes up.
  if (auto* pause = _popupManager.GetPopupByType<level_ui::PausePopup>(core::PopupType::Pause)) {
    pause->EnableGoToMapButton(true);
  }
}

// --- the thief ----------------------------------------------------------------------------------

void ThiefTutorialStage::Init() {
  // These two listeners last from `Init` to `Clear`; the one for the thief lasts only from a level
  // start to the next `Disarm`.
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
  // A level restarted before the thief came would otherwise keep its old listener and gain a
  // second one.
  Disarm();
  // In this stage the flag means "armed, and the thief has not been shown yet". `ThiefDisplayed`
  // lowers it, and `LevelLeft` reads it.
  IsInitPoint = true;
  // Darkens the board, and starts the stages of this level that wait for the board.
  SendFieldBlocked();
  _eventAggregator.Add(*this, &ThiefTutorialStage::ThiefDisplayed);
  _listeningToThief = true;
}

void ThiefTutorialStage::ThiefDisplayed(core::ThiefDisplayedEvent&) {
  // Once: a thief shown again while the speech runs must not append a second one.
  if (!IsInitPoint) return;
  IsInitPoint = false;
  SendFieldBlocked();
  // The point is made only now, not at level start, and is queued before `Start` so that there is
  // something to run.
  _tutorialPoint = std::make_shared<SpeechBubblesTutorialPoint>(
      _eventAggregator, Bubble({Say("aptutorialLevel0_thief_1",
                                    {.HighlightType = H::BlockField,
                                     .VerticalMentorState = V::BottomClear,
                                     .MentorSpeekerState = MentorSpeekerState::ThiefLeft})}));
  InitTutorialPoint(_tutorialPoint);
  Start();
}

void ThiefTutorialStage::LevelLeft(core::ExitGameModeEvent&) {
  // Once the speech has begun the flag is down and leaving changes nothing here; the next start of
  // this level or `Clear` tidies up.
  if (IsInitPoint) Disarm();
}

// Can be called in any state and repeatedly: the listener is removed only if `_listeningToThief`
// says it was added.
void ThiefTutorialStage::Disarm() {
  IsInitPoint = false;
  ClearPoints();
  _tutorialPoint.reset();
  if (_listeningToThief) _eventAggregator.Remove(*this, &ThiefTutorialStage::ThiefDisplayed);
  _listeningToThief = false;
}

// Undoes the arming first, then the subscriptions made in `Init`.
void ThiefTutorialStage::Clear() {
  Disarm();
  _eventAggregator.Remove(*this, &ThiefTutorialStage::StartedGame);
  _eventAggregator.Remove(*this, &ThiefTutorialStage::LevelLeft);
}

// --- chapter 0 ----------------------------------------------------------------------------------

void Match4TutorialStage::BuildPoints() {
  AddMatch(4, {Say("aptutorialLevel1_1", {.VerticalMentorState = V::Top, .HideOkButton = true})},
           [this] { CloseMentor(_popupManager, kSettings); });
}

void Match4TutorialStage::OnTriggered() { SetHudButtons(_popupManager, kSettings, false); }

void ComboTutorialStage::OnArmed() { SetHudButtons(_popupManager, kSettings, false); }

// The order of the calls is the order of the lesson. After the figure of five the mentor closes
// with `{}` and settings stay off; after the figure of six `kSettings` brings them back.
void ComboTutorialStage::BuildPoints() {
  AddMatch(5, {Say("aptutorialLevel2_1", {.VerticalMentorState = V::Top, .HideOkButton = true})},
           [this] { CloseMentor(_popupManager, {}); });
  AddMatch(6, {Say("aptutorialLevel2_2", {.VerticalMentorState = V::Top, .HideOkButton = true})},
           [this] { CloseMentor(_popupManager, kSettings); });
}

void TrapsTutorialStage::BuildPoints() {
  // No HUD button is taken away for this speech, so there is none to give back.
  AddSpeech({Say("aptutorialLevel3_1", {.VerticalMentorState = V::Top})});
}

level::ColorType GreenUnitTutorialStage::UnitType() const { return level::ColorType::Color3; }

void GreenUnitTutorialStage::OnArmed() { SetHudButtons(_popupManager, kSettings, false); }

void GreenUnitTutorialStage::BuildPoints() {
  AddMatch(3, {Say("aptutorialLevel4_1", {.VerticalMentorState = V::Top, .HideOkButton = true})},
           [this] { CloseMentor(_popupManager, kSettings); });
}

// Wordless: the bubble exists to carry the unlock action, for the unit named by `UnitType`.
MentorBubblePtr GreenUnitTutorialStage::FinalBubble() const {
  return Bubble({Silent({.SpecialAction = A::UnlockUnit})});
}

void MiniBossTutorialStage::BuildPoints() { AddSpeech({Say("aptutorialLevel5_1")}); }

void ColorBombTutorialStage::OnArmed() { SetHudButtons(_popupManager, kSettings, false); }

// Four steps in order: two figures of five, the choice of the bomb, its use. No callback here
// names the settings button, so it stays off through the whole lesson until `AfterEnd`.
void ColorBombTutorialStage::BuildPoints() {
  // Both lines about the bomb are spoken from the right: on the left he would stand over it.
  AddMatch(5,
           {Say("aptutorialLevel6_1", {.VerticalMentorState = V::Top,
                                       .MentorSpeekerState = MentorSpeekerState::MentorRight,
                                       .HideOkButton = true})},
           [this] { CloseMentor(_popupManager, {}); });
  // The second figure of five is asked for without a word: the bomb's gauge says the rest.
  AddMatch(5, {Silent({.HideOkButton = true})}, [this] { CloseMentor(_popupManager, {}); });
  // The null callback means the mentor is not closed between choosing the bomb and using it.
  InitTutorialPoint(std::make_shared<BoosterSelectionTutorialPoint>(
      _eventAggregator,
      Bubble({Say("aptutorialLevel6_2", {.BackgroundMode = B::Black,
                                         .HighlightType = H::ColorBombClick,
                                         .VerticalMentorState = V::Top,
                                         .MentorSpeekerState = MentorSpeekerState::MentorRight,
                                         .IsPawPointer = true,
                                         .HideOkButton = true})}),
      level::BoosterType::ColorBomb, nullptr));
  InitTutorialPoint(std::make_shared<BoosterUseTutorialPoint>(
      _eventAggregator,
      Bubble({Silent({.HighlightType = H::FieldPointer,
                      .VerticalMentorState = V::Top,
                      .HideOkButton = true})}),
      level::BoosterType::ColorBomb, std::nullopt, 0, [this] { CloseMentor(_popupManager, {}); }));
}

// The only place in this stage that gives back what `OnArmed` took.
void ColorBombTutorialStage::AfterEnd() { SetHudButtons(_popupManager, kSettings, true); }

level::ColorType YellowUnitTutorialStage::UnitType() const { return level::ColorType::Color5; }

MentorBubblePtr YellowUnitTutorialStage::FinalBubble() const {
  return Bubble({Silent({.SpecialAction = A::UnlockUnit, .WillBeSkipped = true})});
}

void Match7TutorialStage::OnArmed() { SetHudButtons(_popupManager, kSettings, false); }

// Two separate points of seven: the first closes with `{}`, so only the second returns the
// settings button.
void Match7TutorialStage::BuildPoints() {
  AddMatch(7, {Say("aptutorialLevel10_1", {.VerticalMentorState = V::Top, .HideOkButton = true})},
           [this] { CloseMentor(_popupManager, {}); });
  AddMatch(7, {Say("aptutorialLevel10_2", {.HideOkButton = true})},
           [this] { CloseMentor(_popupManager, kSettings); });
}

void BossTutorialStage::BuildPoints() {
  // One speech with two bubbles, in the order of the goals they light.
  AddSpeech({Say("aptutorialLevelBoss1_1",
                 {.BackgroundMode = B::Black, .HighlightType = H::MissionFirstGoal}),
             Say("aptutorialLevelBoss1_2",
                 {.BackgroundMode = B::Black, .HighlightType = H::MissionSecondGoal})});
}

}  // namespace tutorial
