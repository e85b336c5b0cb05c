/*
 * Runs the life of an in-battle stage as a small state machine and supplies the message and HUD
 * helpers that stages use. Init listens for level starts; a start of the stage's own level arms it
 * and builds its points; the first board event, or a trigger of the stage's own, starts it.
 * Leaving or restarting the level before that disarms it, and Clear takes down points and
 * listeners from any state. The listening flags record which handlers are registered, so that each
 * can be dropped more than once.
 */
#include "tutorial/stages/battle_tutorial_stage.h"

#include "core/popups/popup_manager.h"
#include "engine/localization.h"
#include "level_ui/game_hud_popup.h"
#include "tutorial/tutorial_points.h"
#include "tutorial/tutorial_screen.h"

namespace tutorial {

// The text is looked up at the call, so a stage speaks the language that was current when it
// armed.
MentorMessage Say(std::string_view key, MentorMessage look) {
  look.Text = engine::Localization::Current().Get(key);
  return look;
}

MentorMessage Silent(MentorMessage look) {
  look.Text.reset();
  return look;
}

level_ui::GameHUDPopup* LevelHud(core::PopupManager& popups) {
  return popups.GetPopupByType<level_ui::GameHUDPopup>(core::PopupType::GameHUD);
}

void SetHudButtons(core::PopupManager& popups, HudButtons buttons, bool interactable) {
  level_ui::GameHUDPopup* hud = LevelHud(popups);
  // Without a level HUD there is nothing to switch, so stages may call this at any time.
  if (!hud) return;
  if (buttons.Settings) hud->SetSettingsButtonInteractable(interactable);
  if (buttons.Hint) hud->SetHintButtonInteractable(interactable);
  if (buttons.Boosters) hud->SetBoosterButtonsInteractable(interactable);
}

template <class Base>
void BattleStageLife<Base>::Init() {
  // Registered again after a reset: each handler listens once.
  StopListeningToStarts();
  // This handler has a flag because a stage may drop it long before Clear; the two below stay
  // until Clear.
  this->_eventAggregator.Add(*this, &BattleStageLife::StartedGame);
  _listeningToStarts = true;
  this->_eventAggregator.Remove(*this, &BattleStageLife::LevelLeft);
  this->_eventAggregator.Add(*this, &BattleStageLife::LevelLeft);
  this->_eventAggregator.Remove(*this, &BattleStageLife::LevelRestarted);
  this->_eventAggregator.Add(*this, &BattleStageLife::LevelRestarted);
}

template <class Base>
void BattleStageLife<Base>::StartedGame(core::StartGameMessage& message) {
  if (message.LevelId != this->LevelId()) return;
  // An earlier arming that never started (the level was restarted before its trigger) goes.
  Disarm();
  // Both flags go up before OnArmed, so the hook already sees an armed stage. Listening to the
  // board comes last, when the points are in place.
  this->IsInitPoint = true;
  _armed = true;
  OnArmed();
  BuildPoints();
  if (StartsOnBoardEvent()) {
    this->_eventAggregator.Add(*this, &BattleStageLife::BlockFieldChanged);
    _listeningToBoard = true;
  }
}

template <class Base>
void BattleStageLife<Base>::BlockFieldChanged(core::BlockFieldEvent&) {
  if (!this->IsInitPoint) return;
  // Lowered before the start, so a further block event is turned away by the check above.
  this->IsInitPoint = false;
  StartFromTrigger();
}

template <class Base>
void BattleStageLife<Base>::StartFromTrigger() {
  // From here on, leaving or restarting the level no longer disarms the stage, since both handlers
  // check this flag.
  _armed = false;
  if (_listeningToBoard) this->_eventAggregator.Remove(*this, &BattleStageLife::BlockFieldChanged);
  _listeningToBoard = false;
  OnTriggered();
  this->Start();
}

template <class Base>
void BattleStageLife<Base>::StopListeningToStarts() {
  if (_listeningToStarts) this->_eventAggregator.Remove(*this, &BattleStageLife::StartedGame);
  _listeningToStarts = false;
}

template <class Base>
void BattleStageLife<Base>::LevelLeft(core::ExitGameModeEvent&) {
  if (_armed) Disarm();
}

template <class Base>
void BattleStageLife<Base>::LevelRestarted(core::RestartMessage&) {
  if (_armed) Disarm();
}

template <class Base>
void BattleStageLife<Base>::Disarm() {
  // Asked before the flag drops, so the hook runs only for a stage that never started. The rest
  // runs in any state: StartedGame relies on ClearPoints to keep a second arming from adding its
  // points to the old ones.
  if (_armed) OnDisarmed();
  this->IsInitPoint = false;
  _armed = false;
  this->ClearPoints();
  if (_listeningToBoard) this->_eventAggregator.Remove(*this, &BattleStageLife::BlockFieldChanged);
  _listeningToBoard = false;
}

template <class Base>
void BattleStageLife<Base>::Clear() {
  Disarm();
  StopListeningToStarts();
  this->_eventAggregator.Remove(*this, &BattleStageLife::LevelLeft);
  this->_eventAggregator.Remove(*this, &BattleStageLife::LevelRestarted);
  // Comes last, when the points and the listeners are already gone.
  OnCleared();
}

template <class Base>
void BattleStageLife<Base>::End(MentorBubblePtr bubble) {
  BeforeEnd();
  MentorBubblePtr final = FinalBubble();
  // The stage's own words win over the caller's: with the default null FinalBubble, the bubble
  // passed in goes on unchanged.
  Base::End(final ? std::move(final) : std::move(bubble));
  AfterEnd();
}

template <class Base>
void BattleStageLife<Base>::AddMatch(int count, std::vector<MentorMessage> messages,
                                     std::function<void()> onMatch) {
  this->InitTutorialPoint(std::make_shared<MatchUnitsTutorialPoint>(
      this->_eventAggregator, Bubble(std::move(messages)), count, std::move(onMatch), false));
}

template <class Base>
void BattleStageLife<Base>::AddSpeech(std::vector<MentorMessage> messages) {
  this->InitTutorialPoint(std::make_shared<SpeechBubblesTutorialPoint>(
      this->_eventAggregator, Bubble(std::move(messages))));
}

template <class Base>
void BattleStageLife<Base>::CloseMentor(core::PopupManager& popups, HudButtons buttons) {
  if (auto* screen = popups.GetPopupByType<TutorialScreen>(core::PopupType::Tutorial)) {
    screen->HideOverlay();
  }
  this->_eventAggregator.SendEvent(core::MentorBubbleHide{});
  SetHudButtons(popups, buttons, true);
}

// The template bodies live in this file, so a new base class needs a line here and a matching
// extern line in the header, or its stages will not link.
template class BattleStageLife<ActionPhaseTutorialStage>;
template class BattleStageLife<BoosterTutorialStage>;
template class BattleStageLife<UnitUnlockTutorialStage>;

}  // namespace tutorial
