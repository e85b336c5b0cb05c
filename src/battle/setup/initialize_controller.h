#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "level/model/level_model.h"
#include "level/tiles/tile_zone.h"

namespace battle_view {
class TileView;
}

namespace battle {

class BoardViews;

/// Turns a freshly read level into a playable board, once per battle, before the battle's states
/// are built: seeds the battle generators, keeps at most the allowed power tiles, shuffles the
/// units of each randomised group, replaces every placeholder by a unit that makes no match,
/// links multi-tile bodies and sets the goals up. Everything it draws comes from the battle
/// generator in a fixed order, so two PVP clients given one level and seed build one board.
class InitializeController {
 public:
  /// Placeholder passes tried while the first stage has no move; after that the level starts
  /// as it is and the shuffle deals with it in play.
  static constexpr int kMaxStandInPasses = 50;

  /// Returns the model it was given, on its first stage.
  static level::LevelModel& Initialize(level::LevelModel& levelData, int levelId, int32_t seed);

  /// What a new battle starts from: nothing kept from the last one.
  static void ResetForBattle();

  static void RandomizePowerTile(level::LevelModel& levelData);
  static void UnitRandomizeLogic(level::LevelModel& levelData);
  /// Placeholders as (row, column).
  static void InitStandIn(level::LevelModel& levelData,
                          const std::vector<std::pair<int, int>>& placeholders);
  static void FillEmptyTile(level::Tile& tile, level::LevelModel& levelData);
  /// The tile is in a run of three in any stage of the level; the model is left on stage 1.
  static bool CheckMatch(level::Tile& tile, level::LevelModel& levelData);
  /// The tile's zones: their views on the floor (power tiles up to the level's allowance), and
  /// whether the tile is active.
  static void InitializeZones(level::Tile& tile, battle_view::TileView* tileView, BoardViews& views,
                              level::LevelModel& levelData);
  static void SpawnPowerTile(level::LevelModel& levelData, const level::TileZone& zone,
                             level::Tile& tile, battle_view::TileView* tileView, BoardViews& views);
};

}  // namespace battle
