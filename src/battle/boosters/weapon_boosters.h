#pragma once

#include <vector>

#include "battle/boosters/booster_component.h"

namespace level {
class MapElement;
}

namespace battle {

/// Arms every melee unit (or, for the arrows, every ranged unit) of the stage with a poisoned
/// weapon for three turns. Runs in the player's turn, in the pass that ends it, so the weapons
/// are on before the Match state; the tile chosen only shows where the player pointed.
class PoisonBoosterComponent : public BoosterComponent {
 public:
  static constexpr int kTurns = 3;

  explicit PoisonBoosterComponent(level::IStageMap& stageMap) : BoosterComponent(stageMap) {}

  level::BoosterType BoosterType() const override { return level::BoosterType::PoisonArrows; }
  std::string GetCantApplyReason(level::GridCell) override { return {}; }
  engine::Task<> Effect() override;

  bool IsRanger = false;

 private:
  void AddPoisonWeapon(level::Tile& tile, level::MapElement& unit);
};

class PoisonArrowsBoosterComponent : public PoisonBoosterComponent {
 public:
  explicit PoisonArrowsBoosterComponent(level::IStageMap& stageMap)
      : PoisonBoosterComponent(stageMap) {
    IsRanger = true;
  }
};

class PoisonSwordsBoosterComponent : public PoisonBoosterComponent {
 public:
  using PoisonBoosterComponent::PoisonBoosterComponent;
  level::BoosterType BoosterType() const override { return level::BoosterType::PoisonSwords; }
};

/// Turns the chosen unit and its left and right neighbours into fireworks of their colours,
/// which then attack.
class BarrelBarrageBoosterComponent : public BoosterComponent {
 public:
  /// The fireworks settle this long before they start to fizz (a plain wait).
  static constexpr double kSettleSeconds = 0.35;

  explicit BarrelBarrageBoosterComponent(level::IStageMap& stageMap);

  level::BoosterType BoosterType() const override { return level::BoosterType::BarrelBarrage; }
  bool IsAvailableIndex(level::GridCell stageIndex) override;
  std::string GetCantApplyReason(level::GridCell) override { return {}; }
  void SetInitialHighlight() override;
  void SelectZone(level::GridCell stageIndex) override;
  void SelectingTargetChanged(SelectingTargetEvent& event) override;
  void BoosterStartUsed(BoosterStartUsingEvent& event) override;
  engine::Task<> Effect() override;

 private:
  std::vector<level::Tile*> _barrelTiles;
  std::vector<level::Tile*> _savedTiles;
  BoosterStartUsingEvent _lastStart;
};

}  // namespace battle
