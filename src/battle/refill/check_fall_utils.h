#pragma once

#include "level/model/level_interfaces.h"
#include "level/tiles/tile.h"

namespace battle {

/// Where one board item can fall right now. Gravity, the spawners, the scouts, the win sequence
/// and the piggy fill share these rules. Cells outside the grid count as missing.
///
/// An item falls one cell along its tile's gravity, passes a run of empty gap cells in one step,
/// or slides diagonally around a cell it cannot enter. Asking is not free: finding a diagonal
/// flips the source tile's `IsPreviousSideLeft`, and passing gaps marks the destination's
/// `MoveThroughGap`, even when the caller then moves nothing.
class CheckFallUtils {
 public:
  /// The tile the item on `tile` can move to now, or null.
  static level::Tile* TryGetTileToFall(level::ILevelModel& map, level::Tile& tile);
  /// The last cell of the run of empty gap cells that starts at `position`; null when the run
  /// holds an item, is cut by a barricade or leaves the grid.
  static level::Tile* GetLastGap(level::GridCell position, level::ILevelModel& map);
  /// The diagonal destination for the item on `tile`, or null.
  static level::Tile* CheckAdditional(level::ILevelModel& map, level::Tile& tile);
  /// Whether `candidate` may be filled from the side: nothing can reach it straight against its
  /// gravity within four cells.
  static bool AditionalPredicate(level::ILevelModel& map, level::Tile& candidate);
};

}  // namespace battle
