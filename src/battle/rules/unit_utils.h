#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/color.h"
#include "level/boosters/booster_type.h"
#include "level/elements/color_type.h"
#include "level/elements/element_overlay_type.h"
#include "level/random/random.h"

namespace battle {

/// Fisher-Yates from the end: a list of c elements costs c - 1 draws with the bounds c, c - 1,
/// ..., 2, in that order.
struct ListUtils {
  template <class T>
  static void Shuffle(std::vector<T>& list, level::IRandom& random) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
      const int k = random.Next(n);
      --n;
      std::swap(list[k], list[n]);
    }
  }
};

/// A board step as a side.
struct VectorExtensions {
  /// Left, Right, Up (row + 1) or Down for the four unit steps; None for anything else.
  static level::Direction ToDirection(float x, float y);
};

/// Rules and looks of unit colours and booster kinds.
struct ElementUtil {
  /// Archers and mages: colours 3, 4 and 5.
  static bool IsRanger(level::ColorType color);
  /// A random variant of the colour's attack sound; empty for no unit colour.
  static std::string GetSingleAttackSoundName(level::ColorType color);
  /// A random loudness in [0.6, 1].
  static float GetAttackVolumeScale();
  /// The colour's display colour; clear for no unit colour.
  static engine::Color GetUnitColor(level::ColorType color);
  /// Whether the player's last passed level unlocks the unit (the archer, the mage, the wizard).
  static bool IsUnlocked(level::ColorType color, int lastLevelPassedId);
  static bool IsUnlocked(level::BoosterType booster, int lastLevelPassedId);
  /// The level that unlocks the unit or booster, named as its button on the map reads; "0" when
  /// no level does.
  static std::string GetUnlockedLevelName(level::ColorType color);
  static std::string GetUnlockedLevelName(level::BoosterType booster);
};

/// How an upgrade's strength is written.
struct UpgradeUtils {
  enum class DamageType { Flat = 0, AddedPercent = 1 };

  static DamageType GetDamageType(level::ColorType) { return DamageType::Flat; }
  static DamageType GetDamageType(level::BoosterType booster);
  /// "+25%" for an added 1.25; a flat value rounded, with thousands separated ("1,235").
  static std::string FormatDamageText(DamageType type, float value);
  /// The booster's power at the player's tier; without an economy row a warning and the
  /// default: 50 for the chain lightning, 25 for the arrows, 1 for any other.
  static float GetCurrentDamage(level::BoosterType booster);
};

}  // namespace battle
