#pragma once

#include <map>
#include <vector>

#include "level/grid_cell.h"

namespace level {

class TileGrid;

/// Links the multi-tile bodies of a level at set-up: every main element (a boss or a log) gets
/// its own cell as `IndexInMatrix`; every body part gets the main element of its `big_id` as its
/// `MainTarget`; and the main element's kill score becomes its number of parts plus 1 (bosses
/// report their own constant). Returns the cells of each body's parts by `big_id`, for its view.
/// A part whose `big_id` has no main element throws LevelFileError naming the number and cell:
/// the level cannot be played.
std::map<int, std::vector<GridCell>> LinkBodies(const TileGrid& grid);

}  // namespace level
