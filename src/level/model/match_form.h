#pragma once

#include <cstdint>
#include <vector>

#include "level/elements/color_type.h"

namespace level {

class Tile;

/// One match figure: a line, T, L or cross of 3 to 7 units that attacks as one. The figure
/// builder and the boosters make them; the Match state's components read them.
struct MatchForm {
  /// Rank in the current chain of figures: 0 for the first after the player acted; boosters 0.
  int32_t ChainRank = 0;
  /// The swiped unit's tile when the figure holds one, otherwise the tile the shape names.
  Tile* Centre = nullptr;
  /// The figure's tiles in the order of its shape.
  std::vector<Tile*> AllTiles;
  /// Colour, base damage and tier of the unit on the first tile.
  ColorType Color = ColorType::None;
  int32_t Damage = 0;
  int32_t Tier = 0;
  /// Made by a booster's effect rather than found on the board.
  bool FromBooster = false;
  /// Tiles the combo added to the figure later.
  std::vector<Tile*> AddedExtraTiles;

  /// The number of tiles in the figure.
  int32_t MatchLevel() const { return static_cast<int32_t>(AllTiles.size()); }
};

}  // namespace level
