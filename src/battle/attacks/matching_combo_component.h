#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "battle/attacks/match_attack_component.h"
#include "level/elements/active_effects.h"

namespace battle_view {
struct ComboPopupArgs;
}

namespace battle {

/// One combo attack that is shown: who flies from where to where, for which figure.
struct ComboAnimInfo {
  level::Tile* Attacker = nullptr;
  level::IView* AttackerView = nullptr;
  /// Always false.
  bool ShouldTriggerVFX = false;
  glm::vec2 Target{};
  /// The figure centre's board index.
  glm::vec2 StartPos{};
  level::ColorType Color = level::ColorType::None;
  bool ShouldHideInComboPopup = false;
  level::MatchForm* MatchForm = nullptr;
};

/// Big figures bring more attackers, after the match attack has played. A figure of 4 to 6 units
/// adds 1 to 3 attacks of its colour, a figure of 7 or 8 an attack on every target (at least 7
/// attempts while targets remain); 9 or more give nothing. Attackers are the colour's units still
/// on the stage, row by row, then extra units that fly in from beside the board. A Backup Attack
/// buff lets any figure of its colour qualify and counts its power as more units, once a move per
/// colour; its board attackers show a trail first. Every attack starts from the figure's damage;
/// only the counted attacks crit (the figure's share does not limit them); only combo attacks
/// splash, with the Splash Attack buff, on the 8 cells around the target. The combo banner is
/// announced 700 ms before the attacks play; board units that attacked leave the board.
///
/// Booster figures never combo. No buff is found in PVP.
class MatchingComboComponent : public MatchAttackComponent {
 public:
  explicit MatchingComboComponent(level::IStageMap& stageMap) : MatchAttackComponent(stageMap) {}

  engine::Task<> Run() override;

  /// `count` more attacks for the figure from the iteration on; answers the next iteration.
  int Attack(int count, level::MatchForm& form, int iteration);
  /// Attacks on every target seen from the figure's centre; answers the next iteration.
  int AttackAll(level::MatchForm& form, int iteration);
  /// A new unit of the colour on a tile of no board.
  level::Tile* CreateExtraCatAndTile(level::ColorType color);

  /// Combo attackers prepared since the level began; places the extra units.
  int SpawnedCount() const { return _spawnedCount; }

  static constexpr int kBannerMilliseconds = 700;
  static constexpr int kBackupTrailMilliseconds = 600;
  /// The figure size from which a figure combos without a buff.
  static constexpr int kComboMatchLevel = 4;
  /// Attempts of an attack on all, while targets remain.
  static constexpr int kAttackAllAttempts = 7;
  /// Extra units appear this many cells left and right of the stage's centre.
  static constexpr float kExtraUnitSideOffset = 6;

 protected:
  void ApplySplashDamageOnNearbyEnemies(int initialDamage, level::ColorType color,
                                        level::Tile* damager,
                                        const level::TargetsData& centerTarget, int iteration,
                                        bool isCrit) override;
  void AddDamageableAction(level::Tile* attacker, glm::vec2 target, int iteration,
                           bool showCatAttackingTarget) override;
  engine::Task<> AttackRoutine() override;
  level::MatchForm* GetMatchFormForTile(const level::Tile* tileToSearch) override;

 private:
  ComboAnimInfo InitializeDamageableAction(level::Tile* attacker, glm::vec2 target);
  glm::vec3 GetStartPosition() const;
  engine::Task<> ComboAction(ComboAnimInfo comboAnimInfo, int iteration, level::Tile* damager);
  void AddActiveEffectsToComboPopupArgs(battle_view::ComboPopupArgs& args);
  bool IsBoostedAttackActiveInTile(const level::Tile* tile, battle_view::ComboPopupArgs& args,
                                   level::ActiveEffect& buff);
  bool IsBackupAttackActiveInComboAnimInfo(const ComboAnimInfo& info,
                                           level::ActiveEffect& buff) const;
  bool IsSplashAttackActiveInComboAnimInfo(const ComboAnimInfo& info,
                                           level::ActiveEffect& buff) const;
  bool TryAddActiveEffectToArgs(const level::Tile* tile, battle_view::ComboPopupArgs& args,
                                const level::ActiveEffect& buff);
  /// The colour's units on the stage that may join, row by row.
  std::vector<level::Tile*> Candidates(const level::MatchForm& form) const;
  level::Tile* NextAttacker(const std::vector<level::Tile*>& candidates, std::size_t index,
                            level::MatchForm& form);

  std::vector<ComboAnimInfo> _comboAnimInfo;
  level::MatchForm* _tempMatchForm = nullptr;
  int _spawnedCount = 0;
  std::vector<level::Tile*> _attackedTiles;
  std::vector<level::ActiveEffect> _triggeredBackupAttack;
  bool _shouldShowComboPopup = false;
  int _countOfBackupAttackCats = 0;
  /// The extra units' tiles: kept until the next move, beyond the playback that uses them.
  std::vector<std::shared_ptr<level::Tile>> _extraTiles;
};

}  // namespace battle
