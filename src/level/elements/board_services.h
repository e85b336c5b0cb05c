#pragma once

#include "level/boosters/booster_type.h"
#include "level/elements/color_type.h"

namespace core {
class EventAggregator;
}

namespace level {

class BoostersSpriteResolver;
class IActiveEffectsSource;
class IEconomySource;

/// The player's unit record as board items read it.
class IReadOnlyUserUnitsData {
 public:
  /// The player's current tier for a unit colour (1 for a colour never upgraded).
  virtual int GetUnitTier(ColorType color) const = 0;

 protected:
  ~IReadOnlyUserUnitsData() = default;
};

/// Gives the player's unit record.
class IUserUnitsDataProvider {
 public:
  virtual const IReadOnlyUserUnitsData& GetUserUnitsData() = 0;

 protected:
  ~IUserUnitsDataProvider() = default;
};

/// The player's booster upgrade record as booster items read it.
class IReadOnlyBoosterUpgradeData {
 public:
  /// The player's current upgrade tier of a booster (1 for one never upgraded).
  virtual int GetBoosterTier(BoosterType type) const = 0;

 protected:
  ~IReadOnlyBoosterUpgradeData() = default;
};

/// The level telemetry's count of what the action phase dealt.
class IActionPhaseStatistics {
 public:
  virtual void AddDamage(int damage) = 0;
  virtual void AddHit() = 0;

 protected:
  ~IActionPhaseStatistics() = default;
};

/// What the level model reaches outside itself: the bus, the economy records, the player's units
/// and booster tiers, and the level telemetry. The composition binds one set for the whole run; a
/// test binds its own with a BoardServicesScope. A service left null is absent: events and
/// telemetry then go nowhere, and a read of a missing record fails with a clear error.
struct BoardServices {
  core::EventAggregator* Bus = nullptr;
  IEconomySource* Economy = nullptr;
  IUserUnitsDataProvider* UserUnits = nullptr;
  IActionPhaseStatistics* Statistics = nullptr;
  const IReadOnlyBoosterUpgradeData* BoosterUpgrades = nullptr;
  const BoostersSpriteResolver* BoosterSprites = nullptr;
  /// The player's timed attack buffs; none bound: no buff is active.
  IActiveEffectsSource* ActiveEffects = nullptr;

  /// The services bound now (all null when nothing is bound).
  static const BoardServices& Current();
  static void Bind(const BoardServices& services);
};

/// Binds a set of board services for its lifetime and then restores the one before.
class BoardServicesScope {
 public:
  explicit BoardServicesScope(const BoardServices& services);
  ~BoardServicesScope();
  BoardServicesScope(const BoardServicesScope&) = delete;
  BoardServicesScope& operator=(const BoardServicesScope&) = delete;

 private:
  BoardServices _previous;
};

}  // namespace level
