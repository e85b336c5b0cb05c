#pragma once

#include <memory>
#include <vector>

#include "battle/loop/battle_events.h"
#include "battle/loop/state_component.h"
#include "level/model/level_interfaces.h"
#include "level/tiles/tile_zone.h"

namespace battle {

/// Fills empty spawner tiles with new standard units during the Fall state, one unit per spawner
/// and pass. Colours are drawn by weight from the spawner's table (the level's own table for a
/// spawner without a spawn zone) on the battle's seeded generator, avoiding a third unit of one
/// colour in a row from one spawner. Each new unit gets a movement plan so that its view enters
/// from behind the spawner. The spawner list follows the current stage.
///
/// The scout and fireworks spawners build on its spawner list, fallback zone and weighted draw.
class SpawnComponent : public BaseComponent {
 public:
  explicit SpawnComponent(level::ILevelModel& generalMapModel);

  void UnSubscribe() override;
  engine::Task<> StartRun() override;
  engine::Task<> Run() override;

  /// The spawners of the current stage, in scan order.
  const std::vector<level::Tile*>& Spawners() const { return _spawnersList; }
  /// The spawn zone of the tiles that have none: the level's own colour table.
  level::SpawnZone& GlobalSpawner();

  /// The colour of the zone's last two spawns when they are equal (the history is then emptied),
  /// otherwise None.
  static level::ColorType ExcludeColor(level::SpawnZone& spawnZone);
  /// One weighted entry of the zone's table of that unit kind, avoiding `excludeColor`; appends
  /// its colour to the zone's history. One seeded draw. When the exclusion leaves nothing it is
  /// dropped; when still nothing is left, null and no draw.
  const level::UnitRandomizeData* GetRandomFromGenerator(level::SpawnZone& spawnZone,
                                                         level::ColorType excludeColor,
                                                         level::ElementType elementType);

  /// The tile's first spawn zone, when that zone is a spawn zone.
  static level::SpawnZone* SpawnZoneOf(const level::Tile& tile);

 protected:
  void OnStageChangeEvent(StageChangeEvent& data);
  void RebuildSpawners();
  /// For a gap spawner: the run of gaps under it leads to a free cell.
  bool GapLeadsToFreeCell(level::Tile& tile);
  /// Records where the new item's view enters and the table it was drawn from.
  void StorePlan(level::Tile& tile, const level::MapElement& item,
                 const std::vector<level::UnitRandomizeData>& table);
  level::SpawnZone& ZoneFor(level::Tile& tile);

  level::ILevelModel& _generalMapModel;
  std::vector<level::Tile*> _spawnersList;
  std::shared_ptr<level::SpawnZone> _globalSpawner;
  int _queueSpawnIndex = 0;

 private:
  std::vector<const level::UnitRandomizeData*> currentRate;
};

/// The standard spawner once more, as the Match state's last component: spawner tiles emptied by
/// the attacks are refilled before the Fall state starts.
class PowerTileSpawnComponent : public SpawnComponent {
 public:
  using SpawnComponent::SpawnComponent;
};

}  // namespace battle
