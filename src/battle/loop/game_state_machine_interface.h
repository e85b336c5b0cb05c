#pragma once

#include <memory>

namespace level {
class PVPGameModel;
}

namespace battle {

class IGameState;

/// What the components see of the running battle machine.
class IGameStateMachine {
 public:
  virtual ~IGameStateMachine() = default;
  /// Multiplies the 150 ms a cell of movement takes: 1.0 in single-player, 0.8 in PVP.
  virtual float UnitMoveDurationMultiplier() const = 0;
  /// The state the loop is in; null before the loop starts.
  virtual IGameState* CurrentGameStage() const = 0;
  /// The PVP match being played, which the PVP machine gives; none in a single-player battle.
  virtual std::shared_ptr<level::PVPGameModel> CurrentGameData() const { return nullptr; }
};

}  // namespace battle
