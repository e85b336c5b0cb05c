#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <boost/describe.hpp>
#include <boost/mp11/algorithm.hpp>

#include "engine/enum_names.h"

namespace net {

/// The URL encoding of one key or value: everything but letters, digits and "-._~" becomes %XX
/// of its UTF-8 bytes; in form mode a blank is then "+". Texts of 32,766 characters or more are
/// escaped in pieces of that length.
std::string UriEncode(std::string_view text, bool formData);

/// `text` as one path segment: encoded as a query value is, and "." or ".." escaped too, so that
/// outside text can never climb out of the path it is put into.
std::string UriEncodeSegment(std::string_view text);

/// Builds an address with query arguments, or the text of a form body:
///
///   UriQueryBuilder("https://host/page").AppendArgument("pageId", 5).Build()
///   // https://host/page?pageId=5
///
/// Numbers are written in decimal, booleans as "True" or "False".
class UriQueryBuilder {
 public:
  explicit UriQueryBuilder(std::string_view baseUri = {}, bool formData = false);
  ~UriQueryBuilder();
  UriQueryBuilder(const UriQueryBuilder&) = delete;
  UriQueryBuilder& operator=(const UriQueryBuilder&) = delete;

  /// Sets the base once (a second base is an InvalidOperationError); an empty one changes nothing.
  UriQueryBuilder& AppendBaseUri(std::string_view baseUri);
  UriQueryBuilder& AppendArgument(std::string_view key, std::string_view value);
  UriQueryBuilder& AppendArgument(std::string_view key, const char* value) {
    return AppendArgument(key, std::string_view(value));
  }
  UriQueryBuilder& AppendArgument(std::string_view key, const std::string& value) {
    return AppendArgument(key, std::string_view(value));
  }
  UriQueryBuilder& AppendArgument(std::string_view key, bool value) {
    return AppendArgument(key, std::string_view(value ? "True" : "False"));
  }
  template <class T>
    requires std::is_arithmetic_v<T>
  UriQueryBuilder& AppendArgument(std::string_view key, T value) {
    if constexpr (std::is_floating_point_v<T>) {
      return AppendArgument(key, std::string_view(fmt::format("{}", value)));
    } else {
      return AppendArgument(key, std::string_view(std::to_string(value)));
    }
  }

  std::string Build() const { return *_buffer; }

  /// The query (or form) text of a list of pairs, in order.
  static std::string Build(const std::vector<std::pair<std::string, std::string>>& pairs,
                           bool formData, std::string_view baseUri = {});
  /// The query of a described record: every member in declaration order under its name; a list
  /// gives one argument per present element, an enumeration its number (an enumeration in a list
  /// its name), an empty optional none.
  template <class Record>
    requires boost::describe::has_describe_members<Record>::value
  static std::string Build(const Record& record, bool formData, std::string_view baseUri = {});

 private:
  template <class V>
  void AppendValue(std::string_view key, const V& value);
  template <class V>
  void AppendElement(std::string_view key, const V& element);

  bool _formData;
  std::unique_ptr<std::string> _buffer;
  bool _hasBaseUri = false;
  bool _hasArguments = false;
};

template <class V>
void UriQueryBuilder::AppendValue(std::string_view key, const V& value) {
  if constexpr (std::is_enum_v<V>) {
    AppendArgument(key, static_cast<std::underlying_type_t<V>>(value));
  } else {
    AppendArgument(key, value);
  }
}

template <class V>
void UriQueryBuilder::AppendElement(std::string_view key, const V& element) {
  if constexpr (std::is_enum_v<V>) {
    AppendArgument(key, engine::EnumName(element));
  } else {
    AppendArgument(key, element);
  }
}

template <class Record>
  requires boost::describe::has_describe_members<Record>::value
std::string UriQueryBuilder::Build(const Record& record, bool formData, std::string_view baseUri) {
  UriQueryBuilder builder(baseUri, formData);
  using Members = boost::describe::describe_members<Record, boost::describe::mod_any_access>;
  boost::mp11::mp_for_each<Members>([&](auto member) {
    const auto& value = record.*member.pointer;
    using V = std::remove_cvref_t<decltype(value)>;
    if constexpr (requires { value.has_value(); }) {
      if (value) builder.AppendValue(member.name, *value);
    } else if constexpr (requires { value.begin(); } && !std::is_same_v<V, std::string>) {
      for (const auto& item : value) {
        if constexpr (requires { item.has_value(); }) {
          if (item) builder.AppendElement(member.name, *item);
        } else {
          builder.AppendElement(member.name, item);
        }
      }
    } else {
      builder.AppendValue(member.name, value);
    }
  });
  return builder.Build();
}

}  // namespace net
