#pragma once

#include <optional>

#include "level/economy/reward_entities.h"
#include "level/elements/color_type.h"

namespace level {

/// One timed attack buff the player holds for a unit colour.
struct ActiveEffect {
  ColorType UnitColor = ColorType::None;
  ActiveEffectType Type = ActiveEffectType::BoostedAttack;
  float EffectPower = 3.0f;
};

/// The player's timed attack buffs as the battle asks for them.
class IActiveEffectsSource {
 public:
  /// The first buff of that kind for the unit colour, after dropping the expired ones; none in
  /// PVP and while the buff feature is off.
  virtual std::optional<ActiveEffect> TryGetActiveEffect(ActiveEffectType type,
                                                         ColorType unitColor) = 0;

 protected:
  ~IActiveEffectsSource() = default;
};

}  // namespace level
