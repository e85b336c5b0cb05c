#include "tutorial/stages/slot_stages.h"

#include <cmath>

#include "battle/loop/battle_events.h"
#include "battle/loop/game_states.h"
#include "core/events/tutorial_events.h"
#include "core/popups/popup_manager.h"
#include "level_ui/slots/slots_controller.h"
#include "tutorial/stages/mentor_lines.h"
#include "tutorial/tutorial_points.h"
#include "tutorial/tutorial_screen.h"

namespace tutorial {
namespace {

using Type = TutorialHighlightType;

/// A line over the dimmed machine, pointing at `highlight`.
MentorMessage OverMachine(MentorMessage message, Type highlight, VerticalMentorState place,
                          bool hideOk) {
  message.HighlightType = highlight;
  message.BackgroundMode = TutorialBackgroundMode::Black;
  message.VerticalMentorState = place;
  message.HideOkButton = hideOk;
  return message;
}

}  // namespace

// --- the life of a slot-machine stage -----------------------------------------------------------

void SlotTutorialStage::Init() {
  _eventAggregator.Add(*this, &SlotTutorialStage::StartedGame);
  _eventAggregator.Add(*this, &SlotTutorialStage::LevelLeft);
}

void SlotTutorialStage::StartedGame(core::StartGameMessage& message) {
  if (message.LevelId != LevelId()) return;
  // An earlier arming of this level (a restart before the start event) goes first.
  Disarm();
  IsInitPoint = true;
  _armed = true;
  Arm();
}

void SlotTutorialStage::Trigger() {
  if (!IsInitPoint) return;
  IsInitPoint = false;
  _armed = false;
  Unlisten();
  Start();
}

void SlotTutorialStage::LevelLeft(core::ExitGameModeEvent&) {
  if (_armed) Disarm();
}

void SlotTutorialStage::Disarm() {
  IsInitPoint = false;
  _armed = false;
  Unlisten();
  ClearPoints();
}

void SlotTutorialStage::Clear() {
  Disarm();
  _eventAggregator.Remove(*this, &SlotTutorialStage::StartedGame);
  _eventAggregator.Remove(*this, &SlotTutorialStage::LevelLeft);
}

void SlotTutorialStage::EndSilently(bool hideOk) {
  MentorMessage silence;
  silence.HideOkButton = hideOk;
  ActionPhaseTutorialStage::End(Bubble({silence}));
}

void SlotTutorialStage::CloseMentor(core::PopupManager* popups) {
  if (!popups) return;
  if (auto* screen = popups->GetPopupByType<TutorialScreen>(core::PopupType::Tutorial)) {
    screen->HideOverlay();
  }
  _eventAggregator.SendEvent(core::MentorBubbleHide{});
}

// --- the stages ---------------------------------------------------------------------------------

void SlotsSpinTutorialStage::BuildPoints() {
  // Above the machine's title, the mentor beside his bubble: the reels and the title that the
  // lines speak of stay in sight, and so does the Spin button that the paw points at.
  MentorMessage hello = Line("slotsTutorial_1");
  hello.VerticalMentorState = VerticalMentorState::Top;
  hello.MentorSpeekerState = MentorSpeekerState::MentorAlt;
  MentorMessage spin =
      OverMachine(Line("slotsTutorial_2"), Type::SpinButton, VerticalMentorState::Top, true);
  spin.MentorSpeekerState = MentorSpeekerState::MentorAlt;
  spin.IsPawPointer = true;
  InitTutorialPoint(std::make_shared<SlotSpinTutorialPoint>(_eventAggregator, Bubble({hello, spin}),
                                                            [this] { OnSpinCompleted(); }));
}

void SlotsSpinAdsTutorialStage::BuildPoints() {
  InitTutorialPoint(std::make_shared<SlotSpinAdditionalTutorialPoint>(
      _eventAggregator, Bubble({OverMachine(Line("slotsTutorialAds_1"), Type::SpinButtonAndClose,
                                            VerticalMentorState::Middle, true)})));
}

void SlotsSpinAdditionalTutorialStage::BuildPoints() {
  // Chosen as the level starts: coins when this attempt's machine prices a spin in coins.
  const bool coins = _slotsController && _slotsController->IsCoinCostAvailable();
  InitTutorialPoint(std::make_shared<SlotSpinAdditionalTutorialPoint>(
      _eventAggregator,
      Bubble({OverMachine(
          Line(coins ? "slotsTutorialAdditionalCoinSpin_1" : "slotsTutorialAdditionalSpin_1"),
          Type::SpinButtonAndClose, VerticalMentorState::Middle, true)})));
}

void SlotsOnDemandTutorialStage::BuildPoints() {
  InitTutorialPoint(std::make_shared<SpeechBubblesTutorialPoint>(
      _eventAggregator,
      Bubble({OverMachine(Line("slotsTutorialAdditionalSpin_2"), Type::OpenSlotsButton,
                          VerticalMentorState::Middle, false)})));
}

// The mentor explains a spin's result from under the reels: they fill the machine's upper half,
// and from the top of the screen his bubble and its OK would cover the symbols he speaks of.
void SlotWildTutorialStage::BuildPoints() {
  InitTutorialPoint(std::make_shared<SpeechBubblesTutorialPoint>(
      _eventAggregator, Bubble({OverMachine(Line("slotsTutorialWild_1"), Type::SpinRewardCenterReel,
                                            VerticalMentorState::Bottom, false)})));
}

void SlotJackpotTutorialStage::BuildPoints() {
  InitTutorialPoint(std::make_shared<SpeechBubblesTutorialPoint>(
      _eventAggregator,
      Bubble({OverMachine(Line("slotsTutorialJackpot_1"), Type::SpinRewardAllReels,
                          VerticalMentorState::Bottom, false)})));
}

// --- the reminder of level 2025 -----------------------------------------------------------------

void SlotReminderOnDemandTutorialStage::Arm() {
  // Nothing on the first screen: the lesson waits for the second.
  IsInitPoint = false;
  _eventAggregator.Add(*this, &SlotReminderOnDemandTutorialStage::StageAdvance);
  _listeningToScreens = true;
}

void SlotReminderOnDemandTutorialStage::Unlisten() {
  if (_listeningToScreens) {
    _eventAggregator.Remove(*this, &SlotReminderOnDemandTutorialStage::StageAdvance);
  }
  if (_listeningToTurns) {
    _eventAggregator.Remove(*this, &SlotReminderOnDemandTutorialStage::ReminderOnDemandSlots);
  }
  _listeningToScreens = false;
  _listeningToTurns = false;
}

void SlotReminderOnDemandTutorialStage::StageAdvance(battle::ChangedCountOfLineEvent&) {
  IsInitPoint = true;
  const bool coins = _slotsController && _slotsController->IsCoinCostAvailable();
  MentorMessage open = OverMachine(Line(coins ? "aptutorialCoinLevel60_1" : "aptutorialLevel60_1"),
                                   Type::OpenSlotsButton, VerticalMentorState::Middle, true);
  InitTutorialPoint(std::make_shared<SlotOpenTutorialPoint>(_eventAggregator, Bubble({open})));
  // The overlay goes down while the slots open, then the mentor comes back over them.
  MentorMessage wait;
  wait.SpecialAction = TutorialSpecialAction::DelayByAnimationLength;
  wait.WillBeSkipped = true;
  wait.HideOkButton = true;
  MentorMessage gift = OverMachine(Line(coins ? "aptutorialCoinLevel60_2" : "aptutorialLevel60_2"),
                                   Type::SpinButtonAndClose, VerticalMentorState::Middle, true);
  gift.SpecialAction =
      coins ? TutorialSpecialAction::GiveFreeCoins : TutorialSpecialAction::GiveFreeEnergy;
  InitTutorialPoint(std::make_shared<SlotSpinAdditionalTutorialPoint>(
      _eventAggregator, Bubble({wait, gift}), [this] { OnSlotActionComplete(); }));
  // Later screens change nothing.
  _eventAggregator.Remove(*this, &SlotReminderOnDemandTutorialStage::StageAdvance);
  _listeningToScreens = false;
  _eventAggregator.Add(*this, &SlotReminderOnDemandTutorialStage::ReminderOnDemandSlots);
  _listeningToTurns = true;
}

void SlotReminderOnDemandTutorialStage::ReminderOnDemandSlots(battle::WaitingForPlayerInputEvent&) {
  Trigger();
}

int SlotReminderOnDemandTutorialStage::SpecialAction_DelayAmount() const {
  if (!_popupManager) return 0;
  auto* slots = _popupManager->GetPopupByType<core::AbstractPopupBase>(core::PopupType::Slots);
  if (!slots) return 0;
  // Whole seconds only, as the animation's length has always been read.
  return static_cast<int>(std::trunc(slots->AnimLength())) * 1000;
}

}  // namespace tutorial
