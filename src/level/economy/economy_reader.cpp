/*
 * Picks the reader of an economy type by its name: ReadEconomy walks a constant table and hands
 * the text to the function in the matching row.
 */
#include "level/economy/economy_reader.h"

#include <fmt/format.h>

#include <stdexcept>

#include "level/boosters/booster_economy.h"
#include "level/economy/economy_reader_parts.h"
#include "level/economy/global_economy.h"
#include "level/economy/level_economy.h"
#include "level/economy/meta_economies.h"

namespace level {

namespace {

struct EconomyReader {
  std::string_view TypeName;
  std::shared_ptr<AbstractEconomy> (*ReadText)(std::string_view text);
};

// A row must pair a type's name with that type's own reader: IEconomySource::GetEconomy casts the
// record to the type whose name it asked for, and a record of another type turns null in that
// cast.
constexpr EconomyReader kReaders[] = {
    {GlobalEconomy::kTypeName, economy_readers::ReadGlobal},
    {EnergyEconomy::kTypeName, economy_readers::ReadEnergy},
    {LevelEconomy::kTypeName, economy_readers::ReadLevel},
    {LevelScoringEconomy::kTypeName, economy_readers::ReadLevelScoring},
    {MovesBuyEconomy::kTypeName, economy_readers::ReadMovesBuy},
    {BoosterEconomy::kTypeName, economy_readers::ReadBooster},
    {BoosterUpgradeEconomy::kTypeName, economy_readers::ReadBoosterUpgrade},
    {UnitUpgradeEconomy::kTypeName, economy_readers::ReadUnitUpgrade},
    {QuestEconomy::kTypeName, economy_readers::ReadQuest},
    {SlotsEconomy::kTypeName, economy_readers::ReadSlots},
    {AdMonetizationEconomy::kTypeName, economy_readers::ReadAdMonetization},
};

}  // namespace

// Names are compared exactly, so a different case or an added ".json" matches no row and throws.
// The text is not looked at until a row matches.
std::shared_ptr<AbstractEconomy> ReadEconomy(std::string_view typeName, std::string_view text) {
  for (const EconomyReader& reader : kReaders) {
    if (reader.TypeName == typeName) return reader.ReadText(text);
  }
  throw std::invalid_argument(fmt::format("There is no economy type {}", typeName));
}

}  // namespace level
