#pragma once

// Round trips of whole records: every member of a described record is set to a value other than
// the one a new record has, the record is written and read back, and every member must come back.
// A member that a hand-written reader or writer skips reads back as its default, so it fails here
// wherever it sits in the tree; a member left out of a plain record's description fails to compile.
//
// A type that the description does not reach (its own converter, a class with private state, a
// family behind a base) specialises `engine::json_fields::Fields<T>` with
//   static void Fill(T& value, Filler& filler);
//   static void Expect(const T& expected, const T& actual, const std::string& path);
// and uses FillValue and ExpectValue for its parts.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>
#include <boost/describe.hpp>
#include <boost/mp11/algorithm.hpp>
#include <boost/pfr/core.hpp>

#include "engine/enum_names.h"
#include "engine/json.h"
#include "engine/ordered_map.h"

namespace engine::json_fields {

/// Hands out values that no record has as its default.
class Filler {
 public:
  int Next() { return 7001 + 3 * _count++; }

 private:
  int _count = 0;
};

template <class T>
struct Fields;

/// A plain record that keeps members out of its file on purpose (names and ids of the run)
/// specialises this with their number, `static constexpr std::size_t kCount`.
template <class T>
struct Unstored {
  static constexpr std::size_t kCount = 0;
};

template <class T>
concept Custom = requires(T& value, Filler& filler, const std::string& path) {
  Fields<T>::Fill(value, filler);
  Fields<T>::Expect(value, value, path);
};

template <class T>
void FillValue(T& value, Filler& filler);
template <class T>
void ExpectValue(const T& expected, const T& actual, const std::string& path);

namespace detail {

template <class T, template <class...> class Template>
struct Is : std::false_type {};

template <class Map>
std::size_t SizeOf(const Map& map) {
  if constexpr (requires { map.Size(); }) {
    return map.Size();
  } else {
    return map.size();
  }
}
template <template <class...> class Template, class... Args>
struct Is<Template<Args...>, Template> : std::true_type {};

template <class T>
constexpr bool kDescribed = boost::describe::has_describe_members<T>::value;

template <class T>
using Members = boost::describe::describe_members<T, boost::describe::mod_any_access>;
template <class T>
using Bases = boost::describe::describe_bases<T, boost::describe::mod_any_access>;

/// A plain record (an aggregate without bases) must describe every member it has.
template <class T>
constexpr void CheckEveryMemberDescribed() {
  if constexpr (std::is_aggregate_v<T> && !std::is_polymorphic_v<T> &&
                boost::mp11::mp_empty<Bases<T>>::value) {
    static_assert(boost::pfr::tuple_size_v<T> ==
                      boost::mp11::mp_size<Members<T>>::value + Unstored<T>::kCount,
                  "a member of this record is missing from its description");
  }
}

}  // namespace detail

template <class T>
void FillValue(T& value, Filler& filler) {
  if constexpr (Custom<T>) {
    Fields<T>::Fill(value, filler);
  } else if constexpr (std::is_same_v<T, bool>) {
    value = !value;
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(NamedEnum<T>, "an enumeration without names cannot be filled");
    const auto entries = EnumEntries<T>();
    const std::size_t start = static_cast<std::size_t>(filler.Next()) % entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const T candidate = entries[(start + i) % entries.size()].value;
      if (candidate != value) {
        value = candidate;
        return;
      }
    }
  } else if constexpr (std::is_integral_v<T>) {
    const T old = value;
    value = static_cast<T>(filler.Next());
    if (value == old) value = static_cast<T>(filler.Next());
  } else if constexpr (std::is_floating_point_v<T>) {
    value = static_cast<T>(filler.Next()) + static_cast<T>(0.25);
  } else if constexpr (std::is_same_v<T, std::string>) {
    value = "text " + std::to_string(filler.Next());
  } else if constexpr (std::is_same_v<T, json::Json>) {
    value = json::Json{{"any", filler.Next()}};
  } else if constexpr (detail::Is<T, std::optional>::value) {
    if (!value) value.emplace();
    FillValue(*value, filler);
  } else if constexpr (detail::Is<T, std::shared_ptr>::value) {
    using Element = typename T::element_type;
    if (!value) value = std::make_shared<Element>();
    FillValue(*value, filler);
  } else if constexpr (detail::Is<T, std::vector>::value) {
    // Two entries, so that a reader that keeps only the first is caught too.
    value.clear();
    value.resize(2);
    for (auto& entry : value) FillValue(entry, filler);
  } else if constexpr (detail::Is<T, std::map>::value || detail::Is<T, OrderedMap>::value) {
    if (detail::SizeOf(value) == 0) {
      typename T::key_type key{};
      FillValue(key, filler);
      FillValue(value[key], filler);
    } else {
      for (auto& [key, entry] : value) FillValue(entry, filler);
    }
  } else if constexpr (detail::kDescribed<T>) {
    detail::CheckEveryMemberDescribed<T>();
    boost::mp11::mp_for_each<detail::Bases<T>>([&](auto base) {
      using Base = typename decltype(base)::type;
      FillValue(static_cast<Base&>(value), filler);
    });
    boost::mp11::mp_for_each<detail::Members<T>>(
        [&](auto member) { FillValue(value.*member.pointer, filler); });
  } else {
    static_assert(sizeof(T) == 0, "specialise engine::json_fields::Fields for this type");
  }
}

template <class T>
void ExpectValue(const T& expected, const T& actual, const std::string& path) {
  if constexpr (Custom<T>) {
    Fields<T>::Expect(expected, actual, path);
  } else if constexpr (std::is_enum_v<T>) {
    EXPECT_EQ(static_cast<std::int64_t>(expected), static_cast<std::int64_t>(actual)) << path;
  } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    EXPECT_EQ(expected, actual) << path;
  } else if constexpr (std::is_same_v<T, json::Json>) {
    EXPECT_EQ(expected.dump(), actual.dump()) << path;
  } else if constexpr (detail::Is<T, std::optional>::value) {
    ASSERT_EQ(expected.has_value(), actual.has_value()) << path;
    if (expected) ExpectValue(*expected, *actual, path);
  } else if constexpr (detail::Is<T, std::shared_ptr>::value) {
    ASSERT_EQ(expected != nullptr, actual != nullptr) << path;
    if (expected) ExpectValue(*expected, *actual, path);
  } else if constexpr (detail::Is<T, std::vector>::value) {
    ASSERT_EQ(expected.size(), actual.size()) << path;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ExpectValue(expected[i], actual[i], path + "[" + std::to_string(i) + "]");
    }
  } else if constexpr (detail::Is<T, std::map>::value || detail::Is<T, OrderedMap>::value) {
    ASSERT_EQ(detail::SizeOf(expected), detail::SizeOf(actual)) << path;
    auto other = actual.begin();
    for (const auto& [key, entry] : expected) {
      ExpectValue(key, other->first, path + " key");
      ExpectValue(entry, other->second, path + "[]");
      ++other;
    }
  } else if constexpr (detail::kDescribed<T>) {
    boost::mp11::mp_for_each<detail::Bases<T>>([&](auto base) {
      using Base = typename decltype(base)::type;
      ExpectValue(static_cast<const Base&>(expected), static_cast<const Base&>(actual), path);
    });
    boost::mp11::mp_for_each<detail::Members<T>>([&](auto member) {
      ExpectValue(expected.*member.pointer, actual.*member.pointer, path + "." + member.name);
    });
  } else {
    static_assert(sizeof(T) == 0, "specialise engine::json_fields::Fields for this type");
  }
}

/// Fills a new T, writes it with `write` (to text) and reads that with `read` (to a T or a
/// pointer to one), and expects every member back.
template <class T, class Write, class Read>
void ExpectEveryFieldRoundTrips(const std::string& name, Write write, Read read) {
  SCOPED_TRACE(name);
  T original;
  Filler filler;
  FillValue(original, filler);
  const std::string text = write(original);
  const auto back = read(text);
  if constexpr (std::is_same_v<std::decay_t<decltype(back)>, T>) {
    ExpectValue(original, back, name);
  } else {
    ASSERT_TRUE(back) << name;
    const auto* record = dynamic_cast<const T*>(&*back);
    ASSERT_NE(record, nullptr) << name;
    ExpectValue(original, *record, name);
  }
}

}  // namespace engine::json_fields
