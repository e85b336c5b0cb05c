#pragma once

// The catadragon and its nest, which work as a pair: the nest hatches baby dragons, and the
// catadragon throws barricades every turn in which no nest hatched.

#include "battle/bosses/boss_component.h"

namespace core {
class SpawnBabyDragonEvent;
}

namespace battle_view {
class BossCatadragonView;
class BossCatadragonNestView;
}  // namespace battle_view

namespace battle {

/// Counts turns and hatches a baby dragon on one of its pattern tiles every fifth turn (the
/// first time in its second) while fewer than five baby dragons stand on the stage.
class BossCatadragonNestComponent : public BossComponent {
 public:
  static constexpr int StageDelayMls = 567;
  static constexpr int SpawnDelayMls = 600;
  static constexpr int MoveToSpawn = 5;
  static constexpr int MaxBabyDragonCount = 5;

  using BossComponent::BossComponent;
  level::ElementType BossType() const override { return level::ElementType::BossCatadragonNest; }
  engine::Task<> Attack(BossMap bosses) override;

 protected:
  void OnSetUp() override;

 private:
  engine::Task<> SpawnBabyDragon(std::shared_ptr<level::BossCatadragonNest> nest);

  bool _isFirstMove = false;
  engine::OrderedMap<int, int> _turnsByBoss;
  /// The pattern zones of the stage current at set-up, in scan order, with their tiles.
  engine::OrderedMap<level::BossPatternZone*, level::Tile*> _patternTiles;
};

/// Throws three barricades onto the board every turn, except in a turn in which a nest hatched.
class BossCatadragonComponent : public BossComponent {
 public:
  static constexpr float ShootTime = 0.2f;
  static constexpr int kShootMilliseconds = 200;

  explicit BossCatadragonComponent(level::IStageMap& stageMap);
  level::ElementType BossType() const override { return level::ElementType::BossCatadragon; }
  /// A catadragon on the tile; it also tells the level analysis that enemies move first.
  bool IsUsingOnTile(level::Tile& tile) override;
  engine::Task<> Attack(BossMap bosses) override;
  void UnSubscribe() override;

 private:
  void SpawnBabyDragon(core::SpawnBabyDragonEvent& event);
  engine::Task<> SpawnBarricade(int viewId);

  bool _isNeedSpawnBarricades = true;
};

}  // namespace battle
