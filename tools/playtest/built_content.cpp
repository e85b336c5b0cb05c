/*
 * Finds the content folder and serves its economy records by name, reading and parsing a file at
 * the first request.
 */
#include "built_content.h"

#include "engine/files.h"
#include "engine/resources.h"
#include "level/economy/economy_reader.h"

namespace playtest {

std::filesystem::path BuiltContentDir() {
  std::filesystem::path beside = engine::ContentBesideExecutable();
  return beside.empty() ? std::filesystem::path("content") : beside;
}

std::shared_ptr<const level::AbstractEconomy> ContentEconomy::GetEconomyRecord(
    std::string_view name) {
  const std::string key(name);
  if (auto found = _records.find(key); found != _records.end()) return found->second;
  std::shared_ptr<const level::AbstractEconomy> record;
  if (auto text = engine::files::Read(_folder / (key + ".json"))) {
    record = level::ReadEconomy(key, *text);
  }
  // A null record is stored as well, so a missing file is not looked for again.
  return _records[key] = record;
}

}  // namespace playtest
