/*
 * Builds the lessons of later levels, chiefly those of the boosters, again as points queued in
 * `BuildPoints`. An aimed booster is chosen, pointed at a tile and then used; its stage creates
 * `_itemPointer` in the constructor, and the completion of that point unlocks the submit button.
 * The booster, boxes and fireworks stages give their HUD buttons back on two paths, when the
 * lesson runs its course and in `OnCleared`, since a level can be left halfway. A change to what
 * is switched off must be matched on both.
 */
#include "tutorial/stages/battle_stages_boosters.h"

#include "core/pause.h"
#include "core/popups/popup_manager.h"
#include "level/boosters/booster_item.h"
#include "level/elements/color_type.h"
#include "tutorial/battle_points.h"

namespace tutorial {
namespace {

using H = TutorialHighlightType;
using B = TutorialBackgroundMode;
using A = TutorialSpecialAction;
using V = VerticalMentorState;
using S = MentorSpeekerState;

constexpr HudButtons kBattleStagesBoostersSettings{.Settings = true};

/// The end of a booster lesson: the booster of the stage's level becomes the player's.
MentorBubblePtr UnlockBoosterBubble(bool skipped) {
  // The arrows rain passes true and the chain lightning false; the unlock action is the same for
  // both.
  return Bubble({Silent({.SpecialAction = A::UnlockBooster, .WillBeSkipped = skipped})});
}

}  // namespace

// --- several screens ----------------------------------------------------------------------------

std::shared_ptr<TutorialStage> MultiscreenTutorialStage::MakeFresh() const {
  // A newly built stage rather than a copy, so no points or progress of this one carry over.
  return std::make_shared<MultiscreenTutorialStage>(_eventAggregator, _popupManager);
}

void MultiscreenTutorialStage::OnArmed() {
  SetHudButtons(_popupManager, kBattleStagesBoostersSettings, false);
}

void MultiscreenTutorialStage::BuildPoints() {
  // The first bubble keeps its OK button; the second hides it, leaving the match as the way on.
  AddMatch(
      3,
      {Say("aptutorialLevel11_1", {.VerticalMentorState = V::Middle}),
       Say("aptutorialLevel11_2",
           {.HighlightType = H::BlockField, .VerticalMentorState = V::Top, .HideOkButton = true})},
      [this] { CloseMentor(_popupManager, kBattleStagesBoostersSettings); });
  // Queued after the match, whose callback has by then handed the settings button back.
  AddSpeech({Say("aptutorialLevel11_3", {.BackgroundMode = B::Black,
                                         .HighlightType = H::MultiStageSign,
                                         .VerticalMentorState = V::Middle})});
}

// --- boosters aimed at a tile -------------------------------------------------------------------

void AimedBoosterStage::OnArmed() {
  InitGameHud();
  // `_itemPointer` is made once and outlives a single arming, so the handler is detached before it
  // is added; otherwise arming twice would run it twice.
  DetachItemPointer();
  _itemPointer->OnPointCompleted.Add(*this, &AimedBoosterStage::ItemPointerPointCompleted);
}

// The buttons go off when the lesson is triggered, not already when it is armed.
void AimedBoosterStage::OnTriggered() { DisableBoosterButtons(); }

void AimedBoosterStage::OnCleared() {
  DetachItemPointer();
  EnableBoosterButtons();
}

// Also runs when nothing is attached, as on the first arming, so it counts on `Remove` accepting a
// handler that is not there.
void AimedBoosterStage::DetachItemPointer() {
  _itemPointer->OnPointCompleted.Remove(*this, &AimedBoosterStage::ItemPointerPointCompleted);
}

// A different event type from the plain "field blocked" message; sent once a tile has been pointed
// at.
void AimedBoosterStage::SendMakeBlockField() {
  core::BlockFieldEvent event;
  event.EventType = core::BlockFieldEvent::BlockEventType::MakeBlockField;
  _eventAggregator.SendEvent(event);
}

LeaderGangTutorialStage::LeaderGangTutorialStage(core::EventAggregator& eventAggregator,
                                                 core::PopupManager& popupManager)
    : FixedBattleStage(eventAggregator, popupManager) {
  // Made in the constructor and not in `BuildPoints`, because `OnArmed` uses the pointer without a
  // null check.
  _itemPointer = std::make_shared<ItemPointerTutorialPoint>(
      _eventAggregator, Bubble({Say("aptutorialLevel12_2", {.HighlightType = H::BlockField,
                                                            .VerticalMentorState = V::Top})}));
}

std::shared_ptr<level::BoosterItem> LeaderGangTutorialStage::_boosterItem() const {
  // Makes a new item at each call; `BuildPoints` reads nothing from it but its type.
  return std::make_shared<level::LeaderGangBoosterItem>();
}

// Four steps in order: choose the booster, point at a tile, use it, see the unlock popup. The
// unlock is a point of its own here, where the arrows rain leaves it to the final bubble.
void LeaderGangTutorialStage::BuildPoints() {
  InitTutorialPoint(std::make_shared<BoosterSelectionTutorialPoint>(
      _eventAggregator,
      Bubble({Say("aptutorialLevel12_1", {.BackgroundMode = B::Black,
                                          .HighlightType = H::BoosterLeaderGang,
                                          .HideOkButton = true})}),
      _boosterItem()->Type(), nullptr));
  InitTutorialPoint(_itemPointer);
  InitTutorialPoint(std::make_shared<BoosterUseTutorialPoint>(
      _eventAggregator,
      Bubble({Silent(
          {.HighlightType = H::ColorBombUse, .IsPawPointer = true, .WillBeSkipped = true})}),
      _boosterItem()->Type(), battle::GameState::PlayerAction, 0, nullptr));
  InitTutorialPoint(std::make_shared<BoosterUnlockPopupPoint>(
      _eventAggregator, _popupManager, Bubble({Silent({.SpecialAction = A::UnlockBooster})})));
}

// The submit button has been off since the trigger, so the player can confirm only after a tile
// has been aimed at.
void LeaderGangTutorialStage::ItemPointerPointCompleted(TutorialPoint&) {
  EnableSubmitBossterButton();
  SendMakeBlockField();
}

// The ordinary way out; a level left early is covered by `AimedBoosterStage::OnCleared`.
void LeaderGangTutorialStage::BeforeEnd() { EnableBoosterButtons(); }

std::shared_ptr<level::BoosterItem> ArrowsRainTutorialStage::_boosterItem() const {
  return std::make_shared<level::ArrowsRainBoosterItem>();
}

void ArrowsRainTutorialStage::OnArmed() {
  InitGameHud();
  // Only the cancel button stays off: the player confirms the rain, but cannot take it back.
  DisableBoosterButtons();
  // Has to follow the call above, which would switch this button off again. The rain has no aiming
  // step to wait for, so submit is available from the start.
  EnableSubmitBossterButton();
}

void ArrowsRainTutorialStage::BuildPoints() {
  InitTutorialPoint(std::make_shared<BoosterSelectionTutorialPoint>(
      _eventAggregator,
      Bubble({Say("aptutorialLevel15_1", {.BackgroundMode = B::Black,
                                          .HighlightType = H::BoosterArrowsRain,
                                          .VerticalMentorState = V::Top,
                                          .HideOkButton = true})}),
      _boosterItem()->Type(), nullptr));
  // Differs from the aimed boosters in two arguments: no game state is named, and a delay of
  // `kUseDelayMilliseconds` is given instead of zero.
  InitTutorialPoint(std::make_shared<BoosterUseTutorialPoint>(
      _eventAggregator,
      Bubble({Say("aptutorialLevel15_2", {.HighlightType = H::ColorBombUse,
                                          .VerticalMentorState = V::Top,
                                          .IsPawPointer = true,
                                          .HideOkButton = true})}),
      _boosterItem()->Type(), std::nullopt, kUseDelayMilliseconds,
      [this] { OnMatchCompleated(); }));
}

void ArrowsRainTutorialStage::OnMatchCompleated() { CloseMentor(_popupManager, {}); }

void ArrowsRainTutorialStage::BeforeEnd() { EnableBoosterButtons(); }

MentorBubblePtr ArrowsRainTutorialStage::FinalBubble() const { return UnlockBoosterBubble(true); }

// Repeats what `BeforeEnd` does, for a stage dropped before it reached its end.
void ArrowsRainTutorialStage::OnCleared() { EnableBoosterButtons(); }

ChainLightningTutorialStage::ChainLightningTutorialStage(core::EventAggregator& eventAggregator,
                                                         core::PopupManager& popupManager)
    : FixedBattleStage(eventAggregator, popupManager) {
  _itemPointer = std::make_shared<ItemPointerTutorialPoint>(
      _eventAggregator,
      Bubble({Say("aptutorialLevel20_2",
                  {.HighlightType = H::BlockField, .MentorSpeekerState = S::MentorRight})}));
}

std::shared_ptr<level::BoosterItem> ChainLightningTutorialStage::_boosterItem() const {
  return std::make_shared<level::ChainLightningBoosterItem>();
}

void ChainLightningTutorialStage::BuildPoints() {
  // Kept in a member as well as in the queue, so that `OnCompleated` can tell whether the lesson
  // still stands at this point.
  _selection = std::make_shared<BoosterSelectionTutorialPoint>(
      _eventAggregator,
      Bubble({Say("aptutorialLevel20_1", {.BackgroundMode = B::Black,
                                          .HighlightType = H::BoosterChainLightning,
                                          .VerticalMentorState = V::Top,
                                          .HideOkButton = true})}),
      _boosterItem()->Type(), [this] { OnCompleated(); });
  InitTutorialPoint(_selection);
  InitTutorialPoint(_itemPointer);
  InitTutorialPoint(std::make_shared<BoosterUseTutorialPoint>(
      _eventAggregator,
      Bubble(
          {Say("aptutorialLevel20_3",
               {.HighlightType = H::ColorBombUse, .IsPawPointer = true, .WillBeSkipped = true})}),
      _boosterItem()->Type(), battle::GameState::PlayerAction, 0, nullptr));
}

// Callback of the selection point. It closes the mentor only while that point is still the current
// one.
void ChainLightningTutorialStage::OnCompleated() {
  // The pick has already brought the next point's words on screen; closing the mentor now
  // would take them away before they were read.
  if (_currentPoint != _selection) return;
  CloseMentor(_popupManager, {});
}

void ChainLightningTutorialStage::ItemPointerPointCompleted(TutorialPoint&) {
  SendMakeBlockField();
  EnableSubmitBossterButton();
}

// The bubble handed in is ignored, as `EndAfterPause` makes its own. The task is not awaited, so a
// caller must not take the stage as ended when this returns.
void ChainLightningTutorialStage::End(MentorBubblePtr) { EndAfterPause(); }

engine::Task<> ChainLightningTutorialStage::EndAfterPause() {
  // Remembers which run this is. If `_clears` is 2 here and the stage is cleared during the wait,
  // it becomes 3 and the check below gives up. A plain flag could be reset by a new arming within
  // the delay; a growing count cannot be mistaken.
  const int clears = _clears;
  co_await core::Pause::Delay(*this, kEndDelayMilliseconds);
  // Left meanwhile (the map was shown): the stage was dropped unfinished and is not passed.
  if (clears != _clears) co_return;
  EnableBoosterButtons();
  // The qualified name matters: a plain `End` would reach the override above and start the pause
  // over again.
  AimedBoosterStage::End(UnlockBoosterBubble(false));
}

void ChainLightningTutorialStage::OnCleared() {
  // Raised so that an `EndAfterPause` still waiting finds its count out of date and does not end a
  // run that is gone.
  ++_clears;
  _selection.reset();
  // The base part detaches the item pointer and gives the booster buttons back.
  AimedBoosterStage::OnCleared();
}

// --- chapter 1's board --------------------------------------------------------------------------

void PatrolTutorialStage::BuildPoints() {
  // Three bubbles lead up to one match, and only the last hides its OK button.
  AddMatch(
      3,
      {Say("aptutorialLevel14_1"), Say("aptutorialLevel14_2", {.HighlightType = H::BlockField}),
       Say("aptutorialLevel14_3",
           {.HighlightType = H::BlockField, .VerticalMentorState = V::Top, .HideOkButton = true})},
      [this] { OnMatchCompleated(); });
}

// Names no buttons, because this stage has switched none off.
void PatrolTutorialStage::OnMatchCompleated() { CloseMentor(_popupManager, {}); }

// An empty list of lines: the lesson ends without closing words or an action.
MentorBubblePtr PatrolTutorialStage::FinalBubble() const { return Bubble({}); }

level::ColorType HintTutorialStage::UnitType() const { return level::ColorType::Color4; }

void HintTutorialStage::BuildPoints() {
  // Comes first, so that the popup about the new unit is closed before the next point lights the
  // hint button. The unlock action travels with this step.
  InitTutorialPoint(std::make_shared<UnitUnlockedClosedTutorialPoint>(
      _popupManager.GetPopupByType(core::PopupType::UnitUnlocked),
      Bubble({Silent({.SpecialAction = A::UnlockUnit, .WillBeSkipped = true})})));
  InitTutorialPoint(std::make_shared<HintButtonPressedTutorialPoint>(
      LevelHud(_popupManager),
      Bubble({Say("aptutorialLevel16_1", {.BackgroundMode = B::Black,
                                          .HighlightType = H::HintButton,
                                          .VerticalMentorState = V::BottomClear,
                                          .MentorSpeekerState = S::MentorAlt,
                                          .IsPawPointer = true,
                                          .HideOkButton = true})})));
}

MentorBubblePtr HintTutorialStage::FinalBubble() const {
  // Carries no action: the unit was already unlocked by the first point.
  return Bubble({Silent({.WillBeSkipped = true})});
}

void BoxesTutorialStage::OnArmed() {
  SetHudButtons(_popupManager, {.Settings = true, .Hint = true, .Boosters = true}, false);
  // Records that the HUD owes the player three buttons; either the match or `OnCleared` settles
  // it.
  _buttonsOff = true;
}

void BoxesTutorialStage::BuildPoints() {
  AddMatch(
      5,
      {Say("aptutorialLevel18_1",
           {.HighlightType = H::BlockField, .VerticalMentorState = V::Top, .HideOkButton = true})},
      [this] { OnMatchCompleated(); });
}

void BoxesTutorialStage::OnMatchCompleated() {
  // The same three buttons that `OnArmed` took; a set that differed would leave one of them off,
  // since lowering the flag below also stops `OnCleared` from restoring it.
  CloseMentor(_popupManager, {.Settings = true, .Hint = true, .Boosters = true});
  _buttonsOff = false;
}

void BoxesTutorialStage::OnCleared() {
  // Left before the match: the hint and the boosters come back all the same.
  if (_buttonsOff)
    SetHudButtons(_popupManager, {.Settings = true, .Hint = true, .Boosters = true}, true);
  // Lowered so that clearing twice does not touch the HUD a second time.
  _buttonsOff = false;
}

void ConveyorTutorialStage::BuildPoints() {
  AddSpeech({Say("aptutorialLevel23_1", {.VerticalMentorState = V::Top})});
}

MentorBubblePtr ConveyorTutorialStage::FinalBubble() const { return Bubble({}); }

void FireworksTutorialStages::OnTriggered() {
  SetHudButtons(_popupManager, {.Settings = true, .Hint = true}, false);
  // Raised at the trigger, so a stage cleared while merely armed leaves the HUD as it is.
  _buttonsOff = true;
}

void FireworksTutorialStages::BuildPoints() {
  AddMatch(3, {Say("aptutorialLevel17_1", {.VerticalMentorState = V::Top, .HideOkButton = true})},
           [this] { OnMatchCompleated(); });
}

void FireworksTutorialStages::OnMatchCompleated() {
  CloseMentor(_popupManager, {.Settings = true, .Hint = true});
  // With the debt settled, a later `OnCleared` does nothing to the buttons.
  _buttonsOff = false;
}

void FireworksTutorialStages::OnCleared() {
  // Left before the match: the hint comes back all the same.
  if (_buttonsOff) SetHudButtons(_popupManager, {.Settings = true, .Hint = true}, true);
  _buttonsOff = false;
}

}  // namespace tutorial
