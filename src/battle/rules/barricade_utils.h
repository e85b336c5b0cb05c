#pragma once

#include <memory>
#include <vector>

#include "level/model/level_interfaces.h"
#include "level/tiles/barricade.h"

namespace battle_view {
class BaseView;
}

namespace battle {

/// Barricades thrown onto the board during the enemies' turn. The place is drawn from the
/// battle's seeded generator, so the draws belong to the replayed sequence.
class BarricadeUtils {
 public:
  /// A new barricade of the tier beside a player's unit, not yet placed; null when no place on
  /// the stage is free. Draws the orientation, the side, then one candidate per tile tried.
  /// A spawner tile keeps the new barricade inside its own canyon.
  static std::shared_ptr<level::Barricade> SpawnRandomBarricade(int tier, level::IStageMap& stage,
                                                                const level::Tile* spawner);
  /// The whole-board position of the tile on the other side of a new barricade next to `tile`;
  /// at an edge of the stage the shift turns to the tile's other neighbour.
  static level::GridCell GetBarricadeSpawnPosition(bool isVertical, int columnShift, int rowShift,
                                                   const level::Tile& tile,
                                                   const level::IStageMap& stage);
  /// The tile holds a player's unit, the two positions are not walled yet, and the tile shares
  /// the spawner's canyon (when there is a spawner).
  static bool IsFreeTile(const level::Tile* tile, level::GridCell from, level::GridCell to,
                         level::IBarricadeController& barricades, const level::Tile* spawner);
  /// Puts a created barricade into the level's list, initialised, with its view from the board's
  /// pool between its two tiles.
  static void InitMountain(level::IStageMap& stage,
                           const std::shared_ptr<level::Mountain>& barricade);
  /// The views of the barricades around `tile`, lifted to the tutorial layer above its dimming.
  static std::vector<battle_view::BaseView*> GetBarricadesViewFromTile(const level::Tile& tile,
                                                                       level::IStageMap& stage);
};

}  // namespace battle
