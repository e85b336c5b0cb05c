/*
 * Converts the configuration list between its in-memory form and the JSON text kept locally, and
 * supplies the naming, comparison and merging that an update run builds on. An entry gets its file
 * name from its own name plus the extension found in its download address. The written text leaves
 * the address out, so an entry read back cannot be downloaded until the server's entry takes its
 * place.
 */
#include "player_data/config/configuration_info.h"

#include <spdlog/spdlog.h>

#include <stdexcept>

#include "engine/json.h"

namespace player_data {
namespace {

// A missing key and JSON null both give an empty text. A value of another type raises an error
// instead of being converted, so a number stored as a checksum is not taken for text.
std::string TextOf(const engine::json::Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return {};
  if (!found->is_string()) engine::json::detail::ThrowExpected("a string", *found);
  return found->get<std::string>();
}

}  // namespace

std::string ConfigurationInfo::GetResourceFileName() const {
  if (ResourceFileName.empty()) {
    spdlog::error("ConfigurationInfo File name not set {}", Name);
    return {};
  }
  return ResourceFileName;
}

// Works from the outside in: scheme, host, path, last segment, last dot. For a path and query of
// /cfg/Shop.v2.json?x=a.b the query goes first, Shop.v2.json is the last segment, and .json is
// returned.
std::string GetExtensionFromUrl(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos || scheme == 0) return {};
  for (char c : url.substr(0, scheme)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
  }
  std::string_view rest = url.substr(scheme + 3);
  const auto pathStart = rest.find('/');
  if (pathStart == std::string_view::npos) return {};
  std::string_view path = rest.substr(pathStart);
  // The query and fragment must go before the last slash and dot are searched for, since either
  // may contain both characters.
  path = path.substr(0, path.find_first_of("?#"));
  const std::string_view last = path.substr(path.rfind('/') + 1);
  const auto dot = last.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == last.size()) return {};
  return std::string(last.substr(dot));
}

void ConfigurationInfo::CreateResourceNameFromURL(std::string_view url) {
  ResourceFileName = Name + GetExtensionFromUrl(url);
}

// Hash and Url stay out of the comparison: the server's entries carry no Hash, so including it
// would make each downloaded file look changed.
bool ConfigurationInfo::IsSame(const ConfigurationInfo& other) const {
  return Name == other.Name && Size == other.Size && Checksum == other.Checksum;
}

bool ConfigurationInfoManifest::Add(const std::string& key, ConfigurationInfo info) {
  if (ConfigurationInfos.Contains(key)) return false;
  ConfigurationInfos.Insert(key, std::move(info));
  return true;
}

void ConfigurationInfoManifest::Override(const std::string& key, ConfigurationInfo info) {
  if (ConfigurationInfos.Contains(key)) {
    throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
  }
  ConfigurationInfos.Insert(key, std::move(info));
}

void ConfigurationInfoManifest::Override(const ConfigurationInfoManifest* other) {
  if (!other) return;
  for (const auto& [key, info] : other->ConfigurationInfos) ConfigurationInfos.Insert(key, info);
}

std::int64_t ConfigurationInfoManifest::GetTotalSizeByte() const {
  std::int64_t total = 0;
  for (const auto& [key, info] : ConfigurationInfos) total += info.Size;
  return total;
}

std::string WriteConfigurationList(const ConfigurationInfoManifest& list) {
  engine::json::Json entries = engine::json::Json::object();
  for (const auto& [key, info] : list.ConfigurationInfos) {
    entries[key] = engine::json::Json{{"Name", info.Name},
                                      {"Size", info.Size},
                                      {"Checksum", info.Checksum},
                                      {"Hash", info.Hash},
                                      {"ResourceFileName", info.ResourceFileName}};
  }
  return engine::json::Json{{"ConfigurationInfos", entries}}.dump();
}

std::shared_ptr<ConfigurationInfoManifest> ReadConfigurationList(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return nullptr;
  const engine::json::Json json = engine::json::Parse(text);
  if (json.is_null()) return nullptr;
  if (!json.is_object()) engine::json::detail::ThrowExpected("an object", json);
  auto list = std::make_shared<ConfigurationInfoManifest>();
  const auto entries = json.find("ConfigurationInfos");
  // An object without entries is an empty list, unlike the null returned above for a text that
  // holds no list.
  if (entries == json.end() || entries->is_null()) return list;
  if (!entries->is_object()) engine::json::detail::ThrowExpected("an object", *entries);
  // One entry of the wrong shape fails the whole read; no partial list is returned.
  for (const auto& [key, value] : entries->items()) {
    if (!value.is_object()) engine::json::detail::ThrowExpected("an object", value);
    ConfigurationInfo info;
    info.Name = TextOf(value, "Name");
    // A missing or null size stays 0; a fraction such as 1.5 is refused.
    if (const auto size = value.find("Size"); size != value.end() && !size->is_null()) {
      if (!size->is_number_integer()) engine::json::detail::ThrowExpected("an integer", *size);
      info.Size = size->get<std::int64_t>();
    }
    info.Checksum = TextOf(value, "Checksum");
    info.Hash = TextOf(value, "Hash");
    info.ResourceFileName = TextOf(value, "ResourceFileName");
    list->ConfigurationInfos.Insert(key, std::move(info));
  }
  return list;
}

}  // namespace player_data
