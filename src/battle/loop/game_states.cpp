/*
 * Carries out the phases of a battle state by running its components one after another and keeping
 * the result that they set through their callbacks. Most states use the common walk, while
 * FallState and PlayerActionState replace Run with loops that repeat until the result changes.
 * UnSubscribe empties the list and marks the state dead, which stops a walk at its next step.
 */
#include "battle/loop/game_states.h"

#include "battle/loop/battle_services.h"
#include "core/pause.h"

namespace battle {

// The names are looked up by enum value, so the table must follow the order of GameState: value 3
// gives LevelAnalyze. A value beyond the table gives "Unknown".
std::string_view GameStateName(GameState state) {
  static constexpr std::string_view kNames[] = {
      "Start",      "Fall", "Match", "LevelAnalyze", "BotAction",         "PlayerAction",
      "Transition", "Win",  "Loose", "Exit",         "PVPOpponentAction", "PVPGameLogic"};
  const auto index = static_cast<size_t>(state);
  return index < std::size(kNames) ? kNames[index] : "Unknown";
}

AbstractGameState::AbstractGameState(GameState initialResult,
                                     std::vector<IStateComponent*> components)
    : _eventAggregator(BattleBus()),
      _components(std::move(components)),
      _stateResult(initialResult) {
  for (IStateComponent* component : _components) {
    // The callback holds a plain pointer to this state, so it must not be called after the state
    // is gone.
    component->TrySetResult = [this](GameState result) { _stateResult = result; };
  }
}

engine::Task<> AbstractGameState::Walk(Phase phase, std::vector<IStateComponent*> components) {
  // The live list is walked by index: a component removed meanwhile is not reached, and one
  // torn down meanwhile empties it, which ends the walk.
  const bool live = phase != Phase::End;
  std::vector<IStateComponent*>& list = live ? _components : components;
  for (size_t i = 0; i < list.size(); ++i) {
    if (phase == Phase::Run && !_isStateAlive) break;
    engine::Task<bool> gate = core::Pause::HandlePause();
    IStateComponent* component = list[i];
    engine::Task<> work = phase == Phase::Start ? component->StartRun()
                          : phase == Phase::Run ? component->Run()
                                                : component->EndRun();
    co_await work;
    co_await gate;
  }
}

engine::Task<> AbstractGameState::StartRun() { return Walk(Phase::Start, {}); }

engine::Task<> AbstractGameState::Run() {
  if (!_isStateAlive) return engine::CompletedTask();
  return Walk(Phase::Run, {});
}

// Passes a copy, so a component that leaves the list meanwhile still gets its end phase.
engine::Task<> AbstractGameState::EndRun() { return Walk(Phase::End, _components); }

void AbstractGameState::SendStateEvent() {
  GameStateChangedEvent event;
  event.State = StateName();
  _eventAggregator.SendEvent(event);
}

void AbstractGameState::UnSubscribe() {
  for (IStateComponent* component : _components) component->UnSubscribe();
  _components.clear();
  _isStateAlive = false;
}

engine::Task<> FallState::Run() {
  do {
    // Components may join or leave the list during a pass; it is re-read at every step.
    for (size_t i = 0; i < _components.size(); ++i) co_await _components[i]->Run();
    if (!_isStateAlive) _stateResult = GameState::Exit;
  } while (_stateResult == GameState::Fall);
}

engine::Task<> PlayerActionState::StartRun() {
  if (IBattleTelemetry* telemetry = BattleServices::Current().Telemetry) {
    telemetry->TurnEnds();
    telemetry->TurnStarts();
  }
  // An earlier visit left its choice here, such as Match, and Run would end without a single poll.
  // It is set before the components start, so a choice made in their StartRun still counts.
  _stateResult = GameState::PlayerAction;
  return AbstractGameState::StartRun();
}

engine::Task<> PlayerActionState::Run() {
  // Tested only between cycles: after a component chooses, the rest of the pass, the event and the
  // delay still follow.
  while (_stateResult == GameState::PlayerAction) {
    if (_isStateAlive) {
      OnRunningBeforeComponents();
      for (size_t i = 0; i < _components.size(); ++i) co_await _components[i]->Run();
      OnRunningAfterComponents();
    }
    _eventAggregator.SendEvent(WaitingForPlayerInputEvent{});
    co_await core::Pause::Delay(*this, kPollingMilliseconds);
  }
}

}  // namespace battle
