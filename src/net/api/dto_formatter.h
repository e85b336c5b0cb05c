#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_fwd.h"
#include "net/http/http_errors.h"

namespace net {

/// Every failure of the formatter.
class DtoFormatterException : public ChainedError {
 public:
  explicit DtoFormatterException(const std::string& message, std::exception_ptr cause = {})
      : ChainedError(message, std::move(cause)) {}
};

/// Specialise as true for a record that carries tokens or credentials: a failure to read one
/// then masks the input in its message instead of quoting it, as failure messages are logged and
/// may be shown, and a token must appear in neither.
template <class T>
struct HoldsCredentials {
  static constexpr bool value = false;
};
/// An optional record or a list of them holds what the record holds.
template <class T>
struct HoldsCredentials<std::optional<T>> : HoldsCredentials<T> {};
template <class T>
struct HoldsCredentials<std::vector<T>> : HoldsCredentials<T> {};

/// The JSON formatter of request bodies, answers, stored records and error bodies. Members are
/// written in declaration order, nulls included, compactly, enumerations as numbers; names are
/// read exactly or else ignoring case; unknown members are skipped; absent ones keep their value.
///
/// The typed calls (Serialize<T>, Deserialize<T>, Cast<T>) are in net/api/dto_formatter_io.h,
/// which includes the JSON library: include that in .cpp files only.
class IDtoFormatter {
 public:
  virtual ~IDtoFormatter() = default;

  /// The compact text of a JSON value; a failure is "Failed to encode".
  virtual std::string Write(const engine::json::Json& value) const = 0;
  /// Parses `text` for a record of type `typeName`. A failure is "Failed to deserialize string
  /// '{text}' to type {typeName}", with the text masked when `masked` is set.
  virtual engine::json::Json Parse(std::string_view text, std::string_view typeName,
                                   bool masked) const = 0;

  template <class T>
  std::string Serialize(const T& value) const;
  template <class T>
  T Deserialize(std::string_view text) const;
  /// `object` as a T: itself when it is one, converted when it is a parsed JSON value.
  template <class T>
  T Cast(const std::any& object) const;
};

/// The formatter over the game's JSON binding; stateless, usable from any thread.
class JsonDtoFormatter : public IDtoFormatter {
 public:
  std::string Write(const engine::json::Json& value) const override;
  engine::json::Json Parse(std::string_view text, std::string_view typeName,
                           bool masked) const override;
};

/// The message of a failed read: "Failed to deserialize string '{0}' to type {1}".
std::string DeserializeErrorMessage(std::string_view text, std::string_view typeName, bool masked);
/// The readable full name of a type ("net::PaymentPage").
std::string TypeName(const std::type_info& type);

}  // namespace net
