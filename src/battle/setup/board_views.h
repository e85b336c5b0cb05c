#pragma once

#include <vector>

#include "level/model/body_links.h"
#include "level/model/level_model.h"

namespace engine {
class Node;
}

namespace battle_view {
class IView;
class TileView;
}  // namespace battle_view

namespace battle {

/// The views that a level's set-up makes for its board: barricades, floors with their zones,
/// items with their overlays, and the links of multi-cell bodies. Everything comes from the
/// board's view pool; without one (a battle run without a board) nothing is made and the model is
/// left as it is.
class BoardViews {
 public:
  explicit BoardViews(level::LevelModel& model);

  /// A view per barricade, between its two tiles.
  void MakeBarricadeViews();
  /// The "TilesHolder" under the board.
  void MakeTilesHolder();
  /// The "ElementsHolder" under the board.
  void MakeElementsHolder();
  /// The floor of the tile at (column, row), registered under the tile's id; null without a board.
  battle_view::TileView* MakeTileView(level::Tile& tile);
  /// The zone's view on the tile's floor, given its tier and its cell.
  void MakeZoneView(battle_view::TileView& tileView, level::Tile& tile,
                    const level::TileZone& zone);
  /// The item's view with its overlays, registered under the item's id.
  void MakeItemView(level::Tile& tile);
  /// Multi-cell enemies and zones: their parts report to the main view, which learns its cells.
  void LinkBodies(const level::BodyCells& cells);

 private:
  level::LevelModel& _model;
  engine::Node* _board = nullptr;
  engine::Node* _tilesHolder = nullptr;
  engine::Node* _elementsHolder = nullptr;
};

}  // namespace battle
