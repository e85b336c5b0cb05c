/*
 * Loads the named rule documents once, at construction: the built-in ones first, then any JSON
 * files in the data directory's "rules" folder, and hands them out by name.
 */
#include "backend/rules.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace backend {

Rules::Rules(const std::string& dataDir) {
  for (const auto& [name, text] : BuiltInRules()) _rules[name] = Json::parse(text);
  if (dataDir.empty()) return;
  const std::filesystem::path folder = std::filesystem::path(dataDir) / "rules";
  // With an error code the check answers false instead of throwing, so a missing folder leaves the
  // built-in rules in force.
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream file(entry.path());
    std::stringstream text;
    text << file.rdbuf();
    Json rules = ParseJsonOrDiscarded(text.str());
    if (rules.is_discarded()) {
      throw std::runtime_error("The rule file " + entry.path().filename().string() +
                               " is not JSON, or nests deeper than " +
                               std::to_string(kMaxJsonDepth) + " levels");
    }
    // Replaces the whole document of that name; nothing is merged, so a file must also carry the
    // values it leaves unchanged.
    _rules[entry.path().stem().string()] = std::move(rules);
  }
}

const Json& Rules::Get(const std::string& name) const {
  // Static because a reference to it is returned and must outlive the call.
  static const Json kEmpty = Json::object();
  auto found = _rules.find(name);
  return found == _rules.end() ? kEmpty : found->second;
}

}  // namespace backend
