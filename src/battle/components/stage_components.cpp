/*
 * Looks up the board views of tiles, items and barricades, hides units that sit in boxes, and
 * sweeps the board behind the stage. BoxViewHiderComponent is driven by events: when a box overlay
 * is added or removed, it walks the board again and sets the item views from the overlays the
 * items carry now. ClearPassedTargetsComponent changes the level model and the views together, and
 * takes a view away before dropping the model object whose id leads to it. The two meet in
 * OverlayRemovedEvent, which the sweep sends with type Box to make the hider walk the board again.
 */
#include "battle/components/stage_components.h"

#include <algorithm>
#include <stdexcept>

#include "battle_view/view_interfaces.h"
#include "level/elements/element_overlay.h"
#include "level/elements/targetable.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_resolver.h"
#include "level/tiles/tile_zone.h"

namespace battle {

using battle_view::IView;
using level::ElementOverlayType;
using level::Tile;

// GetTileView reports a missing view by throwing std::out_of_range, which becomes null here so
// that callers have one case to test. A view that is not an IView also gives null, through the
// dynamic_cast.
IView* TileViewOf(level::LevelModel& model, const Tile& tile) {
  try {
    return dynamic_cast<IView*>(model.GetTileView(tile.TileID()));
  } catch (const std::out_of_range&) {
    return nullptr;
  }
}

IView* ItemViewOf(const level::IViewDataControl& views, const level::MapElement& item) {
  return dynamic_cast<IView*>(views.GetView(item.ElementID()));
}

IView* BarricadeViewOf(level::LevelModel& model, int barricadeId) {
  try {
    return dynamic_cast<IView*>(model.GetBarricadeView(barricadeId));
  } catch (const std::out_of_range&) {
    return nullptr;
  }
}

namespace {

/// The overlay view of that name on the item's view, when it hosts overlays.
IView* OverlayViewOf(IView* host, const std::string& name) {
  auto* effectable = dynamic_cast<level::IEffectable*>(host);
  return effectable ? dynamic_cast<IView*>(effectable->GetOverlayView(name)) : nullptr;
}

// A null host is allowed: dynamic_cast of a null pointer gives null, so nothing happens for a tile
// or item without a view.
void RemoveOverlayView(IView* host, const std::string& name) {
  if (auto* effectable = dynamic_cast<level::IEffectable*>(host)) effectable->RemoveOverlay(name);
}

void Release(IView* view) {
  if (view) view->SetViewActive(false);
}

}  // namespace

BoxViewHiderComponent::BoxViewHiderComponent(level::LevelModel& levelModel)
    : _levelModel(levelModel) {
  _eventAggregator.Add(*this, &BoxViewHiderComponent::OnOverlayAdded);
  _eventAggregator.Add(*this, &BoxViewHiderComponent::OnOverlayRemoved);
  UpdateBoxedTiles();
}

void BoxViewHiderComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &BoxViewHiderComponent::OnOverlayAdded);
  _eventAggregator.Remove(*this, &BoxViewHiderComponent::OnOverlayRemoved);
}

void BoxViewHiderComponent::OnOverlayAdded(OverlayAddedEvent& event) {
  if (event.Type == ElementOverlayType::Box) UpdateBoxedTiles();
}

void BoxViewHiderComponent::OnOverlayRemoved(OverlayRemovedEvent& event) {
  if (event.Type == ElementOverlayType::Box) UpdateBoxedTiles();
}

// Works from the model, not from the event, so an item with two boxes stays hidden when one goes
// and shows again when the second goes. The walk covers the whole board, not just the current
// stage.
void BoxViewHiderComponent::UpdateBoxedTiles() {
  for (int row = 0; row < _levelModel.GHeight(); ++row) {
    for (int column = 0; column < _levelModel.GWidth(); ++column) {
      Tile* tile = _levelModel.GetGeneralTile(row, column);
      if (!tile || tile->Empty()) continue;
      level::MapElement& item = *tile->CurrentItem;
      const auto& overlays = item.ElementOverlays();
      const bool visible = std::none_of(overlays.begin(), overlays.end(), [](const auto& o) {
        return o->Type() == ElementOverlayType::Box;
      });
      IView* view = ItemViewOf(_levelModel, item);
      if (!view) continue;
      view->SetRenderState(visible);
      view->Initialize(item.GetDataForView());
      for (const auto& overlay : overlays) {
        // The box's own view keeps its render state, so the box stays in sight while its content
        // is hidden.
        if (overlay->Type() == ElementOverlayType::Box) continue;
        if (IView* overlayView = OverlayViewOf(view, overlay->PrefabID())) {
          overlayView->SetRenderState(visible);
        }
      }
    }
  }
}

engine::Task<> ClearPassedTargetsComponent::EndRun() {
  level::LevelModel& model = _levelModel;
  // IndexInMatrix.Y is the board row of a stage tile, so the count sent is that of the board rows
  // past the stage: with 20 rows and a stage ending at row 8, it is 20 - 1 - 8 = 11.
  const int lastRow = model.GetTile(model.Height() - 1, 0)->IndexInMatrix.Y;
  ChangedCountOfLineEvent lines;
  lines.Lines = model.GHeight() - 1 - lastRow;
  _eventAggregator.SendEvent(lines);

  const int firstRow = model.GetTile(0, 0)->IndexInMatrix.Y;
  // A barricade can touch more than one tile, so each is noted once. Removal waits until after the
  // loops, because model.Barricades() is still searched for every passed tile.
  std::vector<std::shared_ptr<level::Mountain>> noted;
  for (int row = 0; row < model.GHeight(); ++row) {
    for (int column = 0; column < model.GWidth(); ++column) {
      Tile* tile = model.GetGeneralTile(row, column);
      if (!tile || model.HasTileInCurrentStage(*tile) || tile->IndexInMatrix.Y > firstRow) {
        continue;
      }
      for (const auto& barricade :
           level::TileResolverUtil::GetBarricadesInTile(*tile, model.Barricades())) {
        if (std::find(noted.begin(), noted.end(), barricade) == noted.end()) {
          noted.push_back(barricade);
        }
      }
      IView* tileView = TileViewOf(model, *tile);
      std::erase_if(tile->TileZones, [&](const std::shared_ptr<level::TileZone>& zone) {
        if (!dynamic_cast<level::ITargetable*>(zone.get())) return false;
        RemoveOverlayView(tileView, zone->PrefabID());
        return true;
      });
      if (tile->CurrentItem) {
        level::MapElement& item = *tile->CurrentItem;
        IView* itemView = ItemViewOf(model, item);
        // This is a copy, since RemoveItemOverlay changes the item's own list while the loop runs.
        const level::OverlayList overlays = item.ElementOverlays();
        for (const auto& overlay : overlays) {
          if (!dynamic_cast<level::ITargetable*>(overlay.get())) continue;
          RemoveOverlayView(itemView, overlay->PrefabID());
          level::EffectResolverUtil::RemoveItemOverlay(item, *overlay);
        }
      }
      if (tile->CurrentItem) {
        level::MapElement& item = *tile->CurrentItem;
        item.SetIsSwiped(false);
        // This must follow the overlay removal: a Blank that carried nothing but a targetable
        // overlay is bare only now, and its tile becomes empty.
        if (item.ElementType() == level::ElementType::Blank && item.ElementOverlays().empty()) {
          Release(ItemViewOf(model, item));
          tile->CurrentItem = nullptr;
        }
      }
      // The item is tested again because the step above may have cleared it. A SleepingPotion
      // stays on its tile even though it has a target.
      if (tile->CurrentItem && tile->CurrentItem->GetTarget() &&
          tile->CurrentItem->ElementType() != level::ElementType::SleepingPotion) {
        Release(ItemViewOf(model, *tile->CurrentItem));
        tile->CurrentItem = nullptr;
      }
    }
    // Sent once for each board row, whether or not a box went; BoxViewHiderComponent looks at the
    // type alone.
    OverlayRemovedEvent boxes;
    boxes.Type = ElementOverlayType::Box;
    _eventAggregator.SendEvent(boxes);
  }
  for (const auto& barricade : noted) {
    if (!barricade->GetTarget()) continue;
    Release(BarricadeViewOf(model, barricade->BarricadeID()));
    std::erase(model.Barricades(), barricade);
  }
  return BaseComponent::EndRun();
}

}  // namespace battle
