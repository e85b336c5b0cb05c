#pragma once
// The swaps that a player can make on the current stage, found as the swipe itself checks them:
// what the lesson coach and the careless bot choose from.
#include <vector>

#include "level/grid_cell.h"

namespace level {
class LevelModel;
}

namespace playtest {

struct Swap {
  level::GridCell From;
  level::GridCell Direction;
  /// The units that the exchange puts in lines.
  int Units = 0;
};

/// Every swap of the current stage that makes a move, each pair once.
std::vector<Swap> LegalSwaps(level::LevelModel& stage);

}  // namespace playtest
