#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/enum_names.h"

namespace level {

// The names of the board's enumerations are data: templates, telemetry, economy files and error
// messages use them. They come from the engine's tables (engine/enum_names.h).

/// The name of `value`, or empty when the enumeration has no such value.
template <engine::NamedEnum E>
std::string_view NameOf(E value) {
  return engine::EnumName(value);
}

/// The value called `name` (exact spelling first, then ignoring case), or nothing.
template <engine::NamedEnum E>
std::optional<E> ValueOf(std::string_view name) {
  return engine::EnumFromName<E>(name);
}

/// The name of `value`, or its number when it has none (for messages).
template <engine::NamedEnum E>
std::string NameOrNumber(E value) {
  const std::string_view name = NameOf(value);
  if (!name.empty()) return std::string(name);
  return std::to_string(static_cast<long long>(value));
}

}  // namespace level
