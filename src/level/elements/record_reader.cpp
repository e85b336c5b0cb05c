#include "level/elements/record_reader.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "level/level_file_error.h"

namespace level::record {

namespace {

[[noreturn]] void Fail(std::string_view what, std::string_view expected, const Json& value) {
  throw LevelFileError(fmt::format("{}: expected {}, found {}", what, expected, value.dump()));
}

std::string Describe(std::string_view record, std::string_view key) {
  return fmt::format("{} \"{}\"", record, key);
}

}  // namespace

const Json* Find(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

int ToInt(const Json& value, std::string_view what) {
  if (value.is_number_unsigned()) {
    if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      Fail(what, "a 32-bit integer", value);
    }
    return static_cast<int>(value.get<uint64_t>());
  }
  if (value.is_number_integer()) {
    const int64_t number = value.get<int64_t>();
    if (number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max()) {
      Fail(what, "a 32-bit integer", value);
    }
    return static_cast<int>(number);
  }
  Fail(what, "an integer", value);
}

bool ToBool(const Json& value, std::string_view what) {
  if (!value.is_boolean()) Fail(what, "true or false", value);
  return value.get<bool>();
}

float ToFloat(const Json& value, std::string_view what) {
  if (!value.is_number()) Fail(what, "a number", value);
  const double number = value.get<double>();
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
    Fail(what, "a number in the float range", value);
  }
  return static_cast<float>(number);
}

GridCell ToCell(const Json& value, std::string_view what) {
  if (value.is_null()) return {};
  if (!value.is_object()) Fail(what, "an {\"x\", \"y\"} pair", value);
  GridCell cell;
  if (const Json* x = Find(value, "x")) cell.X = ToInt(*x, fmt::format("{} x", what));
  if (const Json* y = Find(value, "y")) cell.Y = ToInt(*y, fmt::format("{} y", what));
  return cell;
}

void ReadInt(const Json& object, std::string_view key, int& field, std::string_view record) {
  if (const Json* value = Find(object, key)) field = ToInt(*value, Describe(record, key));
}

void ReadBool(const Json& object, std::string_view key, bool& field, std::string_view record) {
  if (const Json* value = Find(object, key)) field = ToBool(*value, Describe(record, key));
}

void ReadFloat(const Json& object, std::string_view key, float& field, std::string_view record) {
  if (const Json* value = Find(object, key)) field = ToFloat(*value, Describe(record, key));
}

const Json* FindArray(const Json& object, std::string_view key, std::string_view record) {
  const Json* value = Find(object, key);
  if (value == nullptr || value->is_null()) return nullptr;
  if (!value->is_array()) Fail(Describe(record, key), "an array", *value);
  return value;
}

void RequireObject(const Json& value, std::string_view record) {
  if (!value.is_object()) Fail(record, "an object", value);
}

void RequireArray(const Json& value, std::string_view what) {
  if (!value.is_array()) Fail(what, "an array", value);
}

}  // namespace level::record
