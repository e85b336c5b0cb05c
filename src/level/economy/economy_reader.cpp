#include "level/economy/economy_reader.h"

#include <fmt/format.h>

#include "engine/json.h"
#include "level/boosters/booster_economy.h"
#include "level/economy/global_economy.h"
#include "level/economy/level_economy.h"
#include "level/economy/meta_economies.h"
#include "level/model/feature_data.h"

namespace level {

namespace {

template <class T>
std::shared_ptr<AbstractEconomy> Read(std::string_view text) {
  auto record = std::make_shared<T>();
  engine::json::ReadText(text, *record);
  return record;
}

struct EconomyReader {
  std::string_view TypeName;
  std::shared_ptr<AbstractEconomy> (*ReadText)(std::string_view text);
};

constexpr EconomyReader kReaders[] = {
    {GlobalEconomy::kTypeName, Read<GlobalEconomy>},
    {EnergyEconomy::kTypeName, Read<EnergyEconomy>},
    {LevelEconomy::kTypeName, Read<LevelEconomy>},
    {LevelScoringEconomy::kTypeName, Read<LevelScoringEconomy>},
    {MovesBuyEconomy::kTypeName, Read<MovesBuyEconomy>},
    {BoosterEconomy::kTypeName, Read<BoosterEconomy>},
    {BoosterUpgradeEconomy::kTypeName, Read<BoosterUpgradeEconomy>},
    {UnitUpgradeEconomy::kTypeName, Read<UnitUpgradeEconomy>},
    {QuestEconomy::kTypeName, Read<QuestEconomy>},
    {SlotsEconomy::kTypeName, Read<SlotsEconomy>},
    {AdMonetizationEconomy::kTypeName, Read<AdMonetizationEconomy>},
};

}  // namespace

std::shared_ptr<AbstractEconomy> ReadEconomy(std::string_view typeName, std::string_view text) {
  for (const EconomyReader& reader : kReaders) {
    if (reader.TypeName == typeName) return reader.ReadText(text);
  }
  throw std::invalid_argument(fmt::format("There is no economy type {}", typeName));
}

std::shared_ptr<ChapterEconomyData> ReadChapterEconomy(std::string_view text) {
  auto record = std::make_shared<ChapterEconomyData>();
  engine::json::ReadText(text, *record);
  return record;
}

}  // namespace level
