#pragma once

#include <memory>

#include <boost/describe/class.hpp>
#include <string>
#include <vector>

#include "level/boosters/booster_type.h"
#include "level/elements/color_type.h"
#include "level/elements/element_type.h"

namespace level {

/// Health overrides of one element type, by tier (entry 0 is tier 1).
struct HealthData {
  ElementType _elementType = ElementType::Unknown;
  std::vector<int> _health;

  /// The entry for `tier`; a tier past the end uses the last entry; tier 0 or an empty list give 0.
  int GetHealth(int tier) const;
};
BOOST_DESCRIBE_STRUCT(HealthData, (), (_elementType, _health))

/// Damage of the units of one colour, by tier.
struct FriendlyDamageData {
  std::string _name;
  ColorType _color = ColorType::None;
  std::vector<int> _damage;

  /// As `HealthData::GetHealth`.
  int GetDamage(int tier) const;
};
BOOST_DESCRIBE_STRUCT(FriendlyDamageData, (), (_name, _color, _damage))

/// Booster damage by tier; carried with the record, read by no rule.
struct BoosterDamageData {
  std::string _name;
  BoosterType _booster = BoosterType::LegacyLeaderCross;
  std::vector<float> _damage;

  /// As `HealthData::GetHealth`.
  float GetDamage(int tier) const;
  BoosterType Booster() const { return _booster; }
};
BOOST_DESCRIBE_STRUCT(BoosterDamageData, (), (_name, _booster, _damage))

/// The fighting tables of the global economy: unit damage, enemy and overlay health.
struct FightingData {
  std::vector<int> _defaultHealth;
  std::vector<int> _defaultBossHealth;
  std::vector<HealthData> _healthData;
  std::vector<FriendlyDamageData> _damageData;
  std::vector<BoosterDamageData> _boosterData;

  /// Damage of a unit: the first row of its colour (none gives 0).
  int GetUnitDamage(ColorType color, int tier) const;
  /// Health of a target: its type's row, or the default list when that gives 0.
  int GetElementHealth(ElementType type, int tier, bool isBoss) const;
  /// Entry tier - 1 of the boss or the ordinary default list. Throws std::out_of_range when the
  /// list does not cover the tier: economy data must cover every tier a level uses.
  int GetElementDefaultHealth(int tier, bool isBoss) const;

  /// The tables of the bound global economy, kept alive with it; throws when it is not loaded.
  static std::shared_ptr<const FightingData> Instance();
};
BOOST_DESCRIBE_STRUCT(FightingData, (),
                      (_defaultHealth, _defaultBossHealth, _healthData, _damageData, _boosterData))

}  // namespace level
