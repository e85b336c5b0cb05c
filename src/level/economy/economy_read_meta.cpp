/*
 * Instantiates ReadRecord for four economy types that ReadEconomy reaches by name, and for the
 * chapter record.
 */
#include "level/economy/economy_reader.h"
#include "level/economy/economy_reader_parts.h"
#include "level/economy/meta_economies.h"
#include "level/model/feature_data.h"

namespace level::economy_readers {

std::shared_ptr<AbstractEconomy> ReadUnitUpgrade(std::string_view text) {
  return ReadRecord<UnitUpgradeEconomy>(text);
}

std::shared_ptr<AbstractEconomy> ReadQuest(std::string_view text) {
  return ReadRecord<QuestEconomy>(text);
}

std::shared_ptr<AbstractEconomy> ReadSlots(std::string_view text) {
  return ReadRecord<SlotsEconomy>(text);
}

std::shared_ptr<AbstractEconomy> ReadAdMonetization(std::string_view text) {
  return ReadRecord<AdMonetizationEconomy>(text);
}

}  // namespace level::economy_readers

namespace level {

// Keeps its concrete type and has no row in kReaders, so callers need no cast and call it directly
// instead of passing a type name.
std::shared_ptr<ChapterEconomyData> ReadChapterEconomy(std::string_view text) {
  return economy_readers::ReadRecord<ChapterEconomyData>(text);
}

}  // namespace level
