#pragma once

// The enemies' turns of the vines, the body snatchers, the baby dragons and the healers.

#include <array>
#include <memory>
#include <vector>

#include "battle/loop/state_component.h"
#include "level/model/level_interfaces.h"

namespace level {
class Enemy;
class Healer;
class TiesOverlay;
}  // namespace level

namespace battle {

/// Vines on units thicken and spread to neighbouring units and empty tiles. One draw a turn
/// picks how far they grow (even on a stage without vines), and one more each spread picks
/// where.
class VineRiseComponent : public BaseComponent {
 public:
  /// The weights of growing 1, 2, 3 or 4 steps in a turn.
  static constexpr std::array<int, 4> DistributeChance = {15, 25, 45, 35};

  explicit VineRiseComponent(level::IStageMap& stageMap);
  bool IsUsingOnTile(level::Tile& tile) override;
  engine::Task<> Run() override;

  /// The steps of a draw r in 0..119: the first whose running weight reaches r.
  static int StepsFor(int roll);

 private:
  level::IStageMap& _stageMap;
};

/// Body snatchers count down and throw their overlay (ties, vines or boxes) at random units;
/// a unit tied long enough turns into the enemy of its ties.
class BodySnatcherTurn : public BaseComponent {
 public:
  static constexpr int Timer = 300;

  explicit BodySnatcherTurn(level::IStageMap& stageMap);
  engine::Task<> Run() override;

 private:
  void InfectionResult();
  engine::Task<> UnitTurnToEnemy(level::Tile* tile, std::shared_ptr<level::TiesOverlay> ties);
  void SeedInfection(level::Tile& snatcherTile, level::Tile* target);

  level::IStageMap& _stageMap;
  std::vector<level::Tile*> _infections;
  std::vector<level::Tile*> _snatcherTiles;
};

/// Every baby dragon without an overlay throws a barricade onto the board.
class BabyDragonAttackComponent : public BaseComponent {
 public:
  static constexpr int AttackTimeMls = 300;

  explicit BabyDragonAttackComponent(level::IStageMap& stageMap);
  engine::Task<> Run() override;

 private:
  level::IStageMap& _stageMap;
};

/// Every healer heals every other enemy (bosses aside) by 15 percent of its maximum health.
class HealerTurnComponent : public BaseComponent {
 public:
  static constexpr int Delay = 1000;
  static constexpr int HealPercentage = 15;

  explicit HealerTurnComponent(level::IStageMap& stageMap);
  engine::Task<> Run() override;

 private:
  void CheckTiles();
  void Heal();

  level::IStageMap& _stageMap;
  std::vector<std::shared_ptr<level::Healer>> _healers;
  std::vector<std::shared_ptr<level::Enemy>> _enemies;
};

}  // namespace battle
