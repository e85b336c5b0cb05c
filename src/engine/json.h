#pragma once

// The one JSON binding of the game. Records describe their members with Boost.Describe and are
// then read and written without further code:
//
//   struct Reward {
//     std::string Code;
//     int Amount = 1;
//     std::optional<int> Limit;
//   };
//   BOOST_DESCRIBE_STRUCT(Reward, (), (Code, Amount, Limit))
//
//   Reward reward;
//   engine::json::ReadText(text, reward);          // or Read(value, reward)
//   std::string out = engine::json::ToText(reward);
//
// Reading fills an existing object in place:
// - a key that is absent keeps the member's value; a key the record does not know is skipped;
// - keys match member names exactly, else ignoring case; `Keys<T>` gives other names;
// - `std::optional` tells null (empty) from absent (unchanged); null clears texts, lists and maps
//   and resets records to their defaults, but is an error for numbers and booleans;
// - enumerations from their names (ignoring case) or their numbers;
// - lists from arrays (they are replaced), `Array2D` from an array of equal rows, maps from
//   objects (keys may be texts, integers or enumeration names);
// - members of the bases of a record come first, as their own records read them.
//
// Writing gives members in declaration order, bases first; empty optionals and pointers as null.
//
// A type with a form of its own specialises the converter, which then claims every member of that
// declared type:
//
//   template <>
//   struct engine::json::Converter<Point> {
//     static void Read(const Value& json, Point& out);
//     static Value Write(const Point& value);   // optional: leave it out for a read-only type
//   };
//
// A family of classes behind one base, chosen by a kind read from a fixed key and then filled from
// the same object, is read through `std::shared_ptr<Base>` or `std::unique_ptr<Base>` members once
// its kinds are described (the specialisation belongs beside the base; `Describe` is called once):
//
//   template <>
//   struct engine::json::Kinds<Zone> {
//     static void Describe(KindRegistry<Zone>& kinds);
//   };
//   void Kinds<Zone>::Describe(KindRegistry<Zone>& kinds) {
//     kinds.Key("id").Add<SpawnZone>(1).Add<PatrolZone>(2);
//   }

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <boost/describe.hpp>
#include <boost/mp11/algorithm.hpp>
#include <nlohmann/json.hpp>

#include "engine/array2d.h"
#include "engine/enum_names.h"
#include "engine/json_fwd.h"
#include "engine/ordered_map.h"
#include "engine/strings.h"

namespace engine::json {

/// A JSON value as converters see it. `Json` is the same thing under a name that headers can
/// declare without the JSON library.
using Value = nlohmann::ordered_json;

class Json : public Value {
 public:
  using Value::Value;
  Json() = default;
  Json(const Value& value) : Value(value) {}
  Json(Value&& value) : Value(std::move(value)) {}
};

}  // namespace engine::json

// Without this the library would take a Json for a text (it converts to one) when a Value is made
// from it; it is the same value.
template <>
struct nlohmann::adl_serializer<engine::json::Json> {
  static void to_json(engine::json::Value& out, const engine::json::Json& value) {
    out = static_cast<const engine::json::Value&>(value);
  }
  static void from_json(const engine::json::Value& in, engine::json::Json& value) {
    static_cast<engine::json::Value&>(value) = in;
  }
};

namespace engine::json {

/// One renamed member: `member` is read from and written to `key`.
struct KeyName {
  std::string_view member;
  std::string_view key;
};

/// Parses text; malformed text is a JsonError that gives the byte offset.
Json Parse(std::string_view text);

/// The kind that chooses a class of a family: an integer or a text.
using Kind = std::variant<std::int64_t, std::string>;

namespace detail {

/// "a string", "an object": what a value is, for error messages.
std::string_view Describe(const Value& value);
[[noreturn]] void ThrowExpected(std::string_view expected, const Value& found);
/// Writes a float by its shortest decimal form, so 0.1f is written as 0.1.
Value FloatValue(float value);
const WriteOptions& CurrentWriteOptions();
/// Sets the options of the writes started on this thread, for the life of the object.
class WriteScope {
 public:
  explicit WriteScope(const WriteOptions& options);
  ~WriteScope();
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

 private:
  const WriteOptions* _previous;
};

template <class T, template <class...> class Template>
struct IsSpecialization : std::false_type {};
template <template <class...> class Template, class... Args>
struct IsSpecialization<Template<Args...>, Template> : std::true_type {};

template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T>
concept HasReadConverter = requires(const Value& json, T& out) { Converter<T>::Read(json, out); };
template <class T>
concept HasWriteConverter = requires(const T& value) {
  { Converter<T>::Write(value) } -> std::convertible_to<Value>;
};
template <class T>
concept Described = boost::describe::has_describe_members<T>::value;
template <class T>
concept HasKinds = requires(KindRegistry<T>& registry) { Kinds<T>::Describe(registry); };
template <class T>
concept HasKeys = requires { Keys<T>::kNames; };

template <class T>
concept MapLike =
    IsSpecialization<T, std::map>::value || IsSpecialization<T, std::unordered_map>::value ||
    IsSpecialization<T, OrderedMap>::value;

template <class T>
void ReadValue(const Value& json, T& out);
template <class T>
Value WriteValue(const T& value);

// --- numbers -----------------------------------------------------------------------------------

template <class T>
void ReadInteger(const Value& json, T& out) {
  constexpr auto kMin = std::numeric_limits<T>::min();
  constexpr auto kMax = std::numeric_limits<T>::max();
  if (json.is_number_unsigned()) {
    const auto value = json.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(kMax)) ThrowExpected("an integer in range", json);
    out = static_cast<T>(value);
  } else if (json.is_number_integer()) {
    const auto value = json.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      if (value < 0 || static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(kMax)) {
        ThrowExpected("an integer in range", json);
      }
    } else {
      if (value < static_cast<std::int64_t>(kMin) || value > static_cast<std::int64_t>(kMax)) {
        ThrowExpected("an integer in range", json);
      }
    }
    out = static_cast<T>(value);
  } else if (json.is_number_float()) {
    // 3.0 is an integer written by a tool that knows only doubles; 3.5 is not.
    const double value = json.get<double>();
    if (std::trunc(value) != value || value < static_cast<double>(kMin) ||
        value >= std::ldexp(1.0, std::numeric_limits<T>::digits)) {
      ThrowExpected("an integer", json);
    }
    out = static_cast<T>(value);
  } else {
    ThrowExpected("an integer", json);
  }
}

template <class T>
void ReadFloat(const Value& json, T& out) {
  if (!json.is_number()) ThrowExpected("a number", json);
  const double value = json.get<double>();
  if constexpr (std::is_same_v<T, float>) {
    if (std::isfinite(value) && std::abs(value) > std::numeric_limits<float>::max()) {
      ThrowExpected("a number in range", json);
    }
  }
  out = static_cast<T>(value);
}

// --- enumerations ------------------------------------------------------------------------------

template <class E>
void ReadEnum(const Value& json, E& out) {
  using U = std::underlying_type_t<E>;
  if (json.is_number()) {
    U number{};
    ReadInteger(json, number);
    out = static_cast<E>(number);
    return;
  }
  if constexpr (NamedEnum<E>) {
    if (json.is_string()) {
      const auto value = EnumFromName<E>(json.get_ref<const std::string&>());
      if (!value) throw JsonError("expected the name of a value, found an unknown name");
      out = *value;
      return;
    }
    ThrowExpected("a name or a number", json);
  } else {
    ThrowExpected("a number", json);
  }
}

template <class E>
Value WriteEnum(E value) {
  if constexpr (NamedEnum<E>) {
    if (CurrentWriteOptions().enumsAsNames) {
      const std::string_view name = EnumName(value);
      if (!name.empty()) return std::string(name);
    }
  }
  return static_cast<std::underlying_type_t<E>>(value);
}

// --- map keys ----------------------------------------------------------------------------------

template <class K>
K ReadKey(const std::string& text) {
  if constexpr (std::is_same_v<K, std::string>) {
    return text;
  } else if constexpr (std::is_integral_v<K>) {
    K key{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
    if (error != std::errc() || end != text.data() + text.size()) {
      throw JsonError("expected an integer key, found another text");
    }
    return key;
  } else if constexpr (std::is_enum_v<K>) {
    using U = std::underlying_type_t<K>;
    U number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc() && end == text.data() + text.size()) return static_cast<K>(number);
    if constexpr (NamedEnum<K>) {
      if (auto value = EnumFromName<K>(text)) return *value;
    }
    throw JsonError("expected the name of a value as key, found an unknown name");
  } else {
    static_assert(std::is_same_v<K, std::string>, "map keys are texts, integers or enumerations");
  }
}

template <class K>
std::string WriteKey(const K& key) {
  if constexpr (std::is_same_v<K, std::string>) {
    return key;
  } else if constexpr (std::is_integral_v<K>) {
    return std::to_string(key);
  } else {
    const Value value = WriteEnum(key);
    return value.is_string() ? value.get<std::string>() : value.dump();
  }
}

template <class M>
void PutEntry(M& map, typename M::key_type key, typename M::mapped_type value) {
  if constexpr (IsSpecialization<M, OrderedMap>::value) {
    map.Insert(key, std::move(value));
  } else {
    map.insert_or_assign(std::move(key), std::move(value));
  }
}

// --- records -----------------------------------------------------------------------------------

template <class T>
struct MemberEntry {
  std::string_view key;
  void (*read)(const Value& json, T& out);
  void (*write)(const T& value, Value& out);
};

template <class T>
std::string_view KeyOf(std::string_view member) {
  if constexpr (HasKeys<T>) {
    for (const KeyName& name : Keys<T>::kNames) {
      if (name.member == member) return name.key;
    }
  }
  return member;
}

/// Adds the members of C (a T or one of its bases) to T's list, C's bases first.
template <class T, class C>
void AddMembers(std::vector<MemberEntry<T>>& members) {
  using namespace boost::describe;
  boost::mp11::mp_for_each<describe_bases<C, mod_any_access>>([&](auto base) {
    using B = typename decltype(base)::type;
    if constexpr (Described<B>) AddMembers<T, B>(members);
  });
  boost::mp11::mp_for_each<describe_members<C, mod_any_access>>([&](auto member) {
    using D = decltype(member);
    members.push_back(
        {KeyOf<C>(D::name),
         [](const Value& json, T& out) { ReadValue(json, static_cast<C&>(out).*D::pointer); },
         [](const T& value, Value& out) {
           out[std::string(KeyOf<C>(D::name))] =
               WriteValue(static_cast<const C&>(value).*D::pointer);
         }});
  });
}

/// The members of T and of its bases, bases first, each under its key.
template <class T>
const std::vector<MemberEntry<T>>& Members() {
  static const std::vector<MemberEntry<T>> kMembers = [] {
    std::vector<MemberEntry<T>> members;
    AddMembers<T, T>(members);
    return members;
  }();
  return kMembers;
}

template <class T>
const MemberEntry<T>* FindMember(std::string_view key) {
  const auto& members = Members<T>();
  for (const auto& member : members) {
    if (member.key == key) return &member;
  }
  for (const auto& member : members) {
    if (EqualsIgnoreCase(member.key, key)) return &member;
  }
  return nullptr;
}

/// Fills `out` from the keys of `json` in document order; `skipKey` (a family's kind key) is left
/// to the family.
template <class T>
void ReadRecord(const Value& json, T& out, std::string_view skipKey = {}) {
  if (!json.is_object()) ThrowExpected("an object", json);
  for (const auto& [key, value] : json.items()) {
    if (!skipKey.empty() && key == skipKey) continue;
    const MemberEntry<T>* member = FindMember<T>(key);
    if (!member) continue;
    try {
      member->read(value, out);
    } catch (JsonError& error) {
      error.PrependMember(member->key);
      throw;
    }
  }
}

template <class T>
void WriteRecord(const T& value, Value& out) {
  if (!out.is_object()) out = Value::object();
  for (const auto& member : Members<T>()) member.write(value, out);
}

}  // namespace detail

// --- families ------------------------------------------------------------------------------------

/// The classes of one family behind `Base`, by kind. See the top of this file.
template <class Base>
class KindRegistry {
 public:
  /// The key that holds the kind; "id" unless set.
  KindRegistry& Key(std::string key) {
    _key = std::move(key);
    return *this;
  }
  template <class Derived>
  KindRegistry& Add(std::int64_t kind) {
    return AddEntry<Derived>(Kind(kind));
  }
  template <class Derived, class E>
    requires std::is_enum_v<E>
  KindRegistry& Add(E kind) {
    return AddEntry<Derived>(Kind(static_cast<std::int64_t>(kind)));
  }
  template <class Derived>
  KindRegistry& Add(std::string kind) {
    return AddEntry<Derived>(Kind(std::move(kind)));
  }
  template <class Derived>
  KindRegistry& Add(const char* kind) {
    return AddEntry<Derived>(Kind(std::string(kind)));
  }
  /// The message of the error for a kind outside the family (never the kind's text itself).
  KindRegistry& UnknownMessage(std::function<std::string(const Kind&)> message) {
    _unknownMessage = std::move(message);
    return *this;
  }
  /// An unknown kind reads as null after calling `report`, rather than failing.
  KindRegistry& NullWhenUnknown(std::function<void()> report) {
    _nullWhenUnknown = true;
    _reportUnknown = std::move(report);
    return *this;
  }
  /// The family is only ever read: writing one fails with `message`.
  KindRegistry& ReadOnly(std::string message) {
    _readOnlyMessage = std::move(message);
    return *this;
  }

  const std::string& KeyName() const { return _key; }

  /// Reads a new object of the family, or null for a null value (and for an unknown kind when so
  /// set).
  template <class Pointer>
  void Read(const Value& json, Pointer& out) const {
    if (json.is_null()) {
      out = nullptr;
      return;
    }
    if (!json.is_object()) detail::ThrowExpected("an object", json);
    const Entry* entry = Find(json);
    if (!entry) {
      out = nullptr;
      return;
    }
    std::unique_ptr<Base> object = entry->make();
    entry->fill(json, *object, _key);
    out = Pointer(std::move(object));
  }

  Value Write(const Base* object) const {
    if (!_readOnlyMessage.empty()) throw JsonError(_readOnlyMessage);
    if (!object) return nullptr;
    for (const Entry& entry : _entries) {
      if (entry.type != std::type_index(typeid(*object))) continue;
      Value out = Value::object();
      std::visit([&](const auto& kind) { out[_key] = kind; }, entry.kind);
      entry.write(*object, out);
      return out;
    }
    throw JsonError("this class has no kind in its family");
  }

 private:
  struct Entry {
    Kind kind;
    std::type_index type;
    std::unique_ptr<Base> (*make)();
    void (*fill)(const Value& json, Base& out, std::string_view kindKey);
    void (*write)(const Base& value, Value& out);
  };

  template <class Derived>
  KindRegistry& AddEntry(Kind kind) {
    static_assert(std::is_base_of_v<Base, Derived>);
    _entries.push_back(Entry{std::move(kind), std::type_index(typeid(Derived)),
                             []() -> std::unique_ptr<Base> { return std::make_unique<Derived>(); },
                             [](const Value& json, Base& out, std::string_view kindKey) {
                               auto& derived = static_cast<Derived&>(out);
                               if constexpr (detail::HasReadConverter<Derived>) {
                                 Converter<Derived>::Read(json, derived);
                               } else {
                                 detail::ReadRecord(json, derived, kindKey);
                               }
                             },
                             [](const Base& value, Value& out) {
                               const auto& derived = static_cast<const Derived&>(value);
                               if constexpr (detail::HasWriteConverter<Derived>) {
                                 for (auto& [key, item] :
                                      Converter<Derived>::Write(derived).items())
                                   out[key] = item;
                               } else {
                                 detail::WriteRecord(derived, out);
                               }
                             }});
    return *this;
  }

  const Entry* Find(const Value& json) const {
    const auto it = json.find(_key);
    if (it == json.end()) {
      JsonError error("the kind is missing");
      error.PrependMember(_key);
      throw error;
    }
    Kind kind;
    try {
      kind = ReadKind(*it);
    } catch (JsonError& error) {
      error.PrependMember(_key);
      throw;
    }
    for (const Entry& entry : _entries) {
      if (entry.kind == kind) return &entry;
    }
    if (const auto* text = std::get_if<std::string>(&kind)) {
      for (const Entry& entry : _entries) {
        const auto* name = std::get_if<std::string>(&entry.kind);
        if (name && EqualsIgnoreCase(*name, *text)) return &entry;
      }
    }
    if (_nullWhenUnknown) {
      if (_reportUnknown) _reportUnknown();
      return nullptr;
    }
    throw JsonError(_unknownMessage ? _unknownMessage(kind) : std::string("unknown kind"));
  }

  Kind ReadKind(const Value& json) const {
    bool texts = false;
    bool numbers = false;
    for (const Entry& entry : _entries) {
      (std::holds_alternative<std::string>(entry.kind) ? texts : numbers) = true;
    }
    if (json.is_string() && (texts || !numbers)) return json.get<std::string>();
    if (json.is_number() && (numbers || !texts)) {
      std::int64_t number = 0;
      detail::ReadInteger(json, number);
      return number;
    }
    detail::ThrowExpected(numbers ? "an integer" : "a string", json);
  }

  std::string _key = "id";
  std::vector<Entry> _entries;
  std::function<std::string(const Kind&)> _unknownMessage;
  bool _nullWhenUnknown = false;
  std::function<void()> _reportUnknown;
  std::string _readOnlyMessage;
};

/// The registry of Base's family, described on first use.
template <class Base>
  requires detail::HasKinds<Base>
const KindRegistry<Base>& KindsOf() {
  static const KindRegistry<Base> kRegistry = [] {
    KindRegistry<Base> registry;
    Kinds<Base>::Describe(registry);
    return registry;
  }();
  return kRegistry;
}

// --- reading and writing -------------------------------------------------------------------------

namespace detail {

template <class T>
void ReadValue(const Value& json, T& out) {
  if constexpr (HasReadConverter<T>) {
    Converter<T>::Read(json, out);
  } else if constexpr (std::is_same_v<T, Value> || std::is_same_v<T, Json>) {
    out = json;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!json.is_boolean()) ThrowExpected("a boolean", json);
    out = json.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    ReadInteger(json, out);
  } else if constexpr (std::is_floating_point_v<T>) {
    ReadFloat(json, out);
  } else if constexpr (std::is_enum_v<T>) {
    ReadEnum(json, out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (json.is_null()) {
      out.clear();
    } else {
      if (!json.is_string()) ThrowExpected("a string", json);
      out = json.get<std::string>();
    }
  } else if constexpr (IsSpecialization<T, std::optional>::value) {
    if (json.is_null()) {
      out.reset();
    } else {
      if (!out) out.emplace();
      ReadValue(json, *out);
    }
  } else if constexpr (IsSpecialization<T, std::shared_ptr>::value ||
                       IsSpecialization<T, std::unique_ptr>::value) {
    using E = typename T::element_type;
    if constexpr (HasKinds<E>) {
      KindsOf<E>().Read(json, out);
    } else if (json.is_null()) {
      out = nullptr;
    } else {
      if (!out) {
        if constexpr (IsSpecialization<T, std::shared_ptr>::value) {
          out = std::make_shared<E>();
        } else {
          out = std::make_unique<E>();
        }
      }
      ReadValue(json, *out);
    }
  } else if constexpr (IsSpecialization<T, std::vector>::value) {
    if (json.is_null()) {
      out.clear();
      return;
    }
    if (!json.is_array()) ThrowExpected("an array", json);
    T items;
    items.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
      typename T::value_type item{};
      try {
        ReadValue(json[i], item);
      } catch (JsonError& error) {
        error.PrependIndex(i);
        throw;
      }
      items.push_back(std::move(item));
    }
    out = std::move(items);
  } else if constexpr (IsStdArray<T>::value) {
    if (!json.is_array()) ThrowExpected("an array", json);
    if (json.size() != out.size()) {
      throw JsonError("expected " + std::to_string(out.size()) + " items, found " +
                      std::to_string(json.size()));
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
      try {
        ReadValue(json[i], out[i]);
      } catch (JsonError& error) {
        error.PrependIndex(i);
        throw;
      }
    }
  } else if constexpr (IsSpecialization<T, Array2D>::value) {
    if (json.is_null()) {
      out = T{};
      return;
    }
    if (!json.is_array()) ThrowExpected("an array of rows", json);
    const std::size_t rows = json.size();
    const std::size_t columns = rows == 0 ? 0 : json[0].size();
    T grid(rows, columns);
    for (std::size_t row = 0; row < rows; ++row) {
      const Value& cells = json[row];
      try {
        if (!cells.is_array()) ThrowExpected("an array", cells);
        if (cells.size() != columns) {
          throw JsonError("expected a row of " + std::to_string(columns) + " cells, found " +
                          std::to_string(cells.size()));
        }
        for (std::size_t column = 0; column < columns; ++column) {
          try {
            ReadValue(cells[column], grid(row, column));
          } catch (JsonError& error) {
            error.PrependIndex(column);
            throw;
          }
        }
      } catch (JsonError& error) {
        error.PrependIndex(row);
        throw;
      }
    }
    out = std::move(grid);
  } else if constexpr (MapLike<T>) {
    if (json.is_null()) {
      out = T{};
      return;
    }
    if (!json.is_object()) ThrowExpected("an object", json);
    T map;
    std::size_t index = 0;
    for (const auto& [key, value] : json.items()) {
      try {
        typename T::mapped_type item{};
        auto mapKey = ReadKey<typename T::key_type>(key);
        ReadValue(value, item);
        PutEntry(map, std::move(mapKey), std::move(item));
      } catch (JsonError& error) {
        error.PrependEntry(index);
        throw;
      }
      ++index;
    }
    out = std::move(map);
  } else if constexpr (Described<T>) {
    if (json.is_null()) {
      if constexpr (std::is_default_constructible_v<T> && std::is_move_assignable_v<T>) {
        out = T{};
        return;
      } else {
        ThrowExpected("an object", json);
      }
    }
    ReadRecord(json, out);
  } else {
    static_assert(Described<T>,
                  "no JSON form for this type: describe it, or specialise engine::json::Converter");
  }
}

template <class T>
Value WriteValue(const T& value) {
  if constexpr (HasWriteConverter<T>) {
    return Converter<T>::Write(value);
  } else if constexpr (HasReadConverter<T>) {
    static_assert(HasWriteConverter<T>, "this converter only reads");
  } else if constexpr (std::is_same_v<T, Value> || std::is_same_v<T, Json>) {
    return Value(value);
  } else if constexpr (std::is_same_v<T, float>) {
    return FloatValue(value);
  } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (std::is_enum_v<T>) {
    return WriteEnum(value);
  } else if constexpr (IsSpecialization<T, std::optional>::value) {
    return value ? WriteValue(*value) : Value(nullptr);
  } else if constexpr (IsSpecialization<T, std::shared_ptr>::value ||
                       IsSpecialization<T, std::unique_ptr>::value) {
    using E = typename T::element_type;
    if constexpr (HasKinds<E>) {
      return KindsOf<E>().Write(value.get());
    } else {
      return value ? WriteValue(*value) : Value(nullptr);
    }
  } else if constexpr (IsSpecialization<T, std::vector>::value || IsStdArray<T>::value) {
    Value out = Value::array();
    for (const auto& item : value) out.push_back(WriteValue(item));
    return out;
  } else if constexpr (IsSpecialization<T, Array2D>::value) {
    Value out = Value::array();
    for (std::size_t row = 0; row < value.Rows(); ++row) {
      Value cells = Value::array();
      for (std::size_t column = 0; column < value.Columns(); ++column) {
        cells.push_back(WriteValue(value(row, column)));
      }
      out.push_back(std::move(cells));
    }
    return out;
  } else if constexpr (MapLike<T>) {
    Value out = Value::object();
    for (const auto& [key, item] : value) out[WriteKey(key)] = WriteValue(item);
    return out;
  } else if constexpr (Described<T>) {
    Value out = Value::object();
    WriteRecord(value, out);
    return out;
  } else {
    static_assert(Described<T>,
                  "no JSON form for this type: describe it, or specialise engine::json::Converter");
  }
}

}  // namespace detail

/// Fills `out` from `json` in place (see the top of this file). Throws JsonError.
template <class T>
void Read(const Value& json, T& out) {
  detail::ReadValue(json, out);
}

/// A new T, default-constructed and then filled from `json`.
template <class T>
T ReadAs(const Value& json) {
  T out{};
  detail::ReadValue(json, out);
  return out;
}

/// Parses `text` and fills `out` from it.
template <class T>
void ReadText(std::string_view text, T& out) {
  detail::ReadValue(Parse(text), out);
}

template <class T>
T FromText(std::string_view text) {
  return ReadAs<T>(Parse(text));
}

template <class T>
Json Write(const T& value, const WriteOptions& options = {}) {
  detail::WriteScope scope(options);
  return detail::WriteValue(value);
}

template <class T>
std::string ToText(const T& value, const WriteOptions& options = {}) {
  detail::WriteScope scope(options);
  return detail::WriteValue(value).dump(options.indent);
}

}  // namespace engine::json
