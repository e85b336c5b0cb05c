#pragma once

// Reading a record whose text members take any JSON value. This includes the JSON library: .cpp
// files only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/ordered_map.h"
#include "engine/strings.h"
#include "net/messaging/client/messaging_subscription.h"

namespace net::messaging {

/// Converts JSON into text wherever the record reads a text member: an object or an array
/// becomes its compact JSON text, a string its value, null no value, any other value its text.
/// It only reads: a record is written by the JSON binding as it stands.
struct JsonObjectToStringConverter {
  /// Turns every value of `json` that T reads into a text member into that text.
  template <class T>
  static void Apply(engine::json::Value& json);

 private:
  template <class T, class C>
  static void Members(engine::json::Value& json);
};

template <class T, class C>
void JsonObjectToStringConverter::Members(engine::json::Value& json) {
  using namespace boost::describe;
  boost::mp11::mp_for_each<describe_bases<C, mod_any_access>>([&](auto base) {
    using B = typename decltype(base)::type;
    if constexpr (engine::json::detail::Described<B>) Members<T, B>(json);
  });
  boost::mp11::mp_for_each<describe_members<C, mod_any_access>>([&](auto member) {
    using D = decltype(member);
    using M = std::remove_cvref_t<decltype(std::declval<C&>().*D::pointer)>;
    const std::string_view key = engine::json::detail::KeyOf<C>(D::name);
    for (auto& [name, value] : json.items()) {
      // The reader's own match: the exact key, else the key in any letter case.
      if (name == key || engine::EqualsIgnoreCase(name, key)) {
        Apply<M>(value);
        break;
      }
    }
  });
}

template <class T>
void JsonObjectToStringConverter::Apply(engine::json::Value& json) {
  using engine::json::detail::IsSpecialization;
  if constexpr (std::is_same_v<T, std::string>) {
    if (!json.is_string() && !json.is_null()) json = json.dump();
  } else if constexpr (engine::json::detail::HasReadConverter<T>) {
    // A type with a form of its own reads its value itself.
  } else if constexpr (IsSpecialization<T, std::optional>::value) {
    if (!json.is_null()) Apply<typename T::value_type>(json);
  } else if constexpr (IsSpecialization<T, std::vector>::value) {
    if (json.is_array()) {
      for (auto& item : json) Apply<typename T::value_type>(item);
    }
  } else if constexpr (IsSpecialization<T, std::map>::value ||
                       IsSpecialization<T, engine::OrderedMap>::value) {
    if (json.is_object()) {
      for (auto& [key, item] : json.items()) Apply<typename T::mapped_type>(item);
    }
  } else if constexpr (IsSpecialization<T, std::shared_ptr>::value ||
                       IsSpecialization<T, std::unique_ptr>::value) {
    using E = typename T::element_type;
    if constexpr (engine::json::detail::Described<E> && !engine::json::detail::HasKinds<E>) {
      if (json.is_object()) Members<E, E>(json);
    }
  } else if constexpr (engine::json::detail::Described<T> && !engine::json::detail::HasKinds<T>) {
    if (json.is_object()) Members<T, T>(json);
  }
}

}  // namespace net::messaging
