#pragma once

#include <array>
#include <vector>

#include "level/grid_cell.h"
#include "level/model/level_interfaces.h"
#include "level/tiles/tile.h"

namespace battle {

/// Whether a tile stands in a line of three or more matching units. Works on the current stage;
/// the operations ending in General work on the whole grid.
class MatchUtils {
 public:
  static constexpr int MinimumMatches = 3;
  /// Fall states since the player's turn began; kept by the predicted spawns.
  static inline int CountOfCascadeInCurrentTurn = 0;

  /// Both tiles hold units that may stand in one line: no barricade between them, both can
  /// match, and one is of the other's kind (asked both ways).
  static bool CanMatch(const level::Tile& first, const level::Tile& second,
                       level::IBarricadeController& barricades);
  /// The run through `tile` along its stage row: the tile, its left neighbours nearest first,
  /// then its right ones; empty when shorter than three.
  static std::vector<level::Tile*> GetMatchesHorizontally(level::Tile& tile,
                                                          level::IStageMap& stage);
  /// The same along the stage column: the tile, lower rows nearest first, then higher rows.
  static std::vector<level::Tile*> GetMatchesVertically(level::Tile& tile, level::IStageMap& stage);

  static level::Tile* GetNear(const level::Tile& tile, const level::IStageMap& stage,
                              level::GridCell direction);
  /// Up, left, down, right; null where the stage has no tile.
  static std::array<level::Tile*, 4> GetAllNear(const level::Tile& tile,
                                                const level::IStageMap& stage);
  static level::Tile* GetNearGeneral(const level::Tile& tile, const level::IGeneralMap& map,
                                     level::GridCell direction);
  /// Up, left, down, right over the whole grid; null where the grid has no tile.
  static std::array<level::Tile*, 4> GetAllNearGeneral(const level::Tile& tile,
                                                       const level::IGeneralMap& map);

 private:
  static std::vector<level::Tile*> Run(level::Tile& tile, level::IStageMap& stage, bool rows);
};

/// One swap that would make a match: `second` is the tested tile, `first` its neighbour.
struct PossibleMatches {
  level::Tile* first = nullptr;
  level::Tile* second = nullptr;
};

/// Whether any swap of neighbouring units makes a match. Each trial really exchanges the two
/// items and exchanges them back before it returns; nothing else may touch the board meanwhile.
class ShuffleUtil {
 public:
  /// Clears `found`, then adds at most one swap per tested tile, in scan order.
  static bool HasTurn(level::IStageMap& stage, std::vector<PossibleMatches>& found);
  static bool TrySwap(level::Tile& tile, int row, int column, level::IStageMap& stage,
                      std::vector<PossibleMatches>& found);
  static bool HasSwap(level::Tile& tile, level::Tile& swapped, level::IStageMap& stage,
                      std::vector<PossibleMatches>& found);
};

}  // namespace battle
