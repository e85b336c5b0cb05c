#pragma once

// Names of enumeration values, for data files and stored preferences.
//
//   enum class ColorType { None, Color1, Color2 };
//   BOOST_DESCRIBE_ENUM(ColorType, None, Color1, Color2)
//
// Boost.Describe takes at most 52 names; a longer enumeration lists its names in a table instead:
//
//   template <>
//   struct engine::EnumTable<SoundId> {
//     static constexpr EnumEntry<SoundId> kEntries[] = {{SoundId::Click, "Click"}, ...};
//   };

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include "engine/strings.h"

namespace engine {

template <class E>
struct EnumEntry {
  E value{};
  std::string_view name;
};

/// Specialise with `static constexpr EnumEntry<E> kEntries[]` for an enumeration that
/// Boost.Describe cannot hold.
template <class E>
struct EnumTable;

template <class E>
concept TabledEnum = std::is_enum_v<E> && requires { EnumTable<E>::kEntries; };

template <class E>
concept NamedEnum =
    std::is_enum_v<E> && (TabledEnum<E> || boost::describe::has_describe_enumerators<E>::value);

/// Every named value of E, in declaration order.
template <NamedEnum E>
std::span<const EnumEntry<E>> EnumEntries() {
  if constexpr (TabledEnum<E>) {
    return EnumTable<E>::kEntries;
  } else {
    using List = boost::describe::describe_enumerators<E>;
    static constexpr auto kEntries = [] {
      std::array<EnumEntry<E>, boost::mp11::mp_size<List>::value> entries{};
      std::size_t i = 0;
      boost::mp11::mp_for_each<List>([&](auto d) { entries[i++] = {d.value, d.name}; });
      return entries;
    }();
    return kEntries;
  }
}

/// The name of `value`, or an empty text when the value has none.
template <NamedEnum E>
std::string_view EnumName(E value) {
  for (const auto& entry : EnumEntries<E>()) {
    if (entry.value == value) return entry.name;
  }
  return {};
}

/// The value named `name`: an exact match first, then one that ignores case.
template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
  const auto entries = EnumEntries<E>();
  for (const auto& entry : entries) {
    if (entry.name == name) return entry.value;
  }
  for (const auto& entry : entries) {
    if (EqualsIgnoreCase(entry.name, name)) return entry.value;
  }
  return std::nullopt;
}

}  // namespace engine
