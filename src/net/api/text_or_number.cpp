/*
 * Converts text members that arrive as text or as a whole number: reading brings both to one
 * string form, writing gives a string.
 */
#include "net/api/text_or_number.h"

#include "engine/json.h"

void engine::json::Converter<net::TextOrNumber>::Read(const nlohmann::ordered_json& json,
                                                      net::TextOrNumber& out) {
  if (json.is_null()) {
    out.clear();
  } else if (json.is_string()) {
    out = net::TextOrNumber(json.get<std::string>());
  } else if (json.is_number_integer()) {
    // 42 gives "42" and -1101 gives "-1101"; the unsigned branch keeps values above the signed
    // 64-bit maximum intact.
    out = net::TextOrNumber(json.is_number_unsigned() ? std::to_string(json.get<std::uint64_t>())
                                                      : std::to_string(json.get<std::int64_t>()));
  } else {
    throw engine::json::JsonError("expected a string or an integer");
  }
}

nlohmann::ordered_json engine::json::Converter<net::TextOrNumber>::Write(
    const net::TextOrNumber& value) {
  return static_cast<const std::string&>(value);
}
