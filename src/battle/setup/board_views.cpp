/*
 * Creates the views of a level's floor, zones, items and barricades and registers them in the
 * level model, except for zone and overlay views, which hang on their host view. The tile holder
 * must exist before tile views are made, and the element holder before item views. LinkBodies
 * comes last, because it finds the finished views through the model and connects the parts of
 * multi-cell enemies and zones. Without a current view pool no board is taken, and the steps that
 * need one do nothing.
 */
#include "battle/setup/board_views.h"

#include "battle/rules/match_utils.h"
#include "battle_view/enemy_views.h"
#include "battle_view/floor_views.h"
#include "battle_view/view_catalog.h"
#include "battle_view/view_pool.h"
#include "battle_view/zones/zone_views.h"
#include "level/constants/game_constants.h"
#include "level/elements/bosses.h"
#include "level/elements/element_overlay.h"
#include "level/tiles/barricade.h"
#include "level/tiles/tile_zone.h"

namespace battle {

using battle_view::TemplatePath;
using level::Tile;

namespace {
// One cell is one unit, with X as the column and Y as the row, so whole numbers are cell centres.
glm::vec3 At(level::GridCell cell, float depth) {
  return {static_cast<float>(cell.X), static_cast<float>(cell.Y), depth};
}
}  // namespace

BoardViews::BoardViews(level::LevelModel& model) : _model(model) {
  if (battle_view::ViewPool* pool = battle_view::ViewPool::Current()) _board = &pool->Board();
  // The board's rectangle holds every cell, the rows off screen too: the frame hides the rows
  // beyond it, and only those, so that a boss's horns over the top row still show.
  const glm::vec2 cells(_model.GWidth(), _model.GHeight());
  // The size test also guards the division below. The pivot lies half a cell in from the corner: 8
  // columns give 0.5 / 8 = 0.0625, which puts the origin at the centre of cell (0,0), where At
  // expects it.
  if (_board && cells.x > 0 && cells.y > 0) {
    _board->SetSize(cells);
    _board->SetPivot(glm::vec2(0.5f) / cells);
  }
}

// Runs for every barricade of the model, with or without a view, because the barricade itself has
// to be initialised either way.
void BoardViews::MakeBarricadeViews() {
  battle_view::ViewPool* pool = battle_view::ViewPool::Current();
  for (const auto& barricade : _model.Barricades()) {
    battle_view::BaseView* view =
        pool ? pool->GetOrCreateItemView(
                   TemplatePath(barricade->PrefabPrefix(), barricade->PrefabID()), true)
             : nullptr;
    if (view) {
      _model.SetBarricadeView(barricade->BarricadeID(), view);
      const glm::vec2 from = At(barricade->FromPosition, 0);
      const glm::vec2 to = At(barricade->ToPosition, 0);
      // The view stands in the middle of the shared edge: cells (2,3) and (3,3) give (2.5, 3).
      view->SetPosition(glm::vec3((from + to) * 0.5f, 0));
      view->SetInitialLayerAndOrder();
    }
    // The barricade goes first, since the view is filled from the data it then provides.
    barricade->Initialize();
    if (view) view->Initialize(barricade->GetDataForView());
  }
}

void BoardViews::MakeTilesHolder() {
  if (_board) _tilesHolder = &_board->AddChild("TilesHolder");
}

void BoardViews::MakeElementsHolder() {
  if (_board) _elementsHolder = &_board->AddChild("ElementsHolder");
}

// Returns null while there is no tile holder. The caller needs the returned view to add the tile's
// zones.
battle_view::TileView* BoardViews::MakeTileView(Tile& tile) {
  if (!_tilesHolder) return nullptr;
  auto& view = static_cast<battle_view::TileView&>(
      _tilesHolder->Adopt(battle_view::MakeFloorView(tile.PrefabID())));
  view.SetPosition(At(tile.IndexInMatrix, 0));
  view.SetMapIndex(tile.IndexInMatrix);
  // Neighbours come from the whole grid rather than the current stage, so a floor at a stage
  // border still knows the tile beyond it. They arrive as up, left, down, right and must be passed
  // on in that order; missing ones are null.
  const auto near = MatchUtils::GetAllNearGeneral(tile, _model);
  view.Initialize(battle_view::TileNeighbours{&tile, near[0], near[1], near[2], near[3]});
  // LinkBodies later finds the floor by this id; an unregistered floor would be skipped there
  // together with its zones.
  _model.SetTileView(tile.TileID(), &view);
  return &view;
}

void BoardViews::MakeZoneView(battle_view::TileView& tileView, Tile& tile,
                              const level::TileZone& zone) {
  battle_view::IOverlayView* view =
      tileView.GetOrCreateOverlay(TemplatePath(zone.PrefabPrefix(), zone.PrefabID()));
  if (!view) return;
  // Only zones that can be hit show their tier, which is set before the view is initialised with
  // empty data.
  if (dynamic_cast<const level::ITargetable*>(&zone)) view->SetEffectLevel(zone.Tier());
  view->Initialize({});
  view->SetMapIndex(tile.IndexInMatrix);
}

// Does nothing for an empty tile or while pool or element holder is missing. The view is
// registered under the item's id, through which LinkBodies reaches it.
void BoardViews::MakeItemView(Tile& tile) {
  battle_view::ViewPool* pool = battle_view::ViewPool::Current();
  if (!pool || !_elementsHolder || !tile.CurrentItem) return;
  level::MapElement& item = *tile.CurrentItem;
  battle_view::BaseView* view =
      pool->GetOrCreateItemView(TemplatePath(item.PrefabPrefix(), item.PrefabID()), true);
  if (!view) return;
  view->SetParent(*_elementsHolder);
  view->Initialize(item.GetDataForView());
  // Overlays need a host that can carry them; on any other view they are passed over. An overlay
  // without a view does not stop the rest.
  if (auto* effectable = dynamic_cast<battle_view::IEffectable*>(view)) {
    for (const auto& overlay : item.ElementOverlays()) {
      battle_view::IOverlayView* overlayView = effectable->GetOrCreateOverlay(
          TemplatePath(overlay->PrefabPrefix(), overlay->PrefabID()));
      if (!overlayView) continue;
      overlayView->Initialize(overlay->GetDataForView());
      overlayView->SetMapIndex(tile.IndexInMatrix);
    }
  }
  _model.SetElementView(item.ElementID(), view);
  // The row doubles as depth, so an item in row 4 lies at depth 4 and items in different rows
  // never share one.
  view->SetPosition(At(tile.IndexInMatrix, static_cast<float>(tile.IndexInMatrix.Y)));
  view->SetMapIndex(tile.IndexInMatrix);
  // Units rest on the elements layer; those of the first stage are the ones on screen.
  view->SetInitialLayerAndOrder();
  if (auto* moveable = dynamic_cast<battle_view::IMoveable*>(view)) {
    moveable->SetVisible(_model.HasTileInCurrentStage(tile));
  }
}

// Needs all tile and item views to be registered beforehand: the main cell may come earlier in the
// scan than its parts, and each body is linked in a single pass.
void BoardViews::LinkBodies(const level::BodyCells& cells) {
  if (!_board) return;
  for (int row = 0; row < _model.GHeight(); ++row) {
    for (int column = 0; column < _model.GWidth(); ++column) {
      Tile* tile = _model.GetGeneralTile(row, column);
      if (!tile) continue;
      // A multi-cell enemy: its parts pass their hits on, and it learns its cells.
      if (auto* body = dynamic_cast<level::IBigEnemyPart*>(tile->CurrentItem.get());
          body && dynamic_cast<level::IBigEnemy*>(tile->CurrentItem.get())) {
        auto* main = _model.GetView<battle_view::IDamageable>(tile->CurrentItem->ElementID());
        // A body without recorded cells gets an empty list; its view is still initialised below,
        // just with no parts.
        const auto found = cells.EnemyParts.find(body->BigEnemyId());
        const std::vector<level::GridCell> parts =
            found == cells.EnemyParts.end() ? std::vector<level::GridCell>{} : found->second;
        for (level::GridCell cell : parts) {
          const Tile* partTile = _model.GetGeneralTile(cell.Y, cell.X);
          // A listed cell may have no tile, no item or a view of another type; such a cell is
          // skipped and the other parts are still linked.
          if (!partTile || !partTile->CurrentItem) continue;
          if (auto* partView = _model.GetView<battle_view::BigEnemyPartView>(
                  partTile->CurrentItem->ElementID())) {
            partView->MainElement = main;
          }
        }
        if (auto* big = _model.GetView<battle_view::IBigView>(tile->CurrentItem->ElementID())) {
          big->InitializeBigView(parts);
        }
      }
      // A multi-cell zone, on the floor of its main tile.
      auto* tileView = _model.GetTileView<battle_view::TileView>(tile->TileID());
      if (!tileView) continue;
      for (const auto& zone : tile->TileZones) {
        auto* big = dynamic_cast<level::BigZone*>(zone.get());
        if (!big) continue;
        auto* zoneView = static_cast<battle_view::IEffectable&>(*tileView)
                             .GetOverlayView<battle_view::BigZoneView>(big->PrefabID());
        if (!zoneView) continue;
        // Zone parts are recorded by the zone's own id, separately from enemy parts, while the
        // main view is found by prefab id on this tile's floor.
        const auto found = cells.ZoneParts.find(big->BigZoneId);
        const std::vector<level::GridCell> parts =
            found == cells.ZoneParts.end() ? std::vector<level::GridCell>{} : found->second;
        for (level::GridCell cell : parts) {
          const Tile* partTile = _model.GetGeneralTile(cell.Y, cell.X);
          auto* partFloor =
              partTile ? _model.GetTileView<battle_view::TileView>(partTile->TileID()) : nullptr;
          // Every zone part uses the same fixed prefab id. The lookup is confined to the part's
          // own floor, and a floor without such an overlay is left alone.
          if (auto* partView = partFloor ? static_cast<battle_view::IEffectable*>(partFloor)
                                               ->GetOverlayView<battle_view::BigZonePartView>(
                                                   level::GameFieldConstants::BigZonePart)
                                         : nullptr) {
            partView->MainElement = zoneView;
          }
        }
        // Called after the parts know their main view, and with the complete cell list, including
        // cells whose part view was not found.
        zoneView->InitializeBigView(parts);
      }
    }
  }
}

}  // namespace battle
