#pragma once

// The turns of the huge bosses: guardian (with Yin and Yang), patrol, shielder (with its three
// kin) and chameleon.

#include <vector>

#include "battle/bosses/boss_component.h"

namespace battle {

class TileZoneRemovedEvent;

/// After `LevelStartDelay` turns, and then every `TurnsBeforeSpawn` turns, shoots
/// `SpawnCount` enemies onto random units. The counters belong to the component: every boss of
/// the kind handled in a turn advances them.
class BossHugeGuardianComponent : public BossComponent {
 public:
  using BossComponent::BossComponent;
  level::ElementType BossType() const override { return level::ElementType::BossHugeGuardian; }
  engine::Task<> Attack(BossMap bosses) override;

 private:
  int _currentTurnCount = 0;
  int _turnCountSinceLastAttack = 0;
};

class BossYinComponent : public BossHugeGuardianComponent {
 public:
  using BossHugeGuardianComponent::BossHugeGuardianComponent;
  level::ElementType BossType() const override { return level::ElementType::BossYin; }
};

class BossYangComponent : public BossHugeGuardianComponent {
 public:
  using BossHugeGuardianComponent::BossHugeGuardianComponent;
  level::ElementType BossType() const override { return level::ElementType::BossYang; }
};

/// A 2 x 2 boss that jumps each turn to another patrol area of its own, and stays down for a
/// turn when the ground under it is destroyed. A move refills the board.
class BossHugePatrolComponent : public BossComponent {
 public:
  static constexpr float kMoveSeconds = 0.15f;

  explicit BossHugePatrolComponent(level::IStageMap& stageMap);
  level::ElementType BossType() const override { return level::ElementType::BossHugePatrol; }
  engine::Task<> Attack(BossMap bosses) override;
  void UnSubscribe() override;

  /// The body tiles of an area whose corner is `corner`: (0, -1), (-1, 0), (-1, -1) from it.
  static std::vector<level::GridCell> GetPartTiles(level::GridCell corner);

 private:
  void CheckFall(TileZoneRemovedEvent& event);
  bool IsFallen(level::BossHugePatrol& boss, level::GridCell position) const;
  void FindZoneElements(const level::BossEnemy& boss);
  void MoveBoss(const std::shared_ptr<level::BossEnemy>& boss, level::HugePatrolZone& zone,
                level::GridCell oldPosition);
  void MoveBossParts(level::HugePatrolZone& zone, level::GridCell oldPosition);
  void UpdateBigView(const level::BossEnemy& boss, level::GridCell newPosition);

  std::vector<level::HugePatrolZone*> _patrolZones;
  BossMap _updatedPositions;
};

/// Shoots a squad of minions onto random units and keeps its shield up while any of them
/// lives; when the squad is gone it waits and shoots a new one. Squads and counters are kept
/// per boss id for the whole battle.
class BossHugeShielderComponent : public BossComponent {
 public:
  static constexpr int Timer = 300;
  static constexpr int kShotMilliseconds = 150;

  using BossComponent::BossComponent;
  level::ElementType BossType() const override { return level::ElementType::BossHugeShielder; }
  engine::Task<> Attack(BossMap bosses) override;
  /// The shield drops once the whole squad is dead.
  engine::Task<> EndRun() override;

 private:
  void ShowShield(level::BossHugeShielder& boss);

  engine::OrderedMap<int, std::vector<std::shared_ptr<level::Enemy>>> _spawnedEnemiesByBoss;
  engine::OrderedMap<int, int> _turnsByBoss;
};

class BossWhitewalkerComponent : public BossHugeShielderComponent {
 public:
  using BossHugeShielderComponent::BossHugeShielderComponent;
  level::ElementType BossType() const override { return level::ElementType::BossWhitewalker; }
};

class BossDragonTamerComponent : public BossHugeShielderComponent {
 public:
  using BossHugeShielderComponent::BossHugeShielderComponent;
  level::ElementType BossType() const override { return level::ElementType::BossDragonTamer; }
};

class BossSiegeMachineComponent : public BossHugeShielderComponent {
 public:
  using BossHugeShielderComponent::BossHugeShielderComponent;
  level::ElementType BossType() const override { return level::ElementType::BossSiegeMachine; }
};

/// Every third turn (from its first) changes colour and throws boxes of its new colour over
/// three random units.
class BossHugeChameleonComponent : public BossComponent {
 public:
  static constexpr int Timer = 300;
  static constexpr int SpawnCounter = 3;

  using BossComponent::BossComponent;
  level::ElementType BossType() const override { return level::ElementType::BossHugeChameleon; }
  engine::Task<> Attack(BossMap bosses) override;

 private:
  engine::OrderedMap<int, int> _turnsByBoss;
};

}  // namespace battle
