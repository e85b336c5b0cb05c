/*
 * Covers the screen of a tutorial level and opens its numbered groups of tiles one after another.
 * The constructor collects the groups from the units of the whole map and, if there are any to
 * play, makes the cleaner, raises the shared blocked flag and subscribes to the tutorial's
 * messages. A turn's start or a message then covers the screen and opens one group, and the
 * opening moves the counter on, so whatever runs later finds the group just opened at the counter
 * minus one. The cleaner keeps what the opening raised until the sorting is put back. Once the
 * flag falls, turn starts, turn ends and requests for another group do nothing.
 */
#include "battle/components/block_field_component.h"

#include <algorithm>
#include <stdexcept>

#include "battle/rules/barricade_utils.h"
#include "battle_view/base_view.h"
#include "battle_view/overlay_views.h"
#include "battle_view/view_interfaces.h"
#include "battle_view/view_pool.h"
#include "level/constants/game_constants.h"
#include "level/elements/map_element.h"
#include "level/elements/overlays.h"
#include "level/model/level_model.h"
#include "level/tiles/barricade.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile.h"
#include "level/tiles/tile_zone.h"

namespace battle {
namespace {

using BlockType = core::BlockFieldEvent::BlockEventType;

// Orders inside the tutorial layer: zones at 1 lie below a unit at kTutorialOrder (2), and the
// unit's overlays at 4 lie above it.
constexpr int kZoneOrder = 1;
constexpr int kOverlayOrder = 4;

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

/// The floor view of a tile; a board drawn without floor views has none.
battle_view::IEffectable* TileView(const level::LevelModel& map, const level::Tile& tile) {
  // The lookup throws for a tile without a view; turning that into null lets the callers make do
  // with a pointer test.
  try {
    return map.GetTileView<battle_view::IEffectable>(tile.TileID());
  } catch (const std::out_of_range&) {
    return nullptr;
  }
}

// A missing item and a Void element count alike: neither can carry a cover, so the cover of such a
// tile goes on its floor view.
bool IsVoid(const level::Tile& tile) {
  return !tile.CurrentItem || tile.CurrentItem->ElementType() == level::ElementType::Void;
}

// The full path is needed to create the cover's view; taking it away needs the prefab id alone.
std::string BlockedPath() {
  return battle_view::TemplatePath(level::GameFieldConstants::OverlayPrefix,
                                   level::BlockedOverlay().PrefabID());
}

// Null, or a view that cannot be sorted, is passed over, so callers hand in lookup results without
// testing them.
void SetLayer(level::IView* view, const char* layer, int order) {
  if (auto* sorted = dynamic_cast<battle_view::ISortingOrderView*>(view)) {
    sorted->SetLayerAndOrder(layer, order);
  }
}

void SetInitialLayer(level::IView* view) {
  if (auto* sorted = dynamic_cast<battle_view::ISortingOrderView*>(view)) {
    sorted->SetInitialLayerAndOrder();
  }
}

}  // namespace

// --- BlockFieldCleaner --------------------------------------------------------------------------

void BlockFieldCleaner::TryBlockTile(level::Tile& tile, bool isTutorialHighlighted) {
  // The unit is remembered by shared pointer, so it can still be asked for its id in
  // ClearCurrentBlock even if it has left the board by then.
  if (tile.CurrentItem) _elements.push_back(tile.CurrentItem);
  battle_view::IEffectable* tileView = TileView(_stageMap, tile);
  if (isTutorialHighlighted) {
    auto glow = std::make_shared<level::TutorialHighlightZone>();
    if (tileView) {
      tileView->GetOrCreateOverlay(
          battle_view::TemplatePath(glow->PrefabPrefix(), glow->PrefabID()));
    }
    level::EffectResolverUtil::SetTileZone(tile, glow);
    // This assignment replaces the tile's list, so it has to come before the loop below, which
    // appends the other zones to it.
    _zones[&tile] = {glow};
  }
  for (battle_view::BaseView* view : BarricadeUtils::GetBarricadesViewFromTile(tile, _stageMap)) {
    _barricadeView.push_back(view);
  }
  // Tutorial glows are passed over, as the one added above is already in the list. Without a floor
  // view there is no zone to raise, and none is remembered.
  for (const auto& zone : tile.TileZones) {
    if (zone->ZoneType() == level::TileZoneType::TutorialHighlightZone || !tileView) continue;
    battle_view::IOverlayView* view = tileView->GetOrCreateOverlay(
        battle_view::TemplatePath(zone->PrefabPrefix(), zone->PrefabID()));
    if (!view) continue;
    SetLayer(view, battle_view::layers::kTutorial, kZoneOrder);
    _zones[&tile].push_back(zone);
  }
  if (!tile.CurrentItem) return;
  auto* unitView = _stageMap.GetView<battle_view::IEffectable>(tile.CurrentItem->ElementID());
  // The tip is left out here: BlockCurrentField creates and sets up its view after this call.
  for (const auto& overlay : tile.CurrentItem->ElementOverlays()) {
    if (overlay->Type() == level::ElementOverlayType::BlockedAdditionalOverlay) continue;
    if (unitView) {
      SetLayer(unitView->GetOverlayView(overlay->PrefabID()), battle_view::layers::kTutorial,
               kOverlayOrder);
    }
    // One overlay is remembered per tile: the last one raised.
    _overlays[&tile] = overlay;
  }
}

// Each list is emptied after use, so a second call in a row changes nothing. That lets a turn's
// end and a tutorial message both call it without knowing of each other.
void BlockFieldCleaner::ClearCurrentBlock() {
  for (const auto& element : _elements) {
    // Units go back to a fixed layer and order, unlike walls and most zones, which return to the
    // initial values their views hold.
    SetLayer(_stageMap.GetView(element->ElementID()), battle_view::layers::kElements, 0);
  }
  _elements.clear();
  for (auto& [tile, zones] : _zones) {
    battle_view::IEffectable* tileView = TileView(_stageMap, *tile);
    bool glowRemoved = false;
    // The loop walks the remembered list and not the tile's own, so a change to the tile's zones
    // in the body does not disturb it.
    for (const auto& zone : zones) {
      switch (zone->ZoneType()) {
        case level::TileZoneType::HighlightZone:
          if (tileView) tileView->RemoveOverlay(zone->PrefabID());
          break;
        case level::TileZoneType::TutorialHighlightZone:
          // The view is taken off once per tile, however many glows the list holds, while each
          // glow zone is still passed to DiffuseTileOverlay.
          if (!glowRemoved && tileView) tileView->RemoveOverlay(zone->PrefabID());
          glowRemoved = true;
          level::EffectResolverUtil::DiffuseTileOverlay(*tile, *zone);
          break;
        default:
          if (tileView) SetInitialLayer(tileView->GetOverlayView(zone->PrefabID()));
          break;
      }
    }
  }
  _zones.Clear();
  for (auto& [tile, overlay] : _overlays) {
    // The unit may have gone since the group opened; an emptied tile has no overlay view to put
    // back.
    if (!tile->CurrentItem) continue;
    if (auto* unitView =
            _stageMap.GetView<battle_view::IEffectable>(tile->CurrentItem->ElementID())) {
      SetLayer(unitView->GetOverlayView(overlay->PrefabID()), battle_view::layers::kOverlay, 0);
    }
  }
  _overlays.Clear();
  for (level::IView* view : _barricadeView) SetInitialLayer(view);
  _barricadeView.clear();
}

// --- BlockFieldComponent ------------------------------------------------------------------------

BlockFieldComponent::BlockFieldComponent(level::LevelModel& levelModel) : _stageMap(levelModel) {
  // The scan covers the whole map and not just the current screen, so the highest group number is
  // known from the start. Units listing {0, 2} and {1} give a maximum of 2, that is groups 0 to 2.
  int maximum = 0;
  for (int row = 0; row < _stageMap.GHeight(); ++row) {
    for (int column = 0; column < _stageMap.GWidth(); ++column) {
      level::Tile* tile = _stageMap.GetGeneralTile(row, column);
      if (!tile || !tile->CurrentItem) continue;
      auto blocked =
          level::EffectResolverUtil::GetItemOverlay<level::BlockedOverlay>(*tile->CurrentItem);
      if (!blocked) continue;
      // The lists are copied because the overlay itself is taken off the unit when its group opens
      // or the turn ends, while a tile may open again in a later group.
      _blockedTiles[tile] = BlockedStatus{blocked->NonHighlighted, blocked->Numbers};
      for (int number : blocked->Numbers) maximum = std::max(maximum, number);
    }
  }
  _maxOverlayNumber = std::max(maximum, 0);
  const bool skipped = _stageMap.TemporaryDataContainer().TutorialTemporaryData.IsSkipped;
  if (skipped) UnblockAll(true, std::nullopt);
  if (_blockedTiles.IsEmpty() || skipped) return;
  // The cleaner is made before the flag goes up: BlockCurrentField uses it without a null test.
  _fieldCleaner = std::make_unique<BlockFieldCleaner>(_stageMap);
  SetFieldBlocked(true);
  _eventAggregator.Add(*this, &BlockFieldComponent::TutorialTriggered);
  _subscribed = true;
}

// The flag lives in the level's temporary data and not in this class, so other holders of the
// level model read the same value.
bool BlockFieldComponent::IsFieldBlocked() const {
  return _stageMap.TemporaryDataContainer().TutorialTemporaryData.IsFieldBlocked;
}

void BlockFieldComponent::SetFieldBlocked(bool blocked) {
  _stageMap.TemporaryDataContainer().TutorialTemporaryData.IsFieldBlocked = blocked;
}

void BlockFieldComponent::Publish(BlockType type, bool isBlocked) {
  core::BlockFieldEvent event;
  event.EventType = type;
  event.IsBlocked = isBlocked;
  _eventAggregator.SendEvent(event);
}

engine::Task<> BlockFieldComponent::StartRun() {
  if (!IsFieldBlocked()) co_return;
  // The listeners run inside the publication: a stage may start, and a message that asks for the
  // board opens a group before the comparison below.
  Publish(BlockType::FieldBlocked, _maxOverlayNumber >= _currentOverlayNumber);
  // With a maximum of 2 and no extra requests, three turns open groups 0, 1 and 2. The fourth
  // finds the counter at 3 and only drops the flag, as the end of the third turn has already
  // lifted the covers.
  if (_maxOverlayNumber < _currentOverlayNumber) {
    SetFieldBlocked(false);
  } else {
    BlockAllField();
    BlockCurrentField();
  }
}

engine::Task<> BlockFieldComponent::EndRun() {
  if (!IsFieldBlocked()) co_return;
  // The counter already stands one past the open group, which is why UnblockTile looks for k - 1.
  UnblockAll(false, _currentOverlayNumber);
  ClearSortingOrder();
  Publish(BlockType::FieldUnblocked, false);
}

void BlockFieldComponent::UnSubscribe() {
  // A passive level never subscribed, and a second call finds the flag down; both leave the
  // aggregator alone.
  if (!_subscribed) return;
  _eventAggregator.Remove(*this, &BlockFieldComponent::TutorialTriggered);
  _subscribed = false;
}

void BlockFieldComponent::TutorialTriggered(core::BlockFieldEvent& event) {
  switch (event.EventType) {
    case BlockType::MakeBlockField:
      // Once the block is over (every group opened, or the tutorial cleared) nothing blocks this
      // board again: the turn's end, which would lift a new cover, does nothing any more.
      if (!IsFieldBlocked()) break;
      // What the previous group raised goes back first, so that the cleaner then holds the new
      // group alone.
      ClearSortingOrder();
      if (_currentOverlayNumber <= _maxOverlayNumber) {
        BlockAllField();
        BlockCurrentField();
      } else {
        UnblockAll(false, _currentOverlayNumber);
        SetFieldBlocked(false);
      }
      break;
    case BlockType::ClearBlockField:
      ClearSortingOrder();
      // Without a k the tips of groups that have not opened yet are removed too, since none of
      // them will open any more.
      UnblockAll(false, std::nullopt);
      SetFieldBlocked(false);
      break;
    // The component hears its own Publish calls as well; these two types are its announcements and
    // ask nothing of it.
    case BlockType::FieldBlocked:
    case BlockType::FieldUnblocked:
      break;
  }
}

void BlockFieldComponent::ClearSortingOrder() {
  if (_fieldCleaner) _fieldCleaner->ClearCurrentBlock();
}

void BlockFieldComponent::BlockAllField() {
  for (int row = 0; row < _stageMap.Height(); ++row) {
    for (int column = 0; column < _stageMap.Width(); ++column) {
      level::Tile* tile = _stageMap.TryGetTile(row, column);
      if (!tile) continue;
      // Each tile gets a cover of its own, because IsCurrentBlocked is later changed unit by unit;
      // a shared cover would change for all of them at once.
      auto cover = std::make_shared<level::BlockedOverlay>();
      cover->IsCurrentBlocked = true;
      if (IsVoid(*tile)) {
        if (battle_view::IEffectable* view = TileView(_stageMap, *tile)) {
          if (auto* overlay = view->GetOrCreateOverlay(BlockedPath())) overlay->SetEffectLevel(1);
        }
        continue;
      }
      auto* unitView = _stageMap.GetView<battle_view::IEffectable>(tile->CurrentItem->ElementID());
      // A unit without a view gets no cover in the model either.
      if (!unitView) continue;
      level::EffectResolverUtil::SetItemOverlay(*tile->CurrentItem, cover);
      if (auto* overlay = unitView->GetOrCreateOverlay(BlockedPath())) overlay->SetEffectLevel(1);
    }
  }
}

// Runs after BlockAllField: it takes the covers off the tiles of group n and raises their units,
// leaving the others covered.
void BlockFieldComponent::BlockCurrentField() {
  const int n = _currentOverlayNumber;
  for (auto& [generalTile, status] : _blockedTiles) {
    if (generalTile->Empty()) continue;
    // The groups are keyed by tiles of the whole map. A tile outside the current screen finds no
    // counterpart here and is passed over.
    level::Tile* tile =
        _stageMap.TryGetTile(_stageMap.IndexInStageMatrix(generalTile->IndexInMatrix));
    if (!tile || !tile->CurrentItem) continue;
    level::MapElement& unit = *tile->CurrentItem;
    auto blocked = level::EffectResolverUtil::GetItemOverlay<level::BlockedOverlay>(unit);
    if (blocked) blocked->IsCurrentBlocked = true;
    if (Contains(status.NumberIndexes, n)) {
      auto* unitView = _stageMap.GetView<battle_view::IEffectable>(unit.ElementID());
      if (blocked) {
        // The cover must be off before TryBlockTile runs, since that raises and remembers the
        // overlays still on the unit, apart from the tip.
        unit.RemoveOverlay(blocked.get());
        if (unitView) unitView->RemoveOverlay(blocked->PrefabID());
      }
      if (auto* sorted = _stageMap.GetView<battle_view::ISortingOrderView>(unit.ElementID())) {
        const bool onPowerTile =
            level::EffectResolverUtil::GetTileZone<level::PowerTileZone>(tile) != nullptr;
        sorted->SetLayerAndOrder(battle_view::layers::kTutorial,
                                 onPowerTile ? kPowerTileTutorialOrder : kTutorialOrder);
        // A tile with groups {1, 3} and non-highlighted {3} opens with the glow in group 1 and
        // without it in group 3.
        _fieldCleaner->TryBlockTile(*tile, !Contains(status.NonHighlightIndexes, n));
      }
    }
    auto tip = level::EffectResolverUtil::GetItemOverlay<level::BlockedAdditionalOverlay>(unit);
    // The tip has numbers of its own: a tile that opens in groups 1 and 2 with a tip for {2} shows
    // it only the second time.
    if (tip && Contains(status.NumberIndexes, n) && Contains(tip->Numbers, n)) {
      auto* unitView = _stageMap.GetView<battle_view::IEffectable>(unit.ElementID());
      auto* tipView = unitView
                          ? dynamic_cast<battle_view::BlockedAdditionalOverlayView*>(
                                unitView->GetOrCreateOverlay(battle_view::TemplatePath(
                                    level::GameFieldConstants::OverlayPrefix, tip->PrefabID())))
                          : nullptr;
      if (tipView) {
        if (tip->TipStatic) {
          tipView->SetStatic();
        } else {
          tipView->SetDirection(static_cast<int>(tip->TipDirection));
        }
      }
    }
  }
  // The counter moves even when no tile on this screen belongs to group n, so an empty group
  // cannot hold up the end of the block.
  ++_currentOverlayNumber;
}

void BlockFieldComponent::UnblockAll(bool wholeMap, std::optional<int> k) {
  const int height = wholeMap ? _stageMap.GHeight() : _stageMap.Height();
  const int width = wholeMap ? _stageMap.GWidth() : _stageMap.Width();
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      level::Tile* tile =
          wholeMap ? _stageMap.GetGeneralTile(row, column) : _stageMap.TryGetTile(row, column);
      if (tile) UnblockTile(*tile, k);
    }
  }
}

void BlockFieldComponent::UnblockTile(level::Tile& tile, std::optional<int> k) {
  // The same test as in BlockAllField, so a void tile loses its cover from the floor view and a
  // unit from both model and view.
  if (IsVoid(tile)) {
    if (battle_view::IEffectable* view = TileView(_stageMap, tile)) {
      view->RemoveOverlay(level::BlockedOverlay().PrefabID());
    }
  } else {
    level::MapElement& unit = *tile.CurrentItem;
    auto* unitView = _stageMap.GetView<battle_view::IEffectable>(unit.ElementID());
    auto blocked = level::EffectResolverUtil::GetItemOverlay<level::BlockedOverlay>(unit);
    // A board drawn without views still loses its covers, so that the rules see a free board.
    if (blocked) {
      blocked->IsCurrentBlocked = false;
      unit.RemoveOverlay(blocked.get());
      if (unitView) unitView->RemoveOverlay(blocked->PrefabID());
    }
  }
  // A Void element is still an item, so its tile goes through the tip check too.
  if (!tile.CurrentItem) return;
  level::MapElement& unit = *tile.CurrentItem;
  auto tip = level::EffectResolverUtil::GetItemOverlay<level::BlockedAdditionalOverlay>(unit);
  // With k = 3 only tips that list group 2 go; without a k every tip goes.
  if (!tip || (k && !Contains(tip->Numbers, *k - 1))) return;
  unit.RemoveOverlay(tip.get());
  if (auto* unitView = _stageMap.GetView<battle_view::IEffectable>(unit.ElementID())) {
    unitView->RemoveOverlay(tip->PrefabID());
  }
}

}  // namespace battle
