/*
 * Fills the lesson stages of the later levels with their points, in the order the player goes
 * through them: usually one match of an exact number of units, sometimes a speech after it, and
 * for a few stages a speech alone. BuildPoints runs while a stage arms, so the points exist before
 * its trigger comes. The power tiles stage waits for the level's ready event instead of the board
 * and so keeps a listener of its own, which has to go on start, on disarm and on clear.
 */
#include "tutorial/stages/battle_stages_later.h"

#include "battle/loop/battle_events.h"
#include "core/popups/popup_manager.h"
#include "tutorial/tutorial_screen.h"

namespace tutorial {
namespace {

using H = TutorialHighlightType;
using V = VerticalMentorState;

const MentorMessage kBlockFieldTop{.HighlightType = H::BlockField, .VerticalMentorState = V::Top};
constexpr HudButtons kSettingsAndHint{.Settings = true, .Hint = true};

}  // namespace

void PrisonersTutorialStage::BuildPoints() {
  // A single point: both messages belong to one match of exactly 3 units. Say takes the look by
  // value, so it puts the text into a copy and the shared kBlockFieldTop stays unchanged.
  AddMatch(3, {Say("aptutorialLevel36_1"), Say("aptutorialLevel36_2", kBlockFieldTop)});
}

void BarrierTutorialStage::BuildPoints() {
  AddMatch(4, {Say("aptutorialLevel43_1"), Say("aptutorialLevel43_2", kBlockFieldTop)});
  // Added second, so it plays only after the match of 4; the order of these calls is the order of
  // the lesson.
  AddSpeech({Say("aptutorialLevel43_3")});
}

void ShielderTutorialStage::BuildPoints() {
  AddMatch(4, {Say("aptutorialLevel50_1"), Say("aptutorialLevel50_2", kBlockFieldTop),
               Say("aptutorialLevel50_3", {.HighlightType = H::BlockField}),
               Say("aptutorialLevel50_4", {.HighlightType = H::BlockField})});
}

void ColorBoxesTutorialStage::BuildPoints() {
  AddMatch(3, {Say("aptutorialLevel66_1"), Say("aptutorialLevel66_2", kBlockFieldTop)});
}

void PortalTutorialStage::BuildPoints() {
  AddMatch(4, {Say("aptutorialLevel74_1", {.VerticalMentorState = V::Top}),
               Say("aptutorialLevel74_2", kBlockFieldTop)});
  AddSpeech({Say("aptutorialLevel74_3")});
}

void RamTutorialStage::BuildPoints() {
  AddMatch(4, {Say("aptutorialLevel82_1"), Say("aptutorialLevel82_2", kBlockFieldTop)});
  AddSpeech({Say("aptutorialLevel82_3")});
}

void LogsTutorialStage::BuildPoints() {
  AddMatch(5, {Say("aptutorialLevel90_1", {.VerticalMentorState = V::Top}),
               Say("aptutorialLevel90_2", kBlockFieldTop)});
  AddSpeech({Say("aptutorialLevel90_3")});
}

void AdditionalMovesTutorialStage::BuildPoints() {
  AddMatch(5, {Say("aptutorialLevel101_1", {.VerticalMentorState = V::Top}),
               Say("aptutorialLevel101_2", kBlockFieldTop)});
  AddSpeech({Say("aptutorialLevel101_3", {.HighlightType = H::AddedMoves})});
}

void BodySnatcherTutorialStage::BuildPoints() {
  AddMatch(6, {Say("aptutorialLevel126_1"), Say("aptutorialLevel126_2", kBlockFieldTop)});
  AddSpeech({Say("aptutorialLevel126_3", {.VerticalMentorState = V::Top})});
}

void BabyCatadragonTutorialStage::BuildPoints() {
  // There is no figure to make here: reading both messages completes the stage's only point.
  AddSpeech(
      {Say("aptutorialLevel601_1"), Say("aptutorialLevel601_2", {.HighlightType = H::BlockField})});
}

void SiegeMasterTutorialStage::BuildPoints() {
  AddSpeech(
      {Say("aptutorialLevel651_1"), Say("aptutorialLevel651_2", {.HighlightType = H::BlockField})});
}

void VineTutorialStage::BuildPoints() {
  AddMatch(3, {Say("aptutorialLevel151_1"), Say("aptutorialLevel151_2", kBlockFieldTop)});
}

void HealerTutorialStage::BuildPoints() {
  AddMatch(4, {Say("aptutorialLevel201_1"), Say("aptutorialLevel201_2", kBlockFieldTop)});
}

void MountainsTutorialStage::BuildPoints() {
  AddMatch(3, {Say("aptutorialLevel251_1", {.VerticalMentorState = V::Top}),
               Say("aptutorialLevel251_2", kBlockFieldTop),
               Say("aptutorialLevel251_3", kBlockFieldTop)});
}

// --- power tiles --------------------------------------------------------------------------------

void PowerTilesTutorialStage::OnArmed() {
  // Dropping any earlier registration first keeps StartTutorial registered once, however often the
  // level is started.
  StopWaitingForLevel();
  _eventAggregator.Add(*this, &PowerTilesTutorialStage::StartTutorial);
  _waitingForLevel = true;
}

void PowerTilesTutorialStage::BuildPoints() {
  // The message has no OK button, so the match itself moves the lesson on. Its callback closes the
  // mentor and gives back the settings alone; the hint stays off until Clear.
  AddMatch(5, {Say("aptutorialLevel301_1", {.VerticalMentorState = V::Top, .HideOkButton = true})},
           [this] { CloseMentor(_popupManager, {.Settings = true}); });
  AddSpeech({Say("aptutorialLevel301_2", {.VerticalMentorState = V::Top}),
             Say("aptutorialLevel301_3", {.VerticalMentorState = V::Top})});
}

void PowerTilesTutorialStage::OnDisarmed() { StopWaitingForLevel(); }

void PowerTilesTutorialStage::StartTutorial(battle::LevelReadyEvent&) {
  // Goes first, so that another ready event cannot start the running lesson a second time.
  StopWaitingForLevel();
  _tutorialScreen = _popupManager.GetPopupByType<TutorialScreen>(core::PopupType::Tutorial);
  SetHudButtons(_popupManager, kSettingsAndHint, false);
  // The armed flag stays up while the stage runs: it tells the clear to give the buttons back.
  StartFromTrigger();
  IsInitPoint = true;
}

void PowerTilesTutorialStage::StopWaitingForLevel() {
  // The flag makes this harmless to repeat, which matters because arming, disarming, starting and
  // clearing all call it.
  if (_waitingForLevel) _eventAggregator.Remove(*this, &PowerTilesTutorialStage::StartTutorial);
  _waitingForLevel = false;
}

void PowerTilesTutorialStage::Clear() {
  // A dropped stage lets go of the level's start and of its first turn even when it never
  // armed or never started: left listening, it would arm and run outside the controller.
  StopWaitingForLevel();
  // Has to be read before the base Clear, whose disarming lowers IsInitPoint; after it the buttons
  // would stay off.
  if (IsInitPoint) {
    SetHudButtons(_popupManager, kSettingsAndHint, true);
    if (_tutorialScreen) _tutorialScreen->HideOverlay();
  }
  HudBattleStage::Clear();
}

// --- once per run -------------------------------------------------------------------------------

void IceShaperTutorial::BuildPoints() {
  // Three messages in one speech point. The base class stops listening to level starts once armed,
  // so a replay of the level does not bring them back unless Init registers the stage again.
  AddSpeech(
      {Say("iceshaper_tutorial_1"), Say("iceshaper_tutorial_2"), Say("iceshaper_tutorial_3")});
}

void RamBearerTutorial::BuildPoints() {
  AddSpeech(
      {Say("rambearer_tutorial_1"), Say("rambearer_tutorial_2"), Say("rambearer_tutorial_3")});
}

}  // namespace tutorial
