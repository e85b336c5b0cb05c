#pragma once

#include <vector>

#include "level/constants/game_constants.h"
#include "level/elements/element_overlay.h"
#include "level/elements/element_type.h"
#include "level/elements/targetable.h"

namespace level {

/// Base of the overlays that attacks can hit (box, trap, ties, vine): their own health, an
/// optional mission flag and targetability. A hit that leaves one at 0 health announces
/// `OverlayDestroyedEvent`; the attack code then removes it.
class TargetableOverlay : public ElementOverlay, public ITargetable {
 public:
  level::ColorType ColorType() const override { return ElementOverlay::ColorType(); }
  void SetColorType(level::ColorType color) override { ElementOverlay::SetColorType(color); }
  int Tier() const override { return ElementOverlay::Tier(); }
  int CurrentHealth() const override { return _currentHealth; }
  void SetCurrentHealth(int health) override { _currentHealth = health; }
  /// 0 unless the kind says otherwise (ties and vine never set it).
  float GetHealthPercent() const override { return 0.0f; }
  std::optional<bool> IsMissionTarget() const override { return _isMissionTarget; }
  void SetIsMissionTarget(std::optional<bool> value) override { _isMissionTarget = value; }
  bool IsTargetable() const override { return _isTargetable; }
  void SetIsTargetable(bool value) override { _isTargetable = value; }

 protected:
  /// A health hit of `power` through the damage rule; announces the overlay's end at 0.
  bool ApplyHealthHit(int power);
  /// A counted hit (1, or 2 for a boosted unit's first) through the damage rule.
  bool ApplyCountedHit(IMapElement* attacker);

  int _currentHealth = 0;

 private:
  void AnnounceIfDestroyed();

  std::optional<bool> _isMissionTarget;
  bool _isTargetable = true;
};

/// Base of the box and the trap: blocks its tile; merging never goes above `MaxLevel`.
class BaseTrapItemOverlay : public TargetableOverlay {
 public:
  BaseTrapItemOverlay() = default;
  explicit BaseTrapItemOverlay(int tier) { _tier = tier; }
  bool IsBlocked() const override { return true; }
  void Increase(int count) override;
};

/// A box over a unit: blocks the tile and matching; health from the default health list.
class BoxTrapItemOverlay : public BaseTrapItemOverlay {
 public:
  using BaseTrapItemOverlay::BaseTrapItemOverlay;
  ElementOverlayType Type() const override { return ElementOverlayType::Box; }
  /// "Box" followed by the colour's name, e.g. BoxColor2.
  std::string PrefabID() const override;
  int MaxLevel() const override { return 1; }
  bool IsBlockMatch() const override { return true; }
  void Initialize() override;
  float GetHealthPercent() const override;
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;
  int MaxHealth() const { return _maxHealth; }

 private:
  int _maxHealth = 0;
};

/// A trap: like a box, but its health is its tier and it is worn down hit by hit.
class TrapItemOverlay : public BaseTrapItemOverlay {
 public:
  using BaseTrapItemOverlay::BaseTrapItemOverlay;
  ElementOverlayType Type() const override { return ElementOverlayType::Trap; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::Trap); }
  bool IsBlockMatch() const override { return true; }
  void Initialize() override { _currentHealth = _tier; }
  /// The current health as a number, not a fraction.
  float GetHealthPercent() const override { return static_cast<float>(_currentHealth); }
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;
  /// The tier.
  std::any GetDataForView() override { return _tier; }
};

/// A marker of the level file; it blocks nothing and no rule reads it.
class ExtraDamageOverlay : public ElementOverlay {
 public:
  ExtraDamageOverlay() = default;
  explicit ExtraDamageOverlay(int tier) { _tier = tier; }
  ElementOverlayType Type() const override { return ElementOverlayType::ExtraDamage; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::BonusDamage); }
};

/// Ties thrown by a body snatcher: block the unit and its matching, one health. When
/// `TurnsToTransform` drops below 1 the unit turns into an enemy of `SpawnEnemyType`.
class TiesOverlay : public TargetableOverlay {
 public:
  ElementOverlayType Type() const override { return ElementOverlayType::TiesGuardian; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::Ties); }
  bool IsBlocked() const override { return true; }
  bool IsBlockMatch() const override { return true; }
  void Initialize() override { _currentHealth = 1; }
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;
  /// The kind the unit turns into; fixed by the class.
  virtual ElementType SpawnEnemyType() const { return ElementType::Guardian; }
  virtual int TurnsToTransform() const { return _turnsToTransform; }
  virtual void SetTurnsToTransform(int turns) { _turnsToTransform = turns; }

  static constexpr int kDefaultTurnsToTransform = 3;

 private:
  int _turnsToTransform = kDefaultTurnsToTransform;
};

class TiesHealer : public TiesOverlay {
 public:
  ElementOverlayType Type() const override { return ElementOverlayType::TiesHealer; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::TiesHealer); }
  ElementType SpawnEnemyType() const override { return ElementType::Healer; }
};

class TiesShielder : public TiesOverlay {
 public:
  ElementOverlayType Type() const override { return ElementOverlayType::TiesShielder; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::TiesShielder); }
  ElementType SpawnEnemyType() const override { return ElementType::Shielder; }
};

class TiesRam : public TiesOverlay {
 public:
  ElementOverlayType Type() const override { return ElementOverlayType::TiesRam; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::TiesRam); }
  ElementType SpawnEnemyType() const override { return ElementType::Ram; }
};

/// Poison on a unit's weapon, put there by the poison boosters; counted down each enemies' turn.
class PoisonWeaponOverlay : public ElementOverlay {
 public:
  ElementOverlayType Type() const override { return ElementOverlayType::PoisonWeapon; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::PoisonWeapon); }
  int Turns = 0;
};

/// Marks a poisoned enemy; each enemies' turn deals it forced damage until `Turns` runs out.
class PoisonedOverlay : public ElementOverlay {
 public:
  ElementOverlayType Type() const override { return ElementOverlayType::Poisoned; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::Poisoned); }
  int Turns = 0;
};

/// Marks a unit taken by the colour bomb.
class ColorBombOverlay : public ElementOverlay {
 public:
  ElementOverlayType Type() const override { return ElementOverlayType::ColorBomb; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::ColorBomb); }
};

/// Marks the thief's tile during the end-of-level thief phase.
class ThiefOverlay : public ElementOverlay {
 public:
  ElementOverlayType Type() const override { return ElementOverlayType::ThiefOverlay; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::ThiefOverlay); }
};

/// A vine thrown by the jungler and grown by the vine turn (up to 2 health); worn down by hits.
class VineOverlay : public TargetableOverlay {
 public:
  ElementOverlayType Type() const override { return ElementOverlayType::VineOverlay; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::Vine); }
  bool IsBlocked() const override { return true; }
  bool IsBlockMatch() const override { return true; }
  int MaxLevel() const override { return 2; }
  void Initialize() override { _currentHealth = _tier; }
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;
  /// The current health.
  std::any GetDataForView() override { return _currentHealth; }
};

/// The tutorial's field block: while `IsCurrentBlocked`, the unit blocks its tile and cannot be
/// swiped. The step
/// numbers in `Numbers` open it; a unit opened in a step of `NonHighlighted` is not highlighted.
class BlockedOverlay : public ElementOverlay {
 public:
  ElementOverlayType Type() const override { return ElementOverlayType::BlockedOverlay; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::Blocked); }
  bool IsBlocked() const override { return IsCurrentBlocked; }
  /// Only the units of the open group move.
  bool NotSwipeable() const override { return IsCurrentBlocked; }

  bool IsCurrentBlocked = false;
  std::vector<int> Numbers;
  std::vector<int> NonHighlighted;
};

/// The tutorial's hint arrow on a unit, shown in the steps listed in `Numbers`. The unit can be
/// swiped only while the arrow points somewhere.
class BlockedAdditionalOverlay : public ElementOverlay {
 public:
  ElementOverlayType Type() const override { return ElementOverlayType::BlockedAdditionalOverlay; }
  std::string PrefabID() const override {
    return std::string(GameFieldConstants::BlockedAdditional);
  }
  bool NotSwipeable() const override { return TipDirection == Direction::None; }

  std::vector<int> Numbers;
  Direction TipDirection = Direction::None;
  bool TipStatic = false;
};

}  // namespace level
