#pragma once
// Typed reads of level-file records. Include only from .cpp files: it brings in the JSON library.

#include <string_view>

#include "engine/json.h"
#include "level/grid_cell.h"

namespace level::record {

using Json = engine::json::Value;

/// The value under `key`, or null when the object has no such key.
const Json* Find(const Json& object, std::string_view key);

/// Overwrites `field` from `key` when present; a value of the wrong type or out of range throws a
/// JSON error whose path starts with the key.
template <class T>
void ReadKey(const Json& object, std::string_view key, T& field) {
  const Json* value = Find(object, key);
  if (value == nullptr) return;
  try {
    engine::json::Read(*value, field);
  } catch (engine::json::JsonError& error) {
    error.PrependMember(key);
    throw;
  }
}

/// {"x": int, "y": int}; null reads as (0, 0).
GridCell ToCell(const Json& value);

/// Calls `read` for each entry of the array under `key`; absent or null reads nothing. Errors get
/// the key and the index in front of their path.
template <class F>
void ForEachEntry(const Json& object, std::string_view key, F&& read) {
  const Json* list = Find(object, key);
  if (list == nullptr || list->is_null()) return;
  try {
    if (!list->is_array()) engine::json::detail::ThrowExpected("an array", *list);
    for (std::size_t i = 0; i < list->size(); ++i) {
      try {
        read((*list)[i]);
      } catch (engine::json::JsonError& error) {
        error.PrependIndex(i);
        throw;
      }
    }
  } catch (engine::json::JsonError& error) {
    error.PrependMember(key);
    throw;
  }
}

/// The object a record must be.
void RequireObject(const Json& value);
void RequireArray(const Json& value);

}  // namespace level::record
