#include "net/api/any_json.h"

#include "engine/json.h"

namespace net {

AnyJson::AnyJson(const nlohmann::ordered_json& value)
    : _value(std::make_shared<const nlohmann::ordered_json>(value)) {}

bool AnyJson::IsNull() const { return !_value || _value->is_null(); }

const nlohmann::ordered_json& AnyJson::Value() const {
  static const nlohmann::ordered_json kNull;
  return _value ? *_value : kNull;
}

std::string AnyJson::Text() const { return Value().dump(); }

}  // namespace net

void engine::json::Converter<net::AnyJson>::Read(const nlohmann::ordered_json& json,
                                                 net::AnyJson& out) {
  out = net::AnyJson(json);
}

nlohmann::ordered_json engine::json::Converter<net::AnyJson>::Write(const net::AnyJson& value) {
  return value.Value();
}
