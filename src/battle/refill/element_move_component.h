#pragma once

#include "battle/loop/game_state_machine_interface.h"
#include "battle/loop/state_component.h"
#include "level/constants/action_stage_constants.h"
#include "level/model/level_interfaces.h"

namespace battle {

/// Draws the refill. Gravity, portals and the spawners change the model pass by pass; after each
/// pass this component queues one path leg on the view of every item whose tile changed, or on
/// the movement plan of a unit spawned in this Fall state that has no view yet. Once the passes
/// are over it makes the new units' views, starts every path together (so a column of new units
/// enters as a train), plays the fill sound and waits until the longest path is done.
class ElementMoveComponent : public BaseComponent {
 public:
  /// `stateMachine` may be null: cells then take the shared cell move time.
  ElementMoveComponent(const IGameStateMachine* stateMachine, level::ILevelModel& generalMapModel);

  /// Milliseconds per cell: the machine's multiplier times the shared cell move time,
  /// truncated.
  int MoveTime() const;

  engine::Task<> Run() override;
  engine::Task<> EndRun() override;

 private:
  void CollectLegs(level::Tile& tile);
  void StartPaths(level::Tile& tile, int& longest);

  const IGameStateMachine* _stateMachine;
  level::ILevelModel& _generalMapModel;
};

}  // namespace battle
