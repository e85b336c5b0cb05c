#pragma once

#include <optional>

#include "level/elements/color_type.h"

namespace level {

class IMapElement;

/// Anything an attack can hit: enemies, bosses, some obstacles and overlays.
class ITargetable {
 public:
  virtual level::ColorType ColorType() const = 0;
  virtual void SetColorType(level::ColorType color) = 0;
  virtual int Tier() const = 0;
  /// Hit points left.
  virtual int CurrentHealth() const = 0;
  virtual void SetCurrentHealth(int health) = 0;
  /// What the health bar shows; for enemies the fraction of health left.
  virtual float GetHealthPercent() const = 0;
  /// Applies one hit from `attacker` (or nothing). `isForce` asks the target to ignore its own
  /// damage reduction. False when the target did not take the hit.
  virtual bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) = 0;
  /// When set, whether this target counts for the missions; unset leaves it to the missions.
  virtual std::optional<bool> IsMissionTarget() const = 0;
  virtual void SetIsMissionTarget(std::optional<bool> value) = 0;
  /// Whether attacks may choose this target.
  virtual bool IsTargetable() const = 0;
  virtual void SetIsTargetable(bool value) = 0;
  /// Prepares health before the battle.
  virtual void Initialize() = 0;

 protected:
  ~ITargetable() = default;
};

}  // namespace level
