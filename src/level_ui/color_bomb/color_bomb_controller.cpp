/*
 * Links the colour bomb's events to the HUD given to Init. Charge events arrive through the
 * aggregator and become gauge, sound and button calls on the HUD; a tap comes back through the
 * HUD's signal and leaves as a SelectingTargetEvent carrying the booster item. The HUD pointer
 * doubles as the "running" flag: null before Init and after Unsubscribe, and the charge handlers
 * then do nothing.
 */
#include "level_ui/color_bomb/color_bomb_controller.h"

#include "battle/moves/move_events.h"
#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "level/boosters/booster_item.h"
#include "level/constants/audio_constants.h"
#include "level_ui/game_hud_popup.h"

namespace level_ui {

ColorBombController::ColorBombController(core::EventAggregator& bus) : _eventAggregator(bus) {}

ColorBombController::~ColorBombController() { Unsubscribe(); }

void ColorBombController::Init(GameHUDPopup& gameHud) {
  // Drops the subscriptions of an earlier run first, so a repeated Init does not handle an event
  // twice. It also nulls the HUD, so it has to come before the assignment.
  Unsubscribe();
  _gameHud = &gameHud;
  _colorBombItem = std::make_shared<level::ColorBombBoosterItem>();
  Reset();
  _gameHud->OnUseBombClicked.Add(*this, &ColorBombController::HandleUseBombClicked);
  _eventAggregator.Add(*this, &ColorBombController::ColorBombFilled);
  _eventAggregator.Add(*this, &ColorBombController::OnColorBombFilling);
}

void ColorBombController::Reset() {
  if (!_gameHud) return;
  _gameHud->SetColorBombValue(1, 0);
  _gameHud->SetColorBombUseButtonVisible(false);
}

void ColorBombController::Unsubscribe() {
  if (_gameHud)
    _gameHud->OnUseBombClicked.Remove(*this, &ColorBombController::HandleUseBombClicked);
  _eventAggregator.Remove(*this, &ColorBombController::ColorBombFilled);
  _eventAggregator.Remove(*this, &ColorBombController::OnColorBombFilling);
  _gameHud = nullptr;
}

void ColorBombController::ColorBombFilled(core::ColorBombFilledEvent& event) {
  if (!_gameHud) return;
  _gameHud->SetColorBombValue(event.MaxValue, event.CurrentValue);
  // Reaching the maximum is enough: 20 of 20 is full, 19.5 of 20 is not.
  const bool full = event.CurrentValue >= static_cast<float>(event.MaxValue);
  if (full)
    core::AudioManager::PlayAudio(level::AudioConstants::BottleUp, core::AudioPlayMode::Overlay);
  _gameHud->SetColorBombUseButtonVisible(full);
}

void ColorBombController::OnColorBombFilling(core::ColorBombFillingEvent& event) {
  if (_gameHud) _gameHud->ShowColorBombVFX(event.TimeForWait);
}

void ColorBombController::HandleUseBombClicked() {
  battle::SelectingTargetEvent select;
  select.ActionType = battle::SelectingTargetEvent::SelectingActionType::Select;
  select.BoosterItem = _colorBombItem;
  _eventAggregator.SendEvent(select);
}

}  // namespace level_ui
