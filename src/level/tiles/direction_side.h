#pragma once

#include "level/elements/element_overlay_type.h"
#include "level/grid_cell.h"

namespace level {

/// The conveyors' three operations on a side.
struct DirectionSide {
  /// The opposite side; None for anything but the four plain sides.
  static Direction Inverse(Direction direction);
  /// The grid step of a side; (0, 0) for anything but the four plain sides.
  static GridCell GetVector2Int(Direction direction);
  /// The side of a unit step; None for any other vector.
  static Direction GetBlockerDirection(GridCell vector);
};

}  // namespace level
