#pragma once

#include <vector>

#include "battle/loop/game_states.h"

namespace pvp {

class PVPGameStateMachine;

/// Hosts the turn and round machine. Its start sets the turn timer running; its end stops the
/// timer unless the match goes on to the player's state or stays here.
class PVPGameLogicState final : public battle::AbstractGameState {
 public:
  PVPGameLogicState(PVPGameStateMachine& stateMachine,
                    std::vector<battle::IStateComponent*> components);

  battle::GameState StateName() const override { return battle::GameState::PVPGameLogic; }
  engine::Task<> StartRun() override;
  engine::Task<> EndRun() override;

 private:
  PVPGameStateMachine& _stateMachine;
};

/// The player's state in a match: one pass of its components, then back to the turn machine
/// unless a component started a move (a swipe or a booster, the local player's or the
/// rival's replayed one). Every entry begins a new move: no extra move earned, no manual match.
/// Once the game is finished, no move started in the same pass goes on to Match.
class PVPPlayerActionState final : public battle::PlayerActionState {
 public:
  PVPPlayerActionState(PVPGameStateMachine& stateMachine,
                       std::vector<battle::IStateComponent*> components);

  engine::Task<> StartRun() override;
  engine::Task<> EndRun() override;

 protected:
  void OnRunningBeforeComponents() override;
  void OnRunningAfterComponents() override;

 private:
  PVPGameStateMachine& _stateMachine;
};

}  // namespace pvp
