#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "battle/loop/state_component.h"
#include "level/constants/action_stage_constants.h"
#include "level/model/level_interfaces.h"

namespace level {
class ElementOverlay;
class StandardElement;
class TileZone;
}  // namespace level

namespace battle {

/// One step of an attack's playback: called when its turn comes, awaited before the next.
using AttackStep = std::function<engine::Task<>()>;

/// The playback of one attacking unit (or one shot), in three phases. Steps are appended while the
/// rules walk the figures, and a few more during playback, so they are read by index.
struct AttackAnimationActions {
  /// The attacker's move.
  std::vector<AttackStep> StartAttackAction;
  /// The hits shown on the targets.
  std::vector<AttackStep> AttackAction;
  /// Removals once the hits have been shown.
  std::vector<AttackStep> EndAttackAction;
};

/// The match attack of the Match state: every unit of every figure of the move strikes the first
/// target the target rules list for it, then leaves the board.
///
/// - The model changes at once while Run walks the figures (health, killed targets, destroyed
///   overlays, zones and barricades); the views follow in the playback, which Run awaits, so the
///   next component sees the final board. Only the attackers themselves stay on their tiles until
///   their iteration's end steps.
/// - One iteration per figure tile, numbered across the figures; iterations start 50 ms apart,
///   each shows the attacker's move, waits 350 ms (175 ms in the thief phase), shows the hits,
///   waits 350 ms and runs its removals.
/// - A strike deals (b + crit b + power tile p% of b + boosted e b) x 3 against a living target of
///   the attacker's colour, from the base b of the figure.
/// - Melee units crit on the 2nd or 3rd melee strike after the previous crit (one draw of the
///   battle generator at construction and after each crit), while the figure's crits stay under
///   half its tiles; never ranged units, booster figures or the thief phase.
///
/// The fireworks, the combos and the thief phase derive from it and reuse the steps, the damage
/// pipeline and the playback.
class MatchAttackComponent : public BaseComponent {
 public:
  explicit MatchAttackComponent(level::IStageMap& stageMap);

  engine::Task<> Run() override;

  /// The time that the playback's waits derive from, in milliseconds.
  virtual int UnitsDamageTime() const { return level::ActionStageConstants::UnitsDamageTime; }

  /// Melee strikes left until the next crit (2 or 3 after each draw).
  int MeleeCritStep() const { return _meleeCritStep; }

  /// Range of the crit step's draw, the upper bound excluded.
  static constexpr int kCritStepMin = 2;
  static constexpr int kCritStepMax = 4;
  /// Multiplier of a strike on a living target of the attacker's own colour.
  static constexpr int kSameColorMultiplier = 3;
  /// The attack animation's speed during the thief phase.
  static constexpr float kThiefAttackScale = 1.5f;
  /// Wait before each further hit shown for one unit; a plain timer, not the pause gate.
  static constexpr double kHitStaggerSeconds = 0.2;

 protected:
  // The steps the derived attacks change.
  virtual void TryUnitAttack(level::Tile& tile, int iteration, int damage);
  /// Strikes the first target listed from `startPosition`; whether a strike landed.
  virtual bool TryApplyAttack(level::GridCell startPosition, level::Tile& damager, int damage,
                              level::ColorType color, int iteration);
  /// Called after every landed strike of ApplyDamage; nothing here.
  virtual void ApplySplashDamageOnNearbyEnemies(int initialDamage, level::ColorType color,
                                                level::Tile* damager,
                                                const level::TargetsData& centerTarget,
                                                int iteration, bool isCrit);
  /// Queues the attacker's move toward `target` (board coordinates) into the iteration.
  virtual void AddDamageableAction(level::Tile* damager, glm::vec2 target, int iteration,
                                   bool showCatAttackingTarget);
  /// Plays every iteration, 50 ms apart, and completes when all have ended.
  virtual engine::Task<> AttackRoutine();
  /// The move's figure that holds the tile (its added tiles first), or null.
  virtual level::MatchForm* GetMatchFormForTile(const level::Tile* tileToSearch);

  /// A tile of a figure attacks when it holds a unit (standard or fireworks).
  void Attack(level::Tile& tile, int iteration, int damage);
  /// Queues the removal of the tile's unit into the iteration's end steps.
  void Clear(level::Tile& tile, int iteration);
  /// The damage pipeline of one strike on `target` (none: nothing, false).
  bool ApplyDamage(int initialDamage, level::ColorType color, level::Tile* damager,
                   const std::optional<level::TargetsData>& target, int iteration,
                   bool allowCritical, bool allowBoostedAttack);
  /// Hands the strike to the attack of the target's kind; whether it landed.
  bool TryStartAttack(int damageDealt, level::ColorType color, level::Tile* damager,
                      const level::TargetsData& target, int iteration, bool isCrit,
                      bool showCatAttackingTarget);
  /// The three phases of one iteration.
  engine::Task<> StartIterationActions(std::shared_ptr<AttackAnimationActions> actions);
  /// One UnitMatchedEventData per figure, in list order.
  void SendEvent(const std::vector<level::MatchForm>& matches);
  /// The iteration's steps; an iteration one past the last is appended.
  AttackAnimationActions& Actions(int iteration);
  /// Sets the unit view's boosted look from the unit's flag.
  void AddActiveEffectsStatusToView(level::Tile* damager);
  bool IsThiefTime();
  /// The tile carries a power tile that is in force.
  static bool HasActivePowerTile(const level::Tile* tile);
  /// The element view registered for the element id, as T, or null.
  template <class T>
  T* ElementView(int elementId) const {
    return _stageMap.GetView<T>(elementId);
  }
  /// The tile's view as T, or null when it has none.
  template <class T>
  T* TileView(const level::Tile& tile) const {
    return dynamic_cast<T*>(TileViewOrNull(tile));
  }
  level::IView* TileViewOrNull(const level::Tile& tile) const;

  bool _hasFight = false;
  level::IStageMap& _stageMap;
  std::vector<std::shared_ptr<AttackAnimationActions>> _attackActions;
  int _meleeCritStep = -1;
  int _matchLeangth = -1;
  int _missCount = -1;

 private:
  bool TryApplyCritDamage(bool allowCrit, int initialDamage, int& damage, level::Tile* damager);
  void AddPowerTileDamage(int initialDamage, int& damage, level::Tile* damager);
  bool AddBoostedAttackDamage(int initialDamage, int& damage, level::Tile* damager);
  static void BoostTotalDamageFromColor(int& damageDealt, level::ColorType type,
                                        const level::ITargetable& targetable);

  // The attacks per target kind.
  bool TryStartAttack_Element(int damageDealt, level::Tile* damager,
                              const level::TargetsData& target, int iteration, bool isCrit,
                              bool showCatAttackingTarget);
  bool TryStartAttack_Overlay(int damageDealt, level::Tile* damager,
                              const level::TargetsData& target, int iteration, bool isCrit,
                              bool showCatAttackingTarget);
  bool TryStartAttack_Zone(int damageDealt, level::Tile* damager, const level::TargetsData& target,
                           int iteration, bool isCrit, bool showCatAttackingTarget);
  bool TryStartAttack_Barricade(int damageDealt, level::Tile* damager,
                                const level::TargetsData& target, int iteration, bool isCrit,
                                bool showCatAttackingTarget);
  bool TryApplyDamage_Element(int damage, level::Tile* ally, level::Tile& target,
                              const std::shared_ptr<level::ITargetable>& element, int iteration,
                              bool isCrit, level::Tile* damager);
  bool TryApplyDamage_Overlay(int damage, level::Tile* damager, level::Tile& target,
                              const std::shared_ptr<level::ITargetable>& overlay, int iteration,
                              bool isCrit);
  bool TryApplyDamage_Zone(int damage, level::Tile& target,
                           const std::shared_ptr<level::ITargetable>& zone, int iteration,
                           bool isCrit, level::Tile* damager);

  // The hit steps: they show the hit with the target's health after the whole move.
  engine::Task<> ElementAttackAction(std::shared_ptr<level::StandardElement> unit,
                                     std::shared_ptr<level::ITargetable> element, int viewId,
                                     int damage, bool isCrit, level::Tile* damager);
  engine::Task<> OverlayAttackAction(level::Tile* target,
                                     std::shared_ptr<level::ITargetable> overlay, int damage,
                                     bool isCrit, level::Tile* damager);
  engine::Task<> ZoneAttackAction(std::shared_ptr<level::StandardElement> unit,
                                  std::shared_ptr<level::ITargetable> zone, level::Tile* target,
                                  int damage, bool isCrit, level::Tile* damager);
  engine::Task<> BarricadeAttackAction(std::shared_ptr<level::StandardElement> unit,
                                       std::shared_ptr<level::ITargetable> barricade,
                                       int barricadeId, int damage, bool isCrit,
                                       level::Tile* damager);
  /// Waits the stagger for a unit's later hits, shows the hit and counts it.
  engine::Task<> ShowHit(std::shared_ptr<level::StandardElement> unit,
                         std::shared_ptr<level::ITargetable> target,
                         std::function<level::IView*()> view, int damage, bool isCrit,
                         level::Tile* damager);
};

}  // namespace battle
