/*
 * Looks up keys and checks shapes in level records: a missing key is tolerated, a wrong shape
 * throws.
 */
#include "level/elements/record_reader.h"

namespace level::record {

const Json* Find(const Json& object, std::string_view key) {
  // A non-object looks like a missing key here, so `ToCell` calls `RequireObject` before reading.
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

GridCell ToCell(const Json& value) {
  if (value.is_null()) return {};
  RequireObject(value);
  GridCell cell;
  // A missing coordinate keeps its default.
  ReadKey(value, "x", cell.X);
  ReadKey(value, "y", cell.Y);
  return cell;
}

void RequireObject(const Json& value) {
  if (!value.is_object()) engine::json::detail::ThrowExpected("an object", value);
}

void RequireArray(const Json& value) {
  if (!value.is_array()) engine::json::detail::ThrowExpected("an array", value);
}

}  // namespace level::record
