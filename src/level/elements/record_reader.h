#pragma once
// Typed reads of level-file records. Include only from .cpp files: it brings in the JSON library.

#include <string_view>

#include <nlohmann/json.hpp>

#include "level/grid_cell.h"

namespace level::record {

using Json = nlohmann::ordered_json;

/// The value under `key`, or null when the object has no such key.
const Json* Find(const Json& object, std::string_view key);

/// An integer inside the 32-bit range; anything else throws LevelFileError naming `what`.
int ToInt(const Json& value, std::string_view what);
bool ToBool(const Json& value, std::string_view what);
float ToFloat(const Json& value, std::string_view what);
/// {"x": int, "y": int}; null reads as (0, 0).
GridCell ToCell(const Json& value, std::string_view what);

/// Each overwrites `field` when `key` is present and leaves it otherwise.
void ReadInt(const Json& object, std::string_view key, int& field, std::string_view record);
void ReadBool(const Json& object, std::string_view key, bool& field, std::string_view record);
void ReadFloat(const Json& object, std::string_view key, float& field, std::string_view record);

/// The array under `key`, or null when absent or null; a value that is not an array throws.
const Json* FindArray(const Json& object, std::string_view key, std::string_view record);

/// The object a record must be; anything else throws naming `record`.
void RequireObject(const Json& value, std::string_view record);
void RequireArray(const Json& value, std::string_view what);

}  // namespace level::record
