#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "level/economy/economy_source.h"

namespace playtest {

/// The built content beside the executable (or ./content).
std::filesystem::path BuiltContentDir();

/// The economy files of a content folder, each read once; a missing file gives no record.
class ContentEconomy : public level::IEconomySource {
 public:
  explicit ContentEconomy(std::filesystem::path folder) : _folder(std::move(folder)) {}
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view name) override;

 private:
  std::filesystem::path _folder;
  std::map<std::string, std::shared_ptr<const level::AbstractEconomy>> _records;
};

}  // namespace playtest
