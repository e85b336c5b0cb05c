#pragma once

#include "battle/loop/state_component.h"
#include "battle/refill/spawn_component.h"
#include "core/events/battle_events.h"
#include "level/elements/element_events.h"
#include "level/model/level_interfaces.h"

namespace battle {

/// Drops fireworks into empty spawner tiles during the Fall state while the level wants more on
/// the board ("maxOnBoard", "total"; a total of -1 has no limit) and its goal is not yet met.
/// The colour is one weighted seeded draw from the spawner's fireworks entries.
class FireworksSpawnComponent : public SpawnComponent {
 public:
  explicit FireworksSpawnComponent(level::ILevelModel& generalMapModel);

  void UnSubscribe() override;
  bool IsUsingOnTile(level::Tile& tile) override;
  engine::Task<> Run() override;

  /// Fireworks on the whole map.
  int GetCountOnBoard() const;

 private:
  void FireworkDestroyEventHandler(core::FireworkDestroyEvent& data);
  /// Fewer on the board than the most allowed, or no limit at all.
  void UpdateNeedSpawn();

  bool _isNeedSpawn = false;
};

/// Places rams on ram spawn zones in the Match state while fewer than the level's most are on the
/// board and the level's goal still counts more. A unit or potion standing there is replaced; the
/// ram slides in from one cell along the gravity. Draws nothing.
class RamSpawnComponent : public BaseComponent {
 public:
  static constexpr float kSlideSeconds = 0.15f;

  explicit RamSpawnComponent(level::ILevelModel& generalMapModel);

  void UnSubscribe() override;
  bool IsUsingOnTile(level::Tile& tile) override;
  engine::Task<> Run() override;

  /// Rams of the plain kind on the whole map.
  int GetCountOnBoard() const;

 private:
  void RamKillEventHandler(level::KillElementEvent& data);
  void Spawn(level::Tile& tile);

  level::ILevelModel& _generalMapModel;
  bool _isNeedSpawn = false;
};

}  // namespace battle
