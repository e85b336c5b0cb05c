/*
 * Reads three economy types from JSON text, each function fixing the record type for ReadRecord so
 * that kReaders can hold them all under one signature.
 */
#include "level/economy/economy_reader_parts.h"
#include "level/economy/level_economy.h"
#include "level/model/feature_data.h"

namespace level::economy_readers {

std::shared_ptr<AbstractEconomy> ReadLevel(std::string_view text) {
  return ReadRecord<LevelEconomy>(text);
}

std::shared_ptr<AbstractEconomy> ReadLevelScoring(std::string_view text) {
  return ReadRecord<LevelScoringEconomy>(text);
}

std::shared_ptr<AbstractEconomy> ReadMovesBuy(std::string_view text) {
  return ReadRecord<MovesBuyEconomy>(text);
}

}  // namespace level::economy_readers
