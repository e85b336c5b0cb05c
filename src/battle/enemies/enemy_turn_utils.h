#pragma once

// What the enemies' and bosses' turns share: the stage scan, the placing of a spawned enemy's
// view, the overlay views of thrown overlays, and the sounds of a turn.

#include <memory>
#include <string_view>

#include <glm/vec2.hpp>

#include "level/grid_cell.h"
#include "level/model/level_interfaces.h"

namespace level {
class Enemy;
class ElementOverlay;
}  // namespace level

namespace battle_view {
class IView;
class IOverlayView;
}  // namespace battle_view

namespace battle {

/// Calls `visit(tile)` for the current stage's tiles, rows 0 to Height-1, each row by column.
template <class F>
void ForEachStageTile(const level::IStageMap& stage, F&& visit) {
  for (int row = 0; row < stage.Height(); ++row) {
    for (int column = 0; column < stage.Width(); ++column) {
      if (level::Tile* tile = stage.GetTile(row, column)) visit(*tile);
    }
  }
}

/// The stage tile at a whole-grid position; null outside the stage.
level::Tile* StageTileAt(const level::IStageMap& stage, level::GridCell whole);

/// The view of the tile's floor; null when the board has none.
level::IView* FloorViewOf(const level::IViewDataControl& views, const level::Tile& tile);

/// A whole-grid position as a point of the board.
inline glm::vec2 PointOf(level::GridCell cell) {
  return {static_cast<float>(cell.X), static_cast<float>(cell.Y)};
}

/// The view of the tile's item: taken from the pool when it has none yet, initialised with the
/// item's view data, registered under its element id, placed on the tile and shown. Null
/// without a board pool.
battle_view::IView* ShowItemView(level::IStageMap& stage, level::Tile& tile);

/// An enemy of the kind and tier put on the tile in place of what stood there, with its view.
std::shared_ptr<level::Enemy> SpawnEnemyWithView(level::ElementType type, int tier,
                                                 level::Tile& tile, level::IStageMap& stage);

/// The overlay's view on the view of the item that carries it, made when missing, with its map
/// index set to the tile's; null when the item has no view.
battle_view::IOverlayView* OverlayViewOf(level::IStageMap& stage, const level::MapElement& item,
                                         const level::ElementOverlay& overlay,
                                         level::GridCell mapIndex);

/// Adds the overlay to the item, merged into an overlay of the same kind that it carries already
/// (which rises by the newcomer's tier). Returns the overlay that stays.
std::shared_ptr<level::ElementOverlay> SetOverlayOfKind(
    level::MapElement& item, const std::shared_ptr<level::ElementOverlay>& overlay);

/// A sound of the turn, in the given layer mode.
void PlayTurnSound(std::string_view id, bool skipIfSameLayer = false);

}  // namespace battle
