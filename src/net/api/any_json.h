#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/json_fwd.h"

namespace net {

/// A member that the server fills with any JSON, kept parsed for whoever reads it. Absent and
/// null read as null.
class AnyJson {
 public:
  AnyJson() = default;
  explicit AnyJson(const nlohmann::ordered_json& value);

  bool IsNull() const;
  /// The value; null when none was read.
  const nlohmann::ordered_json& Value() const;
  /// The compact text ("null" when none).
  std::string Text() const;

 private:
  std::shared_ptr<const nlohmann::ordered_json> _value;
};

}  // namespace net

template <>
struct engine::json::Converter<net::AnyJson> {
  static void Read(const nlohmann::ordered_json& json, net::AnyJson& out);
  static nlohmann::ordered_json Write(const net::AnyJson& value);
};
