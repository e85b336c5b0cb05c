#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace level {

/// One value of an enumeration with the name that data files, templates and telemetry use for it.
template <class E>
struct EnumName {
  E Value;
  std::string_view Name;
};

/// Specialised for each enumeration whose names are data: `static std::span<const EnumName<E>>
/// Table()` lists every value once.
template <class E>
struct EnumNames;

/// The name of `value`, or empty when the enumeration has no such value.
template <class E>
std::string_view NameOf(E value) {
  for (const EnumName<E>& entry : EnumNames<E>::Table()) {
    if (entry.Value == value) return entry.Name;
  }
  return {};
}

/// The value called `name` (exact spelling), or nothing.
template <class E>
std::optional<E> ValueOf(std::string_view name) {
  for (const EnumName<E>& entry : EnumNames<E>::Table()) {
    if (entry.Name == name) return entry.Value;
  }
  return std::nullopt;
}

/// The name of `value`, or its number when it has none (for messages).
template <class E>
std::string NameOrNumber(E value) {
  const std::string_view name = NameOf(value);
  if (!name.empty()) return std::string(name);
  return std::to_string(static_cast<long long>(value));
}

/// Whether `value` is one of the named values.
template <class E>
bool IsNamed(E value) {
  return !NameOf(value).empty();
}

}  // namespace level
