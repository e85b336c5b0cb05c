#include "net/api/dto_formatter.h"

#include <fmt/format.h>
#include <boost/core/demangle.hpp>

#include "engine/json.h"

namespace net {

std::string JsonDtoFormatter::Write(const engine::json::Json& value) const {
  try {
    return value.dump();
  } catch (const std::exception&) {
    throw DtoFormatterException("Failed to encode", std::current_exception());
  }
}

engine::json::Json JsonDtoFormatter::Parse(std::string_view text, std::string_view typeName,
                                           bool masked) const {
  try {
    return engine::json::Parse(text);
  } catch (const std::exception&) {
    throw DtoFormatterException(DeserializeErrorMessage(text, typeName, masked),
                                std::current_exception());
  }
}

std::string DeserializeErrorMessage(std::string_view text, std::string_view typeName, bool masked) {
  // A record that holds tokens never has its text in a message, which logs would keep.
  const std::string shown =
      masked ? fmt::format("<{} characters masked>", text.size()) : std::string(text);
  return fmt::format("Failed to deserialize string '{}' to type {}", shown, typeName);
}

std::string TypeName(const std::type_info& type) { return boost::core::demangle(type.name()); }

}  // namespace net
