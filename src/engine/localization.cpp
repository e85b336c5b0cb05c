/*
 * Loads, merges and looks up the table of texts, and fills their placeholders. Format goes through
 * Get, so a missing key is reported there and the key itself is then used as the format.
 */
#include "engine/localization.h"

#include <spdlog/spdlog.h>

#include "engine/files.h"
#include "engine/json.h"
#include "engine/missing_assets.h"

namespace engine {
Localization::Localization() = default;

Localization::Localization(const std::filesystem::path& file) : Localization() {
  const auto text = files::Read(file);
  if (!text) throw files::FileError("No text table at " + file.string());
  LoadText(*text);
}

Localization::~Localization() = default;

Localization& Localization::Current() {
  Localization* latest = Latest();
  return latest ? *latest : StandIn();
}

void Localization::LoadText(std::string_view json) {
  auto texts = json::FromText<std::map<std::string, std::string, std::less<>>>(json);
  // The whole document is converted before the table is touched, so a document that throws changes
  // nothing.
  for (auto& [key, text] : texts) _texts.insert_or_assign(key, std::move(text));
}

void Localization::Set(std::string key, std::string text) {
  _texts.insert_or_assign(std::move(key), std::move(text));
}

bool Localization::Has(std::string_view key) const { return _texts.contains(key); }

std::string Localization::Get(std::string_view key) const {
  const auto it = _texts.find(key);
  if (it != _texts.end()) return it->second;
  ReportMissingAsset("text key", key);
  return std::string(key);
}

std::string Localization::Format(std::string_view key,
                                 std::initializer_list<FormatArg> args) const {
  return Format(key, std::span<const FormatArg>(args.begin(), args.size()));
}

std::string Localization::Format(std::string_view key, std::span<const FormatArg> args) const {
  std::string text = Get(key);
  try {
    return FormatComposite(text, args);
  } catch (const FormatError& error) {
    spdlog::error("The text \"{}\" does not fit its arguments: {}", key, error.what());
    // The text was copied out of the table above, so it is still whole after a failed fill.
    return text;
  }
}

}  // namespace engine
