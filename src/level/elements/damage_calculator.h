#pragma once

#include "level/boosters/booster_type.h"
#include "level/elements/color_type.h"

namespace level {

class IMapElement;
class ITargetable;
class StandardElement;
class Tile;
struct ActiveEffect;
struct MatchForm;

/// The PVP rules of damage: the current player's strike for a colour, and the power of the
/// current player's booster or colour bomb.
class IPvpDamageRules {
 public:
  virtual int GetCatDamage(ColorType color) = 0;
  virtual float GetBoosterPower(BoosterType type) = 0;

 protected:
  ~IPvpDamageRules() = default;
};

/// The one place that takes damage off anything attackable, and that says how hard a unit
/// strikes. Targets call `TryApplyDamage` from their own damage operation and send their kill or
/// destroy event after it returns, so the damage event always comes first.
class DamageCalculator {
 public:
  /// Selects the single-player or the PVP rules until the next call. The PVP rules are kept
  /// when a later call switches PVP off; they are read only while PVP is on.
  static void InitializeDamageCalculation(bool isPVP, IPvpDamageRules* pvpRules = nullptr);
  static bool IsPVP();
  /// The PVP rules while PVP is on; null otherwise.
  static IPvpDamageRules* PvpRules();

  /// In PVP the current player's damage for the unit's colour; otherwise the unit's own damage
  /// when above 0, else the fighting table's for its colour and tier.
  static int GetDamage(const StandardElement& element);

  /// False, changing nothing, when the target is already at 0 health. Otherwise health drops by
  /// `power`, never below 0; a health hit sends `DamageDealtEvent` with the power and counts the
  /// damage dealt, any other sends `ElementHitEvent` and counts one hit. True.
  static bool TryApplyDamage(int power, ITargetable& target, bool isHealthDamage);
};

/// The hit rules of targets that count hits, and the timed attack buffs per unit colour.
class AttacksUtils {
 public:
  /// The hit size for targets that count hits: 1, or 2 for the first hit of a unit with a boosted
  /// attack (each boosted hit raises its count); never more than `currentHealth`.
  static int GetHitDamage(int currentHealth, IMapElement* attacker);
  /// The same rule as the target's view shows it, from the view's own count; counts nothing.
  /// Never below 0.
  static int ViewGetHitDamage(int currentHealthShown, const IMapElement* attacker,
                              bool& isBoostedAttack, bool& isSplashDamage);

  /// The boosted-attack buff for the figure's colour (also for a booster's figure); false for no
  /// figure. `buff` receives the buff when one is found.
  static bool IsBoostedAttackActiveForColor(const MatchForm* form, ActiveEffect* buff = nullptr);
  /// The boosted-attack buff for the colour; whether a booster attacks changes nothing.
  static bool IsBoostedAttackActiveForColor(bool fromBooster, ColorType color,
                                            ActiveEffect* buff = nullptr);
  /// The splash buff for the figure's colour; false for no figure and for a booster's figure.
  static bool IsSplashDamageActiveForColor(const MatchForm* form, ActiveEffect* buff = nullptr);
  /// The tile holds a player's unit that attacks with the boosted-attack buff.
  static bool TileHasBoostedAttack(const Tile* tile);
  /// The tile holds a player's unit that attacks with the splash buff.
  static bool TileHasSplashDamage(const Tile* tile);
};

}  // namespace level
