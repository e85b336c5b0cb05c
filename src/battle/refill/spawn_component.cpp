/*
 * Refills empty tiles at the points where units enter the current stage. The constructor and the
 * stage change handler both rebuild a list of tiles that get nothing from the cell above. Run
 * walks that list, draws a colour from the tile's zone, puts the new unit on the tile and stores a
 * movement plan under the unit's ID. A pass counter, reset by StartRun and raised at the end of a
 * spawning pass, moves the start position further back for later passes. Colour history lives in
 * the zone objects, so it outlasts a single pass.
 */
#include "battle/refill/spawn_component.h"

#include <fmt/format.h>

#include "battle/loop/battle_services.h"
#include "battle/refill/check_fall_utils.h"
#include "battle/setup/item_generator.h"
#include "level/random/battle_random.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

namespace {

using level::ColorType;
using level::Tile;
using level::TileResolverUtil;

bool HasZoneOfType(const Tile& tile, level::TileZoneType type) {
  for (const auto& zone : tile.TileZones) {
    if (zone->ZoneType() == type) return true;
  }
  return false;
}

/// A wall or a blocked belt tile feeds nothing into the tile under it.
bool FeedsNothing(const Tile& above) {
  return above.GetTileType() == level::TileType::Wall ||
         (HasZoneOfType(above, level::TileZoneType::Conveyor) && TileResolverUtil::HasBlock(above));
}

}  // namespace

SpawnComponent::SpawnComponent(level::ILevelModel& generalMapModel)
    : _generalMapModel(generalMapModel) {
  // Run reads the list without building it, so it has to be filled here, before the first stage
  // change event arrives.
  RebuildSpawners();
  _eventAggregator.Add(*this, &SpawnComponent::OnStageChangeEvent);
}

void SpawnComponent::UnSubscribe() {
  BaseComponent::UnSubscribe();
  _eventAggregator.Remove(*this, &SpawnComponent::OnStageChangeEvent);
}

// The first zone marked Spawn ends the search. If the cast fails for it the result is null, and
// later zones are not tried.
level::SpawnZone* SpawnComponent::SpawnZoneOf(const Tile& tile) {
  for (const auto& zone : tile.TileZones) {
    if (zone->ZoneType() == level::TileZoneType::Spawn) {
      return dynamic_cast<level::SpawnZone*>(zone.get());
    }
  }
  return nullptr;
}

// Built on first use and then kept, so its colour history carries on from pass to pass. The table
// is taken from the level at that moment and not read again.
level::SpawnZone& SpawnComponent::GlobalSpawner() {
  if (!_globalSpawner) {
    _globalSpawner = std::make_shared<level::SpawnZone>();
    _globalSpawner->RandomData = _generalMapModel.LevelRandomUnitData();
  }
  return *_globalSpawner;
}

// Tiles without a zone share one fallback zone and its history, so two equal colours in a row
// there may come from two different tiles.
level::SpawnZone& SpawnComponent::ZoneFor(Tile& tile) {
  level::SpawnZone* zone = SpawnZoneOf(tile);
  return zone ? *zone : GlobalSpawner();
}

void SpawnComponent::OnStageChangeEvent(StageChangeEvent& data) {
  if (IBattleTelemetry* telemetry = BattleServices::Current().Telemetry) {
    // The client log takes the whole event: its kind and its fields.
    telemetry->AddClientLog(
        "SpawnComponent.OnStageChangeEvent",
        fmt::format("{{\"EventDataType\":\"{}\",\"IsLocalEvent\":{},\"SequentialId\":{}}}",
                    data.EventDataType(), data.IsLocalEvent, data.SequentialId));
  }
  RebuildSpawners();
}

void SpawnComponent::RebuildSpawners() {
  _spawnersList.clear();
  level::IStageMap& stage = _generalMapModel;
  for (int row = 0; row < stage.Height(); ++row) {
    for (int column = 0; column < stage.Width(); ++column) {
      Tile* tile = stage.TryGetTile(row, column);
      if (!tile) continue;
      // The cell that feeds this one: the previous row, whatever the gravity.
      Tile* above =
          _generalMapModel.TryGetGeneralTile({tile->IndexInMatrix.X, tile->IndexInMatrix.Y - 1});
      // A tile with a spawn zone joins the list when nothing can drop into it. The stage is asked
      // as well as the whole map, because the cell above may exist on the map and still lie
      // outside the current stage.
      if (SpawnZoneOf(*tile)) {
        const bool fedFromAbove =
            stage.TryGetTile(row - 1, column) && above && !FeedsNothing(*above) &&
            !TileResolverUtil::HasBarricadeBeetween(*above, *tile, _generalMapModel.Barricades());
        if (!fedFromAbove) _spawnersList.push_back(tile);
      } else if (row == 0) {
        // Without a zone, a top-row tile is itself the spawner when the map has no cell above it.
        // Otherwise the cell above takes that part, though it is outside the stage: for a top tile
        // at map cell (3, 8) that is (3, 7). If that cell feeds nothing, this tile adds no
        // spawner.
        if (!above) {
          _spawnersList.push_back(tile);
        } else if (!FeedsNothing(*above)) {
          _spawnersList.push_back(above);
        }
      }
    }
  }
}

engine::Task<> SpawnComponent::StartRun() {
  // Passes are counted within one run of the state, so the first units of a new run start one cell
  // behind their spawner again.
  _queueSpawnIndex = 0;
  return BaseComponent::StartRun();
}

// A tile that is not a gap passes at once. For a gap, the exit is the cell one step along the
// gravity of the last gap in the run; it must exist, be empty and unblocked, and have no barricade
// before it.
bool SpawnComponent::GapLeadsToFreeCell(Tile& tile) {
  if (tile.GetTileType() != level::TileType::Gap) return true;
  Tile* last = CheckFallUtils::GetLastGap(tile.IndexInMatrix, _generalMapModel);
  if (!last) return false;
  if (TileResolverUtil::HasBarricadeInDirection(*last, last->GravityDirection,
                                                _generalMapModel.Barricades())) {
    return false;
  }
  Tile* next = _generalMapModel.TryGetGeneralTile(
      level::Offset(last->IndexInMatrix, last->GravityDirection));
  return next && next->Empty() && !TileResolverUtil::HasBlock(*next);
}

// The start lies _queueSpawnIndex + 1 cells against the gravity. For a tile at (4, 0) with gravity
// (0, 1) and index 2, behind is 3 and the start is (4, -3). Units of successive passes therefore
// queue one cell apart instead of overlapping.
void SpawnComponent::StorePlan(Tile& tile, const level::MapElement& item,
                               const std::vector<level::UnitRandomizeData>& table) {
  level::FallSpawnUnitData plan;
  plan.QueueSpawnIndex = _queueSpawnIndex;
  const int behind = _queueSpawnIndex + 1;
  plan.StartSpawnPosition =
      glm::vec3(static_cast<float>(tile.IndexInMatrix.X - tile.GravityDirection.X * behind),
                static_cast<float>(tile.IndexInMatrix.Y - tile.GravityDirection.Y * behind), 0.0f);
  plan.LevelRandomUnitData = table;
  _generalMapModel.TemporaryDataContainer().DataForSpawningItem[item.ElementID()] = std::move(plan);
}

engine::Task<> SpawnComponent::Run() {
  if (_generalMapModel.TemporaryDataContainer().SkipThief) {
    SetResult(GameState::Win);
    return engine::CompletedTask();
  }
  for (Tile* tile : _spawnersList) {
    if (!tile->Empty() || TileResolverUtil::HasBlock(*tile)) continue;
    if (!GapLeadsToFreeCell(*tile)) continue;
    level::SpawnZone& zone = ZoneFor(*tile);
    // This test has to come before ExcludeColor, which may empty the zone's history even when no
    // unit follows.
    bool spawnsUnits = false;
    for (const auto& entry : zone.RandomData) {
      spawnsUnits = spawnsUnits || entry.UnitType == level::ElementType::Standard;
    }
    if (!spawnsUnits) continue;
    const ColorType excluded = ExcludeColor(zone);
    const level::UnitRandomizeData* entry =
        GetRandomFromGenerator(zone, excluded, level::ElementType::Standard);
    if (!entry) continue;
    auto unit = ItemGenerator::GetUnitData<level::StandardElement>(entry->ElementColor);
    tile->CurrentItem = unit;
    StorePlan(*tile, *unit, zone.RandomData);
    SetResult(GameState::Fall);
  }
  // Raised once per pass, not per unit, so units of the same pass start equally far behind their
  // spawners.
  ++_queueSpawnIndex;
  return engine::CompletedTask();
}

// A history of A, B, B returns B and is emptied, so two more draws must be recorded before a
// colour can be excluded again.
ColorType SpawnComponent::ExcludeColor(level::SpawnZone& spawnZone) {
  std::vector<ColorType>& history = spawnZone.SpawnedItems;
  if (history.size() >= 2 && history[history.size() - 1] == history[history.size() - 2]) {
    const ColorType repeated = history.back();
    history.clear();
    return repeated;
  }
  return ColorType::None;
}

const level::UnitRandomizeData* SpawnComponent::GetRandomFromGenerator(
    level::SpawnZone& spawnZone, ColorType excludeColor, level::ElementType elementType) {
  int positive = 0;
  for (const auto& entry : spawnZone.RandomData) positive += entry.Chance > 0 ? 1 : 0;
  // The count covers entries of any unit kind. With a single drawable entry there is no
  // alternative, so the exclusion is dropped before filtering.
  ColorType excluded = positive == 1 ? ColorType::None : excludeColor;

  float total = 0;
  const auto keep = [&] {
    // The list holds pointers into the zone's table, as does the returned entry, so the table must
    // not change while either is in use.
    currentRate.clear();
    total = 0;
    for (const auto& entry : spawnZone.RandomData) {
      if (entry.Chance > 0 && entry.UnitType == elementType && entry.ElementColor != excluded) {
        currentRate.push_back(&entry);
        total += entry.Chance;
      }
    }
  };
  keep();
  if (currentRate.empty() && excluded != ColorType::None) {
    // The only colour left was the one to avoid: a repeat beats an empty spawner.
    excluded = ColorType::None;
    keep();
  }
  if (currentRate.empty()) return nullptr;

  // With chances 10, 30 and 60 the total is 100; a roll of 35 passes the first sum, 10, and stops
  // at the second, 40. Entries without a chance were filtered out, so a roll of 0 cannot pick one.
  const float roll = level::GameplayCriticalRandom().Range(0.0f, total);
  // The last entry stands in if no running sum reaches the roll, so chosen is not null from here
  // on.
  const level::UnitRandomizeData* chosen = currentRate.back();
  float sum = 0;
  for (const level::UnitRandomizeData* entry : currentRate) {
    sum += entry->Chance;
    if (roll <= sum) {
      chosen = entry;
      break;
    }
  }
  spawnZone.SpawnedItems.push_back(chosen->ElementColor);
  return chosen;
}

}  // namespace battle
