#pragma once

#include <string>

#include "level/elements/color_type.h"

namespace battle_view {

/// What the views need to know of a unit's colour: how it fights and how it sounds.
struct ElementUtil {
  /// Colours 3, 4 and 5 fight from afar.
  static bool IsRanger(level::ColorType color);
  /// A random attack voice of the colour ("melee_attack_unit1_3"); empty for no colour. Drawn for
  /// the looks, never from the battle's generator.
  static std::string GetSingleAttackSoundName(level::ColorType color);
  /// A random volume scale from 0.6 to 1, for the looks.
  static float GetAttackVolumeScale();
};

}  // namespace battle_view
