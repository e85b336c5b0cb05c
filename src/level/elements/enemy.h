#pragma once

#include <map>
#include <string>

#include "level/elements/map_element.h"
#include "level/elements/targetable.h"

namespace level {

/// Extra values that a kind hands the enemy turn logic.
using CustomParameters = std::map<std::string, bool, std::less<>>;

/// Base of the elements that match figures attack: health from the fighting tables, the kill
/// event, targetability. Obstacles reuse it and report that they are not enemies.
class Enemy : public MapElement, public ITargetable {
 public:
  level::ColorType ColorType() const override { return MapElement::ColorType(); }
  void SetColorType(level::ColorType color) override { MapElement::SetColorType(color); }
  int Tier() const override { return MapElement::Tier(); }
  bool IsEnemy() const override { return true; }
  bool IsBlocked() const override { return true; }
  /// `InitializeHealth`, then the overlays.
  void Initialize() override;
  std::shared_ptr<ITargetable> GetTarget() override;

  int CurrentHealth() const override { return _currentHealth; }
  void SetCurrentHealth(int health) override { _currentHealth = health; }
  /// Empty for every kind but the builder body snatcher.
  virtual CustomParameters GetCustomParameters() const { return {}; }
  bool IsTargetable() const override { return _targetable; }
  void SetIsTargetable(bool value) override { _targetable = value; }
  /// Max and current health from the fighting tables (its type and tier, not a boss).
  virtual void InitializeHealth();
  /// Current over max health. Before initialisation max health is 0 and the view reads 0.
  float GetHealthPercent() const override;
  /// A health hit through the damage rule; at 0 health sends `KillElementEvent`.
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;

  std::optional<bool> IsMissionTarget() const override { return _isMissionTarget; }
  void SetIsMissionTarget(std::optional<bool> value) override { _isMissionTarget = value; }

  int MaxHealth() const { return _maxHealth; }
  /// Sets max and current health; used by bosses that create parts.
  void SetMaxHealth(int health);

 protected:
  /// The enemy rule of `TryApplyDamage` with the kill event's score.
  bool ApplyEnemyHit(int power, int killScore);
  /// Sends `KillElementEvent` for this element.
  void AnnounceKill(int scoreCount);

  int _maxHealth = 0;

 private:
  int _currentHealth = 0;
  bool _targetable = true;
  std::optional<bool> _isMissionTarget;
};

using EnemyPtr = std::shared_ptr<Enemy>;

}  // namespace level
