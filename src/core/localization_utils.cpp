/*
 * Builds a localisation key from a type's number, or from whether a colour is ranged, and looks it
 * up in the current localisation at each call; no text is kept here.
 */
#include "core/localization_utils.h"

#include "engine/localization.h"

namespace core {
namespace {
// The three ranged colours (archers and mages); the others fight in melee.
bool IsRanged(int colorType) { return colorType >= 3 && colorType <= 5; }
constexpr float kAttackShownAsPercentBelow = 5;
constexpr float kPercent = 100;
}  // namespace

// The number joins the key as it is, sign included: 3 asks for "boosterName3", -1 for
// "boosterName-1".
std::string LocalizationUtils::GetBoosterName(int boosterType) {
  return engine::Localization::Current().Get("boosterName" + std::to_string(boosterType));
}
std::string LocalizationUtils::GetBoosterDescription(int boosterType) {
  return engine::Localization::Current().Get("boosterDesc" + std::to_string(boosterType));
}
std::string LocalizationUtils::GetCharacterName(int colorType) {
  return engine::Localization::Current().Get("charactercardName" + std::to_string(colorType));
}
std::string LocalizationUtils::GetCharacterDescription(int colorType) {
  return engine::Localization::Current().Get(IsRanged(colorType) ? "charactercardRangeDescription"
                                                                 : "charactercardMeleeDescription");
}
std::string LocalizationUtils::GetCharacterType(int colorType) {
  return engine::Localization::Current().Get(IsRanged(colorType) ? "characterTypeRange"
                                                                 : "characterTypeMelee");
}
std::string LocalizationUtils::FormatLevel(int value) {
  if (value < 1) return {};
  return engine::Localization::Current().Format("pvp_param_level", {value});
}
std::string LocalizationUtils::FormatAttack(float value) {
  if (value < 1) return {};
  if (value < kAttackShownAsPercentBelow) {
    // The sign is added after formatting, so one table entry serves both forms.
    return engine::Localization::Current().Format("pvp_param_attack", {value * kPercent}) + "%";
  }
  return engine::Localization::Current().Format("pvp_param_attack", {value});
}

}  // namespace core
