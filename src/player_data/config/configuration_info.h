#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ordered_map.h"

namespace player_data {

/// One remote configuration file (an economy file, named by its type).
struct ConfigurationInfo {
  std::string Name;
  /// The size the server states.
  std::int64_t Size = 0;
  /// The server's checksum text; only compared with the stored one to notice a new version.
  std::string Checksum;
  /// The MD5 digest of the file as the client saved it; empty until downloaded.
  std::string Hash;
  /// The download address; never stored in the local list.
  std::string Url;
  std::string ResourceFileName;

  /// The local file name; logs an error and answers "" when none is set.
  std::string GetResourceFileName() const;
  /// The name followed by the extension of the address's path (".json"), or the bare name when
  /// the text is not an absolute address.
  void CreateResourceNameFromURL(std::string_view url);
  /// Name, Size and Checksum are all equal.
  bool IsSame(const ConfigurationInfo& other) const;
};

/// The extension, dot included, of an absolute address's path; "" for anything else.
std::string GetExtensionFromUrl(std::string_view url);

/// A list of configuration files by name, in the order they were added.
class ConfigurationInfoManifest {
 public:
  using Entries = engine::OrderedMap<std::string, ConfigurationInfo>;

  /// Inserts when the key is new; false (unchanged) otherwise.
  bool Add(const std::string& key, ConfigurationInfo info);
  /// Inserts; a key already present throws std::invalid_argument (a name given twice).
  void Override(const std::string& key, ConfigurationInfo info);
  /// Sets every entry of the other list under its key, replacing entries of the same key.
  void Override(const ConfigurationInfoManifest* other);
  std::int64_t GetTotalSizeByte() const;

  Entries ConfigurationInfos;
};

/// The local list file's text: one line, without the addresses.
std::string WriteConfigurationList(const ConfigurationInfoManifest& list);
/// Null for a text that holds no list (empty, JSON null); malformed JSON throws
/// engine::json::JsonError.
std::shared_ptr<ConfigurationInfoManifest> ReadConfigurationList(std::string_view text);

}  // namespace player_data
