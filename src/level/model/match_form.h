#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "level/elements/color_type.h"
#include "level/model/vectors.h"

namespace level {

class Tile;

/// One match figure of a move.
struct MatchForm {
  /// The tiles of the figure, in the order they were found.
  std::vector<Tile*> Tiles;
  Tile* Center = nullptr;
  ColorType Color = ColorType::None;
  /// Cascade rank of the move that formed the figure (0 for the player's own swipe).
  int32_t ChainRank = 0;
  int32_t Tier = 0;
  int32_t Damage = 0;
  /// A booster made the figure rather than a swipe.
  bool IsBooster = false;

  /// The number of units in the figure.
  int32_t MatchLevel() const { return static_cast<int32_t>(Tiles.size()); }
};

}  // namespace level
