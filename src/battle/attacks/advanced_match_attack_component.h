#pragma once

#include <optional>
#include <vector>

#include "battle/attacks/match_attack_component.h"

namespace battle {

/// Fires the fireworks units of the move's figures, before the match attack. Each firework fires
/// three shots (fewer when one finds nothing), each at a target of a category drawn by the level's
/// weights, with the power-tile, boost and colour bonuses but never a crit; the shots start 75 ms
/// apart, each with its sound, and the firework leaves the board after the last. One
/// FireworkDestroyEvent follows the move's fireworks.
///
/// When a category finds nothing, it leaves the search, the locked categories too, and the
/// unlocked ones left share what the locked ones do not hold, in the level's own records, for the
/// rest of the level. With no category left, or weights that add up to nothing, the shot takes the
/// first target of the list.
class AdvancedMatchAttackComponent : public MatchAttackComponent {
 public:
  explicit AdvancedMatchAttackComponent(level::IStageMap& stageMap)
      : MatchAttackComponent(stageMap) {}

  engine::Task<> Run() override;
  int UnitsDamageTime() const override { return level::ActionStageConstants::FireworkDamageTime; }

  /// One target for a shot from `startPosition` by the colour's style; none for an empty list.
  std::optional<level::TargetsData> GetTargetForFireworks(level::GridCell startPosition,
                                                          level::ColorType color);
  /// A target of `allTargets` in the category (one draw among the candidates), or none.
  std::optional<level::TargetsData> GetTargetFromRandomizeData(
      const level::SimpleRandomizeData& data, const std::vector<level::TargetsData>& allTargets);

  static constexpr int kShots = 3;
  /// The weights of the categories add up to this.
  static constexpr float kWholeChance = 100.0f;

 protected:
  bool TryApplyAttack(level::GridCell startPosition, level::Tile& damager, int damage,
                      level::ColorType color, int iteration) override;
  engine::Task<> AttackRoutine() override;

 private:
  bool _fireworkDestroyed = false;
};

}  // namespace battle
