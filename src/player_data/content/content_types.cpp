/*
 * Translates content types to names and back through the enum's described entries.
 */
#include "player_data/content/content_types.h"

#include "engine/enum_names.h"

namespace player_data {

std::string ContentTypeName(CDNContentType type) {
  const std::string_view name = engine::EnumName(type);
  // A value with no entry, such as 7, comes out as its number, "7".
  if (!name.empty()) return std::string(name);
  return std::to_string(static_cast<std::int32_t>(type));
}

std::optional<CDNContentType> ContentTypeFromName(std::string_view name) {
  for (const auto& entry : engine::EnumEntries<CDNContentType>()) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

}  // namespace player_data
