/*
 * Sorts unit colours into ranged and melee and builds their attack sound names from a prefix and a
 * random number. Voice and volume draw from the shared LooksRandom, so each call advances that
 * generator.
 */
#include "battle_view/element_util.h"

#include <fmt/format.h>

#include "engine/looks_random.h"

namespace battle_view {

namespace {
constexpr float kMinAttackVolume = 0.6f;
constexpr float kMaxAttackVolume = 1.0f;

// A null Prefix marks a colour without voices; Count is the upper bound for the number put after
// the prefix.
struct AttackVoices {
  const char* Prefix;
  int Count;
};

AttackVoices VoicesOf(level::ColorType color) {
  switch (color) {
    case level::ColorType::Color1:
      return {"melee_attack_unit1_", 4};
    case level::ColorType::Color2:
      return {"melee_attack_unit2_", 3};
    case level::ColorType::Color3:
      return {"ranged_attack_unit1_", 3};
    case level::ColorType::Color4:
      return {"ranged_attack_unit2_", 3};
    case level::ColorType::Color5:
      return {"ranged_attack_unit3_", 3};
    case level::ColorType::Color6:
      return {"melee_attack_unit3_", 3};
    default:
      return {nullptr, 0};
  }
}
}  // namespace

bool ElementUtil::IsRanger(level::ColorType color) {
  return color == level::ColorType::Color3 || color == level::ColorType::Color4 ||
         color == level::ColorType::Color5;
}

std::string ElementUtil::GetSingleAttackSoundName(level::ColorType color) {
  const AttackVoices voices = VoicesOf(color);
  if (!voices.Prefix) return {};
  // Numbering starts at 1, so Color1 draws with the bounds 1 and 4 and can give
  // "melee_attack_unit1_2".
  return fmt::format("{}{}", voices.Prefix, engine::LooksRandom::Shared().Int(1, voices.Count));
}

float ElementUtil::GetAttackVolumeScale() {
  return engine::LooksRandom::Shared().Range(kMinAttackVolume, kMaxAttackVolume);
}

}  // namespace battle_view
