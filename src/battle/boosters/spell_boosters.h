#pragma once

#include <array>
#include <vector>

#include "battle/boosters/booster_component.h"
#include "engine/node.h"

namespace battle {

/// A bolt strikes the chosen target and leaps on to up to four more, each the nearest live target
/// to the last one; each hit is weaker than the one before.
class ChainLightningBoosterComponent : public BoosterComponent {
 public:
  /// Damage factors per hit; their number is the number of hits of a chain.
  static constexpr std::array<float, 5> _damageCascades = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
  /// Size and opacity of the highlight per place in the chain.
  static constexpr std::array<float, 5> _vfxSizes = {1.0f, 0.8f, 0.6f, 0.4f, 0.4f};
  static constexpr std::array<float, 5> _vfxAlphas = {1.0f, 0.8f, 0.6f, 0.4f, 0.4f};
  /// Seconds of flight per cell, and the flight of a leap that goes nowhere.
  static constexpr float FlyTime = 0.045f;
  static constexpr float MinDamageDelay = 0.25f;

  explicit ChainLightningBoosterComponent(level::IStageMap& stageMap)
      : BoosterComponent(stageMap) {}

  level::BoosterType BoosterType() const override { return level::BoosterType::ChainLightning; }
  /// The tile holds a target for a ranged unit.
  bool IsAvailableIndex(level::GridCell stageIndex) override;
  bool CanApplyBooster(level::GridCell stageIndex) override { return IsAvailableIndex(stageIndex); }
  std::string GetCantApplyReason(level::GridCell stageIndex) override;
  void SetInitialHighlight() override;
  void SelectZone(level::GridCell stageIndex) override;
  void BoosterStartUsed(BoosterStartUsingEvent& event) override;
  engine::Task<> Effect() override;

  /// The chain the highlight shows from `chosen`: at most five tiles.
  std::vector<level::Tile*> GetHighlightedTiles(level::Tile& chosen);
  const std::vector<level::Tile*>& Targets() const { return _targets; }

 private:
  /// The targets a ranged unit on `tile` sees, barricades and the tiles of `skip` left out.
  std::vector<level::TargetsData> TargetsAround(level::Tile& tile,
                                                const std::vector<level::Tile*>& skip);
  void ThrowBolt(glm::vec3 from, glm::vec3 to, float time);

  std::vector<level::Tile*> _targets;
  engine::NodeHandle<> _lightningBolt;
};

/// Fills the colour bomb's charge by about half of its maximum.
class ManaBoostBoosterComponent : public BoosterComponent {
 public:
  static constexpr float ShowTime = 0.5f;
  static constexpr float FlyTime = 0.5f;
  /// The share of the maximum that one boost adds.
  static constexpr float kBoostShare = 0.5075f;

  explicit ManaBoostBoosterComponent(level::IStageMap& stageMap) : BoosterComponent(stageMap) {}

  level::BoosterType BoosterType() const override { return level::BoosterType::ManaBoost; }
  /// The bomb is not full and the player is past the bomb's unlock; the cell is ignored.
  bool CanApplyBooster(level::GridCell stageIndex) override;
  std::string GetCantApplyReason(level::GridCell stageIndex) override;
  /// Highlights nothing: only reports whether the boost can be applied.
  void SetInitialHighlight() override;
  void SelectZone(level::GridCell) override {}
  engine::Task<> Effect() override;
};

}  // namespace battle
