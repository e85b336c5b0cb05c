#pragma once

#include <memory>

#include "battle/loop/state_component.h"
#include "engine/ordered_map.h"
#include "level/elements/bosses.h"
#include "level/model/level_interfaces.h"
#include "level/tiles/tile_zone.h"

namespace battle {

/// The bosses of one kind on the current stage, in scan order, each with the whole-grid position
/// of its tile.
using BossMap = engine::OrderedMap<std::shared_ptr<level::BossEnemy>, level::GridCell>;

/// Base of every boss's turn in the enemies' turn. Each turn it rescans the stage for its kind
/// and, when any stands there, announces BossAttackEvent and awaits the kind's Attack.
///
/// Construction has two phases: the machine constructs the component, then calls Setup, which
/// makes the first scan and the kind's own set-up (a constructor cannot reach the kind's scan).
class BossComponent : public BaseComponent {
 public:
  explicit BossComponent(level::IStageMap& stageMap);

  /// The first scan, then OnSetUp.
  void Setup();

  virtual level::ElementType BossType() const = 0;
  /// Empties the map and fills it with the stage's bosses of the kind.
  virtual void PrepareStageBoss();
  virtual engine::Task<> Attack(BossMap bosses) = 0;

  /// The tile holds an item of the kind.
  bool IsUsingOnTile(level::Tile& tile) override;
  engine::Task<> Run() override;

  const BossMap& Bosses() const { return _bosses; }

 protected:
  /// The kind's work after the first scan.
  virtual void OnSetUp() {}
  /// The stage tile of a boss's whole-grid position.
  level::Tile* TileOf(level::GridCell whole) const;

  level::IStageMap& _stageMap;
  BossMap _bosses;
};

/// Clears dead bosses, their parts and destroyed big zones from the board in the Match state,
/// and waits for the longest death animation that it started.
class BigEnemyDeadComponent : public BaseComponent {
 public:
  explicit BigEnemyDeadComponent(level::IStageMap& stageMap);
  engine::Task<> Run() override;

 private:
  level::IStageMap& _stageMap;
};

}  // namespace battle
