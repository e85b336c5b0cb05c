/*
 * Reads the goal icon table from JSON and keeps a pointer to the one resolver in use. FromJson
 * parses the text, then fills the lists and single icons key by key; absent keys leave them empty,
 * while a value of the wrong shape throws LevelFileError. Reading does not bind: Bind has to be
 * called before Current gives the result.
 */
#include "level/missions/mission_sprite_resolver.h"

#include "engine/json.h"
#include "level/level_file_error.h"

namespace level {
namespace {

const MissionSpriteResolver* g_bound = nullptr;

using Value = engine::json::Value;

// A missing key and a null both give an empty text; any other value that is not a string, such as
// 5, throws.
std::string Text(const Value& table, const char* key) {
  const auto found = table.find(key);
  if (found == table.end() || found->is_null()) return {};
  if (!found->is_string()) {
    throw LevelFileError(std::string(MissionSpriteResolver::MissionSpriteResolverName) + ": \"" +
                         key + "\" must be a text");
  }
  return found->get<std::string>();
}

template <class T>
std::vector<MissionSpriteItem<T>> Items(const Value& table, const char* key) {
  std::vector<MissionSpriteItem<T>> items;
  const auto found = table.find(key);
  if (found == table.end() || found->is_null()) return items;
  const std::string where =
      std::string(MissionSpriteResolver::MissionSpriteResolverName) + "." + key;
  if (!found->is_array()) throw LevelFileError(where + " must be a list");
  // Entries keep their order in the file, which matters for duplicates because the lookup takes
  // the first match. One bad entry fails the whole table.
  for (const Value& entry : *found) {
    if (!entry.is_object()) throw LevelFileError(where + ": every entry must be an object");
    MissionSpriteItem<T> item;
    const auto type = entry.find("Type");
    if (type != entry.end() && type->is_number_integer()) {
      // A number is cast straight to the enum; only a text goes through the name lookup.
      item.Type = static_cast<T>(type->get<int32_t>());
    } else if (type != entry.end() && type->is_string()) {
      const auto value = ValueOf<T>(type->get<std::string>());
      if (!value) throw LevelFileError(where + ": unknown type " + type->get<std::string>());
      item.Type = *value;
    } else {
      throw LevelFileError(where + ": every entry needs a \"Type\"");
    }
    item.Sprite = Text(entry, "Sprite");
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

MissionSpriteResolver MissionSpriteResolver::FromJson(std::string_view text) {
  Value table;
  // Parser errors are rethrown as LevelFileError, so callers have one type to catch for bad
  // content.
  try {
    engine::json::Json parsed = engine::json::Parse(text);
    table = std::move(static_cast<Value&>(parsed));
  } catch (const std::exception& error) {
    throw LevelFileError(std::string(MissionSpriteResolverName) + ": " + error.what());
  }
  if (!table.is_object()) throw LevelFileError("MissionSpriteResolver must be an object");
  MissionSpriteItemsScriptableObject items;
  items.DestroyElements = Items<ElementType>(table, "DestroyElements");
  items.DestroyAllTraps = Items<ElementOverlayType>(table, "DestroyAllTraps");
  items.DestroyAllZones = Items<TileZoneType>(table, "DestroyAllZones");
  items.CollectReleaseObject = Items<ReleaseObjectType>(table, "CollectReleaseObject");
  items.CollectAllObjects = Text(table, "CollectAllObjects");
  items.RamMission = Text(table, "RamMission");
  items.FollowScout = Text(table, "FollowScout");
  items.KillAllEnemy = Text(table, "KillAllEnemy");
  items.Kill_N_Enemies = Text(table, "Kill_N_Enemies");
  items.DestroyBarricade = Text(table, "DestroyBarricade");
  return MissionSpriteResolver(std::move(items));
}

const MissionSpriteResolver* MissionSpriteResolver::Current() { return g_bound; }

// Only the pointer is kept, so the resolver must outlive its binding. Null unbinds.
void MissionSpriteResolver::Bind(const MissionSpriteResolver* resolver) { g_bound = resolver; }

}  // namespace level
