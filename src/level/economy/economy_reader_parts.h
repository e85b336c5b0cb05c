#pragma once

#include <memory>
#include <string_view>

#include "engine/json.h"
#include "level/economy/economy_source.h"

/// The readers of the economy records, behind economy_reader.h. Reading a record from JSON is a
/// large instantiation per type, so the eleven are spread over three files of their own (global and
/// boosters, level, meta), each compiled alone: one file of all of them was the slowest of the
/// folder to rebuild after a change.
namespace level::economy_readers {

template <class T>
std::shared_ptr<T> ReadRecord(std::string_view text) {
  auto record = std::make_shared<T>();
  engine::json::ReadText(text, *record);
  return record;
}

// economy_read_global.cpp
std::shared_ptr<AbstractEconomy> ReadGlobal(std::string_view text);
std::shared_ptr<AbstractEconomy> ReadEnergy(std::string_view text);
std::shared_ptr<AbstractEconomy> ReadBooster(std::string_view text);
std::shared_ptr<AbstractEconomy> ReadBoosterUpgrade(std::string_view text);

// economy_read_level.cpp
std::shared_ptr<AbstractEconomy> ReadLevel(std::string_view text);
std::shared_ptr<AbstractEconomy> ReadLevelScoring(std::string_view text);
std::shared_ptr<AbstractEconomy> ReadMovesBuy(std::string_view text);

// economy_read_meta.cpp
std::shared_ptr<AbstractEconomy> ReadUnitUpgrade(std::string_view text);
std::shared_ptr<AbstractEconomy> ReadQuest(std::string_view text);
std::shared_ptr<AbstractEconomy> ReadSlots(std::string_view text);
std::shared_ptr<AbstractEconomy> ReadAdMonetization(std::string_view text);

}  // namespace level::economy_readers
