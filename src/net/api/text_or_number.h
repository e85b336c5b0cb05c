#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/json_fwd.h"

namespace net {

/// A text member that servers sometimes send as a number ("userId": 42 or "42", "code": -1101):
/// read from either, written as text.
class TextOrNumber : public std::string {
 public:
  using std::string::string;
  TextOrNumber() = default;
  TextOrNumber(std::string text) : std::string(std::move(text)) {}
};

}  // namespace net

template <>
struct engine::json::Converter<net::TextOrNumber> {
  static void Read(const nlohmann::ordered_json& json, net::TextOrNumber& out);
  static nlohmann::ordered_json Write(const net::TextOrNumber& value);
};
