#pragma once

#include <string>
#include <type_traits>

namespace core {

/// The texts of boosters, characters and PVP parameters, from the localisation table.
/// Booster and colour types are passed as their numbers (the colour bomb is -1).
class LocalizationUtils {
 public:
  static std::string GetBoosterName(int boosterType);
  static std::string GetBoosterDescription(int boosterType);
  static std::string GetCharacterName(int colorType);
  static std::string GetCharacterDescription(int colorType);
  static std::string GetCharacterType(int colorType);
  /// Empty below 1, else "pvp_param_level" filled with the value.
  static std::string FormatLevel(int value);
  /// Empty below 1; from 1 to 4 "pvp_param_attack" filled with the value times 100, then "%";
  /// from 5 up filled with the value itself.
  static std::string FormatAttack(float value);

  template <class E>
    requires std::is_enum_v<E>
  static std::string GetBoosterName(E type) {
    return GetBoosterName(static_cast<int>(type));
  }
  template <class E>
    requires std::is_enum_v<E>
  static std::string GetBoosterDescription(E type) {
    return GetBoosterDescription(static_cast<int>(type));
  }
  template <class E>
    requires std::is_enum_v<E>
  static std::string GetCharacterName(E color) {
    return GetCharacterName(static_cast<int>(color));
  }
  template <class E>
    requires std::is_enum_v<E>
  static std::string GetCharacterDescription(E color) {
    return GetCharacterDescription(static_cast<int>(color));
  }
  template <class E>
    requires std::is_enum_v<E>
  static std::string GetCharacterType(E color) {
    return GetCharacterType(static_cast<int>(color));
  }
};

}  // namespace core
