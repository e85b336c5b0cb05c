#pragma once

#include <map>
#include <vector>

#include "level/grid_cell.h"

namespace level {

class IGeneralMap;

/// The cells of each multi-tile body beyond its main tile, by body id.
struct BodyCells {
  std::map<int, std::vector<GridCell>> EnemyParts;
  std::map<int, std::vector<GridCell>> ZoneParts;
};

/// Links the multi-tile bodies of a level, as its set-up does before play: a boss or log learns
/// its tile, each part learns its main element, a big zone its tile and each of its parts the
/// big zone, and each main's kill score becomes its parts plus one.
class BodyLinks {
 public:
  /// Throws LevelFileError naming the id of a part whose main is not on the board, so that the
  /// level fails at set-up rather than at its first hit.
  static BodyCells Link(IGeneralMap& grid);
};

}  // namespace level
