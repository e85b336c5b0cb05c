#pragma once

#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/composite_format.h"
#include "engine/latest_instance.h"

namespace engine {

/// The table of player-facing texts by key, read from one JSON object of key and text
/// ("content/text/en.json").
///
///   Localization::Current().Get("buttonOk");
///   Localization::Current().Format("pvp_param_level", {12});   // "Level {0}" -> "Level 12"
///
/// A key that is not in the table is reported once (engine::ReportMissingAsset) and shows as the
/// key itself, so that the screen still says something. A text whose format does not fit its
/// arguments is reported and shown unfilled.
class Localization : public LatestInstance<Localization> {
 public:
  /// An empty table.
  Localization();
  /// Reads the table from a file. Throws engine::json::JsonError or files::FileError when the file
  /// is missing or is not an object of texts.
  explicit Localization(const std::filesystem::path& file);
  ~Localization();
  Localization(const Localization&) = delete;
  Localization& operator=(const Localization&) = delete;

  /// The table in use: the last one made that still exists, or an empty one.
  static Localization& Current();

  /// Adds the texts of a JSON object of key and text (a key already there takes the new text), so
  /// that a table may come from several files. A document that is not such an object adds
  /// nothing and throws json::JsonError.
  void LoadText(std::string_view json);
  void Clear() { _texts.clear(); }
  void Set(std::string key, std::string text);

  bool Has(std::string_view key) const;
  /// The text of `key`; the key itself (reported once) when there is none.
  std::string Get(std::string_view key) const;
  /// The text of `key` filled with `args` (see engine::FormatComposite).
  std::string Format(std::string_view key, std::initializer_list<FormatArg> args) const;
  std::string Format(std::string_view key, std::span<const FormatArg> args) const;

  std::size_t Size() const { return _texts.size(); }

 private:
  std::map<std::string, std::string, std::less<>> _texts;
};

}  // namespace engine
