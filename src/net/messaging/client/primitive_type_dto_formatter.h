#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "net/api/dto_formatter.h"

namespace net::messaging {

/// A payload formatter that reads plain text, booleans and signed numbers itself and hands every
/// other type to an inner formatter. Every failure of a read, the inner formatter's included,
/// comes back as a new DtoFormatterException with the caught error as its cause.
class PrimitiveTypeDtoFormatter final : public IDtoFormatter {
 public:
  explicit PrimitiveTypeDtoFormatter(std::shared_ptr<const IDtoFormatter> defaultFormatter);

  /// The inner formatter's text, unchanged.
  std::string Write(const engine::json::Json& value) const override;
  /// "String", "Boolean", "Int16", "Int32", "Int64" and "Double" are read here; any other type
  /// by the inner formatter. There is no "Decimal": C++ has no 128-bit decimal type that a
  /// caller could ask for, and no payload of the game carries one.
  engine::json::Json Parse(std::string_view text, std::string_view typeName,
                           bool masked) const override;

  /// The simple name of a type: "Int32" for a 32-bit integer, "String" for text, otherwise the
  /// name without its namespace.
  static std::string SimpleName(std::string_view typeName);

 private:
  std::shared_ptr<const IDtoFormatter> _defaultFormatter;
};

}  // namespace net::messaging
