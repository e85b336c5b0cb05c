/*
 * Switches the shared timer flag and the per-move flags on the state machine as the match passes
 * between its two states, leaving the timer on when one state hands over directly to the other.
 */
#include "pvp/engine/pvp_states.h"

#include "pvp/engine/pvp_game_state_machine.h"

namespace pvp {

using battle::GameState;

namespace {

/// The turn timer runs while the match rests in the turn machine or the player's state.
bool KeepsTimerRunning(GameState next) {
  return next == GameState::PlayerAction || next == GameState::PVPGameLogic;
}

}  // namespace

PVPGameLogicState::PVPGameLogicState(PVPGameStateMachine& stateMachine,
                                     std::vector<battle::IStateComponent*> components)
    : AbstractGameState(GameState::BotAction, std::move(components)), _stateMachine(stateMachine) {}

engine::Task<> PVPGameLogicState::StartRun() {
  co_await AbstractGameState::StartRun();
  _stateMachine.IsTurnTimerActive = true;
}

engine::Task<> PVPGameLogicState::EndRun() {
  // The base ends first and StateResult is read afterwards; a result of PlayerAction leaves the
  // timer on, while Win turns it off.
  co_await AbstractGameState::EndRun();
  if (!KeepsTimerRunning(StateResult())) _stateMachine.IsTurnTimerActive = false;
}

PVPPlayerActionState::PVPPlayerActionState(PVPGameStateMachine& stateMachine,
                                           std::vector<battle::IStateComponent*> components)
    : PlayerActionState(std::move(components)), _stateMachine(stateMachine) {}

engine::Task<> PVPPlayerActionState::StartRun() {
  _stateMachine.IsTurnTimerActive = true;
  _stateMachine.HasGivenExtraMove = false;
  _stateMachine.IsManualMatch = false;
  return PlayerActionState::StartRun();
}

// Set ahead of the components so that a component's own result can replace it; if none sets one,
// the match returns to the turn machine.
void PVPPlayerActionState::OnRunningBeforeComponents() { SetStateResult(GameState::PVPGameLogic); }

void PVPPlayerActionState::OnRunningAfterComponents() {
  if (_stateMachine.IsGameFinished) SetStateResult(GameState::PVPGameLogic);
}

engine::Task<> PVPPlayerActionState::EndRun() {
  if (!KeepsTimerRunning(StateResult())) _stateMachine.IsTurnTimerActive = false;
  return PlayerActionState::EndRun();
}

}  // namespace pvp
