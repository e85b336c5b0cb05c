#pragma once

#include <memory>
#include <string_view>

#include "level/economy/economy_source.h"

namespace level {

struct ChapterEconomyData;

/// The eleven economy types; each is stored in "<name>.json".
inline constexpr std::string_view kEconomyTypeNames[] = {
    "GlobalEconomy",   "EnergyEconomy",  "LevelEconomy",          "LevelScoringEconomy",
    "MovesBuyEconomy", "BoosterEconomy", "BoosterUpgradeEconomy", "UnitUpgradeEconomy",
    "QuestEconomy",    "SlotsEconomy",   "AdMonetizationEconomy",
};

/// Reads the record of the economy type `typeName` from the text of its file: keys are member
/// names, enumerations their value names (or numbers), missing keys keep the defaults. Malformed
/// text or an unknown value name throws engine::json::JsonError; an unknown type name throws
/// std::invalid_argument.
std::shared_ptr<AbstractEconomy> ReadEconomy(std::string_view typeName, std::string_view text);

/// Reads a chapter's chest file under the same rules.
std::shared_ptr<ChapterEconomyData> ReadChapterEconomy(std::string_view text);

}  // namespace level
