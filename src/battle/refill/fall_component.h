#pragma once

#include <vector>

#include "battle/loop/state_component.h"
#include "level/model/level_interfaces.h"

namespace battle {

/// Gravity: the first component of the Fall state. Each run pass moves every movable item by at
/// most one cell (straight, through gaps or diagonally, see CheckFallUtils) and asks for another
/// pass while anything moved. Scouts move first. Only the model changes; element movement draws it.
/// While the end-of-level thief phase is being skipped it moves nothing and chooses Win.
class FallComponent : public BaseComponent {
 public:
  explicit FallComponent(level::ILevelModel& generalMapModel);

  engine::Task<> Run() override;
  /// One sweep over the board; true when an item moved.
  bool HasFall();

 private:
  void TryMove(level::Tile& source, bool& moved);

  bool _restart = false;
  level::ILevelModel& _generalMapModel;
  /// The tiles that held a scout when the pass began.
  std::vector<level::Tile*> _heightPriorityTile;
};

}  // namespace battle
