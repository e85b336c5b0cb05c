/*
 * Answers lookups about unit colours and boosters: attack range, sound, display colour, unlocking
 * level and damage. Sounds and colours come from tables indexed by the colour's number less one.
 * The unlocking level ids stand both in the IsUnlocked tests and in the GetUnlockedLevelName
 * lookups, and the two must change together. Damage comes from the economy data of the current
 * board services, with fixed fallbacks, and is turned into text separately.
 */
#include "battle/rules/unit_utils.h"

#include <cmath>

#include <fmt/format.h>

#include <spdlog/spdlog.h>

#include "engine/enum_names.h"
#include "level/boosters/booster_economy.h"
#include "level/economy/economy_source.h"
#include "level/economy/level_economy.h"
#include "level/elements/board_services.h"
#include "level/random/battle_random.h"

namespace battle {

using level::ColorType;

level::Direction VectorExtensions::ToDirection(float x, float y) {
  // Equal as the engine's vectors compare: the squared difference below 1e-10.
  const auto is = [&](float ex, float ey) {
    // The limit applies to the squared length, so a step may be off by just under 0.00001.
    // Diagonals and longer steps match none of the four.
    const float dx = x - ex;
    const float dy = y - ey;
    return dx * dx + dy * dy < 1e-10f;
  };
  if (is(-1, 0)) return level::Direction::Left;
  if (is(1, 0)) return level::Direction::Right;
  if (is(0, 1)) return level::Direction::Up;
  if (is(0, -1)) return level::Direction::Down;
  return level::Direction::None;
}

bool ElementUtil::IsRanger(ColorType color) {
  return color == ColorType::Color3 || color == ColorType::Color4 || color == ColorType::Color5;
}

std::string ElementUtil::GetSingleAttackSoundName(ColorType color) {
  struct Sound {
    const char* Prefix;
    int Variants;
  };
  static constexpr Sound kSounds[] = {{"melee_attack_unit1_", 4},  {"melee_attack_unit2_", 3},
                                      {"ranged_attack_unit1_", 3}, {"ranged_attack_unit2_", 3},
                                      {"ranged_attack_unit3_", 3}, {"melee_attack_unit3_", 3}};
  const int index = static_cast<int>(color) - 1;
  // Numbers 1 to 6 have a row. The check comes before the draw, so any other colour consumes no
  // random number.
  if (index < 0 || index >= 6) return {};
  const Sound& sound = kSounds[index];
  return sound.Prefix + std::to_string(level::GlobalRandom().Range(1, sound.Variants + 1));
}

float ElementUtil::GetAttackVolumeScale() { return level::GlobalRandom().Range(0.6f, 1.0f); }

engine::Color ElementUtil::GetUnitColor(ColorType color) {
  // Rows follow the colour numbers as in the sound table; inserting one in the middle would shift
  // every later colour.
  static constexpr uint32_t kColors[] = {0x3B89DF, 0xED4E40, 0x449834,
                                         0x6A17B0, 0xF99800, 0xEC67C3};
  const int index = static_cast<int>(color) - 1;
  if (index < 0 || index >= 6) return engine::Color::Clear();
  return engine::Color::FromHex(kColors[index]);
}

// The comparisons are strict: with 1006 as the last passed level Color4 is still locked, with 1007
// it is available. Colours not listed are never locked.
bool ElementUtil::IsUnlocked(ColorType color, int lastLevelPassedId) {
  // Full level ids: 4 and 9 are below every chapter's levels, so those units come at once.
  switch (color) {
    case ColorType::Color3:
      return lastLevelPassedId > 4;
    case ColorType::Color4:
      return lastLevelPassedId > 1006;
    case ColorType::Color5:
      return lastLevelPassedId > 9;
    default:
      return true;
  }
}

bool ElementUtil::IsUnlocked(level::BoosterType booster, int lastLevelPassedId) {
  switch (booster) {
    case level::BoosterType::LeaderGang:
      return lastLevelPassedId > 1002;
    case level::BoosterType::ArrowsRain:
      return lastLevelPassedId > 1005;
    case level::BoosterType::ChainLightning:
      return lastLevelPassedId > 1010;
    default:
      return true;
  }
}

namespace {

/// The unlocking level as its button on the map reads.
std::string LevelName(int levelId) {
  // Reads the current board services, so these must be set up before a level name is asked for.
  return level::MapLevelName(level::BoardServices::Current().Economy, levelId);
}

}  // namespace

std::string ElementUtil::GetUnlockedLevelName(ColorType color) {
  switch (color) {
    case ColorType::Color3:
      return LevelName(4);
    case ColorType::Color4:
      return LevelName(1006);
    case ColorType::Color5:
      return LevelName(9);
    default:
      return "0";
  }
}

std::string ElementUtil::GetUnlockedLevelName(level::BoosterType booster) {
  switch (booster) {
    case level::BoosterType::LeaderGang:
      return LevelName(1002);
    case level::BoosterType::ArrowsRain:
      return LevelName(1005);
    case level::BoosterType::ChainLightning:
      return LevelName(1010);
    default:
      return "0";
  }
}

// Uses the first economy row of the booster's type; later rows of the same type are ignored. A
// missing economy and a missing row each log a warning and then share the defaults at the end.
float UpgradeUtils::GetCurrentDamage(level::BoosterType booster) {
  const level::BoardServices& services = level::BoardServices::Current();
  const auto economy =
      services.Economy ? services.Economy->GetEconomy<level::BoosterUpgradeEconomy>() : nullptr;
  if (!economy) {
    spdlog::warn("<b><color=#FF00CC>!!! </color></b> BoosterUpgradeData is null");
  } else {
    for (const auto& data : economy->GetData()) {
      if (data.Type != booster) continue;
      // Without an upgrade service the booster counts as tier 1, and the economy row is still
      // used.
      const int tier =
          services.BoosterUpgrades ? services.BoosterUpgrades->GetBoosterTier(booster) : 1;
      return data.GetDamageForTier(tier);
    }
    spdlog::warn(
        "<b><color=#FF00CC>!!! </color></b> Unable to find BoosterUpgradeData for type: {}",
        engine::EnumName(booster));
  }
  switch (booster) {
    case level::BoosterType::ChainLightning:
      return 50;
    case level::BoosterType::ArrowsRain:
      return 25;
    default:
      return 1;
  }
}

// For these two boosters the value is a multiplier, where 1 means no bonus; for the others it is
// plain damage.
UpgradeUtils::DamageType UpgradeUtils::GetDamageType(level::BoosterType booster) {
  return booster == level::BoosterType::LeaderGang || booster == level::BoosterType::ColorBomb
             ? DamageType::AddedPercent
             : DamageType::Flat;
}

std::string UpgradeUtils::FormatDamageText(DamageType type, float value) {
  if (type == DamageType::AddedPercent) {
    // Rounding matters because 1.15 is stored slightly below its value: the product is about
    // 14.999998, which truncation would show as 14 instead of 15.
    return fmt::format("+{}%", static_cast<long long>(std::lround((value - 1.0f) * 100.0f)));
  }
  const long long whole = std::llround(static_cast<double>(value));
  // The sign is taken off first so that only digits are grouped; otherwise -123 would become
  // "-,123".
  std::string digits = std::to_string(whole < 0 ? -whole : whole);
  // Inserting from the right keeps the remaining positions valid: 1234567 gets a comma at 4, then
  // at 1, giving "1,234,567". Stopping at 0 keeps "123" free of a leading comma.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return whole < 0 ? "-" + digits : digits;
}

}  // namespace battle
