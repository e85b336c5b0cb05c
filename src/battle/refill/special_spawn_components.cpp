/*
 * Puts fireworks and rams on the board up to the limits in the level data. Both components keep a
 * flag that says whether another one is wanted; it is set in the constructor, then refreshed by a
 * destroy or kill event and after a spawn. The number spawned so far is kept in the level data,
 * not in the component. Fireworks reuse the base spawner list, colour draw and movement plan, and
 * ask for the Fall state. Rams instead look for their zones across the map, replace what stands
 * there and start their view's slide directly.
 */
#include "battle/refill/special_spawn_components.h"

#include <algorithm>

#include "battle/rules/spawn_util.h"
#include "battle/setup/item_generator.h"
#include "battle_view/view_interfaces.h"
#include "level/elements/enemies.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

namespace {

using level::ElementType;
using level::Tile;
using level::TileResolverUtil;

// Counted afresh from the tiles at each call instead of kept as a running number, so the result
// holds however an element left the board.
int CountOnBoard(const level::ILevelModel& map, ElementType type) {
  int count = 0;
  for (int row = 0; row < map.GHeight(); ++row) {
    for (int column = 0; column < map.GWidth(); ++column) {
      const Tile* tile = map.GetGeneralTile(row, column);
      if (tile && tile->CurrentItem && tile->CurrentItem->ElementType() == type) ++count;
    }
  }
  return count;
}

}  // namespace

// Fireworks.

FireworksSpawnComponent::FireworksSpawnComponent(level::ILevelModel& generalMapModel)
    : SpawnComponent(generalMapModel) {
  level::AdditionalElementsSpawnData& data = _generalMapModel.FireworksData().LevelData;
  // Elements present at the start count as spawned, and the total is raised by the same number.
  // With 3 on the board and a TotalCount of 10, the total becomes 13 and ten more may come. For a
  // TotalCount of -1 the sum falls below the spawned count, which is why Run tests -1 separately.
  data.SpawnedCount = GetCountOnBoard();
  data.TotalGameCount = data.SpawnedCount + data.TotalCount;
  UpdateNeedSpawn();
  _eventAggregator.Add(*this, &FireworksSpawnComponent::FireworkDestroyEventHandler);
}

void FireworksSpawnComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &FireworksSpawnComponent::FireworkDestroyEventHandler);
  SpawnComponent::UnSubscribe();
}

// The tile plays no part: the level's board limit answers for the whole map, and a limit of 0
// turns it off.
bool FireworksSpawnComponent::IsUsingOnTile(Tile&) {
  return _generalMapModel.FireworksData().LevelData.MaximumOnBoard > 0;
}

int FireworksSpawnComponent::GetCountOnBoard() const {
  return CountOnBoard(_generalMapModel, ElementType::Fireworks);
}

void FireworksSpawnComponent::UpdateNeedSpawn() {
  const level::AdditionalElementsSpawnData& data = _generalMapModel.FireworksData().LevelData;
  _isNeedSpawn = GetCountOnBoard() < data.MaximumOnBoard || data.TotalCount == -1;
}

void FireworksSpawnComponent::FireworkDestroyEventHandler(core::FireworkDestroyEvent&) {
  UpdateNeedSpawn();
}

engine::Task<> FireworksSpawnComponent::Run() {
  if (!IsComponentNeeded()) return engine::CompletedTask();
  level::AdditionalElementsSpawnData& data = _generalMapModel.FireworksData().LevelData;
  level::IStageMap& stage = _generalMapModel;
  const bool wanted = _isNeedSpawn &&
                      (data.SpawnedCount < data.TotalGameCount || data.TotalCount == -1) &&
                      !_generalMapModel.IsGlobalMissionCompleted();
  if (wanted) {
    for (Tile* tile : _spawnersList) {
      if (stage.IndexInStageMatrix(*tile).Y >= stage.Height()) continue;
      level::SpawnZone& zone = ZoneFor(*tile);
      // The flag is tested again for each spawner because a spawn earlier in this loop may have
      // cleared it.
      if (!_isNeedSpawn || !tile->Empty() || TileResolverUtil::HasBlock(*tile)) continue;
      if (!_generalMapModel.HasTileInActive(tile->IndexInMatrix)) continue;
      // As with standard units, this check and the gap check come before ExcludeColor, so a
      // spawner that is passed over keeps its colour history.
      const bool spawnsFireworks =
          std::any_of(zone.RandomData.begin(), zone.RandomData.end(),
                      [](const auto& entry) { return entry.UnitType == ElementType::Fireworks; });
      if (!spawnsFireworks) continue;
      if (!GapLeadsToFreeCell(*tile)) continue;

      // A tile's own spawn zone is shared with the standard spawner, so firework and unit colours
      // enter one history there. The fallback zone belongs to this component alone.
      const level::ColorType excluded = ExcludeColor(zone);
      const level::UnitRandomizeData* entry =
          GetRandomFromGenerator(zone, excluded, ElementType::Fireworks);
      if (!entry) continue;
      auto firework = ItemGenerator::GetUnitData<level::FireworksElement>(entry->ElementColor);
      tile->CurrentItem = firework;
      StorePlan(*tile, *firework, zone.RandomData);
      SetResult(GameState::Fall);
      ++data.SpawnedCount;
      // With a maximum of 3 and 2 standing, the first new firework makes the count 3, clears the
      // flag and ends spawning for the rest of the pass.
      _isNeedSpawn = GetCountOnBoard() < data.MaximumOnBoard;
    }
  }
  // Raised even when no firework was wanted, so one that comes in a later pass still starts as far
  // back as that pass requires.
  ++_queueSpawnIndex;
  return engine::CompletedTask();
}

// Rams.

RamSpawnComponent::RamSpawnComponent(level::ILevelModel& generalMapModel)
    : _generalMapModel(generalMapModel) {
  level::RamLevelData& data = _generalMapModel.RamLevelData();
  // Rams present at the start use up part of the total, which is not raised for them as it is for
  // fireworks. With 2 standing and a TotalGameCount of 5, three more may come.
  data.SpawnedCount = GetCountOnBoard();
  _isNeedSpawn = data.SpawnedCount < data.MaximumOnBoard;
  _eventAggregator.Add(*this, &RamSpawnComponent::RamKillEventHandler);
}

void RamSpawnComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &RamSpawnComponent::RamKillEventHandler);
}

// Besides answering for the component, this is the filter Run uses to find ram tiles.
bool RamSpawnComponent::IsUsingOnTile(Tile& tile) {
  return std::any_of(tile.TileZones.begin(), tile.TileZones.end(), [](const auto& zone) {
    return zone->ZoneType() == level::TileZoneType::RamSpawnZone;
  });
}

int RamSpawnComponent::GetCountOnBoard() const {
  return CountOnBoard(_generalMapModel, ElementType::Ram);
}

void RamSpawnComponent::RamKillEventHandler(level::KillElementEvent& data) {
  if (data.Type != ElementType::Ram) return;
  // The killed ram still stands on the board when its death is announced.
  _isNeedSpawn = GetCountOnBoard() - 1 < _generalMapModel.RamLevelData().MaximumOnBoard;
}

engine::Task<> RamSpawnComponent::Run() {
  if (!IsComponentNeeded()) return engine::CompletedTask();
  level::RamLevelData& data = _generalMapModel.RamLevelData();
  if (!_isNeedSpawn || data.SpawnedCount >= data.TotalGameCount) {
    return engine::CompletedTask();
  }
  for (int row = 0; row < _generalMapModel.GHeight(); ++row) {
    for (int column = 0; column < _generalMapModel.GWidth(); ++column) {
      Tile* tile = _generalMapModel.GetGeneralTile(row, column);
      if (!tile || !IsUsingOnTile(*tile)) continue;
      // The scan covers the whole map, so tiles outside the active stage must be dropped here. The
      // flag and the total are checked for each tile because Spawn changes both.
      if (!_isNeedSpawn || !_generalMapModel.HasTileInActive(tile->IndexInMatrix)) continue;
      if (TileResolverUtil::HasBlock(*tile) || data.SpawnedCount >= data.TotalGameCount) continue;
      if (!tile->Empty()) {
        // An occupied tile is given up just for these two kinds, and not while the item is
        // blocked; anything else keeps its place.
        const ElementType type = tile->CurrentItem->ElementType();
        const bool replaceable =
            type == ElementType::Standard || type == ElementType::SleepingPotion;
        if (!replaceable || tile->CurrentItem->IsBlocked()) continue;
      }
      Spawn(*tile);
    }
  }
  return engine::CompletedTask();
}

void RamSpawnComponent::Spawn(Tile& tile) {
  level::RamLevelData& data = _generalMapModel.RamLevelData();
  if (tile.CurrentItem) {
    // The old view is found through the ID of the item on the tile, so this must happen before the
    // ram takes that item's place.
    ItemGenerator::DestroyItemView(_generalMapModel.GetView(tile.CurrentItem->ElementID()));
  }
  auto enemy = SpawnUtil::SpawnEnemy(ElementType::Ram, data.RamTier, tile, _generalMapModel);
  if (auto* ram = dynamic_cast<level::Ram*>(enemy.get())) {
    ram->SetJustSpawned(true);
    ram->SetSpawnedUnit(data.SpawnedType);
    ram->SetSpawnedTier(data.SpawnedTier);
  }
  enemy->SetIsMissionTarget(true);

  auto* view = dynamic_cast<battle_view::IView*>(_generalMapModel.GetView(enemy->ElementID()));
  // A view is created, initialised and registered just when the lookup finds none. If creation
  // fails too, the ram still stands in the model and is counted below, but nothing slides in.
  if (!view) {
    view = ItemGenerator::GetOrCreateItemView(*enemy, true);
    if (view) {
      view->Initialize(enemy->GetDataForView());
      _generalMapModel.SetElementView(enemy->ElementID(), view);
    }
  }
  if (view) {
    // The start is one step with the gravity, opposite to the side falling units come from: for a
    // tile at (2, 5) with gravity (0, 1) it is (2, 6). The map index is set to the final cell at
    // once, before the slide ends.
    const level::GridCell from = level::Offset(tile.IndexInMatrix, tile.GravityDirection);
    view->SetPosition(glm::vec3(static_cast<float>(from.X), static_cast<float>(from.Y), 0.0f));
    view->SetMapIndex(tile.IndexInMatrix);
    if (auto* moveable = dynamic_cast<battle_view::IMoveable*>(view)) {
      moveable->StartMoveTo(glm::vec3(TileResolverUtil::GetPositionForView(tile), 0), kSlideSeconds,
                            {});
    }
  }
  ++data.SpawnedCount;
  // The new ram is included in this count, so the scan in Run stops placing rams once the limit is
  // reached.
  _isNeedSpawn = GetCountOnBoard() < data.MaximumOnBoard;
}

}  // namespace battle
