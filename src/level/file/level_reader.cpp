/*
 * Turns the JSON text of a level into a filled level model, or throws LevelFileError with the
 * place of the fault. Populate bounds the size and nesting of the text, parses it and hands the
 * tree to ReadDocument, which picks a reader for each top-level key it knows. The fabric
 * converters map a numeric id to a new object with its defaults, and the reader that called them
 * then fills in that object's own keys. The small readers at the top leave a field untouched when
 * its key is absent, so whatever the field held before is the default. Stage windows are compared
 * with the map once the whole document has been read.
 */
#include "level/file/level_reader.h"

#include <fmt/format.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include <spdlog/spdlog.h>

#include "engine/json.h"
#include "level/elements/element_factory.h"
#include "level/elements/enum_names.h"
#include "level/file/json_depth.h"
#include "level/level_file_error.h"
#include "level/model/level_ids.h"
#include "level/tiles/tile_zone.h"

namespace level {
namespace {

using Json = engine::json::Value;

// Being noreturn lets ToInt end in a call to this without a return value of its own.
[[noreturn]] void Fail(std::string_view what, std::string_view expected, const Json& value) {
  throw LevelFileError(fmt::format("{}: expected {}, found {}", what, expected, value.dump()));
}

// Gives null both for an absent key and for a value that is no object. A key written with a JSON
// null still yields a pointer, so callers can tell the two apart. The pointer leads into the
// object and lives no longer than it.
const Json* Find(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// Takes whole numbers only: a fraction, a text, a boolean or a null ends in the last Fail.
int ToInt(const Json& value, std::string_view what) {
  if (value.is_number_unsigned()) {
    // The range is tested on the 64-bit value before narrowing. 4294967295 is refused here; cast
    // straight to int it would come out as -1 and pass for a real value.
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
  // Checked as a double first, because casting a double beyond the float range is undefined
  // behaviour: 1e39 is refused, while 1e-60 passes and becomes 0.
  const double number = value.get<double>();
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
    Fail(what, "a number in the float range", value);
  }
  return static_cast<float>(number);
}

GridCell ToCell(const Json& value, std::string_view what) {
  // A null stands for a default cell, whereas a missing "x" or "y" inside an object keeps the
  // default of that one coordinate.
  if (value.is_null()) return {};
  if (!value.is_object()) Fail(what, "an {\"x\", \"y\"} pair", value);
  GridCell cell;
  if (const Json* x = Find(value, "x")) cell.X = ToInt(*x, fmt::format("{} x", what));
  if (const Json* y = Find(value, "y")) cell.Y = ToInt(*y, fmt::format("{} y", what));
  return cell;
}

// Builds the label used in messages: record tile and key id give tile "id".
std::string Key(std::string_view record, std::string_view key) {
  return fmt::format("{} \"{}\"", record, key);
}

// An absent key leaves the field alone, so callers set it to the default beforehand. A key written
// as null is not absent: it reaches ToInt and is refused. ReadBool and ReadFloat work the same
// way.
void ReadInt(const Json& object, std::string_view key, int& field, std::string_view record) {
  if (const Json* value = Find(object, key)) field = ToInt(*value, Key(record, key));
}

void ReadBool(const Json& object, std::string_view key, bool& field, std::string_view record) {
  if (const Json* value = Find(object, key)) field = ToBool(*value, Key(record, key));
}

void ReadFloat(const Json& object, std::string_view key, float& field, std::string_view record) {
  if (const Json* value = Find(object, key)) field = ToFloat(*value, Key(record, key));
}

// An absent key and a null both mean "no list" and give null; any other value that is not an array
// is refused. This makes a null list harmless here but not where RequireArray is used.
const Json* FindArray(const Json& object, std::string_view key, std::string_view record) {
  const Json* value = Find(object, key);
  if (value == nullptr || value->is_null()) return nullptr;
  if (!value->is_array()) Fail(Key(record, key), "an array", *value);
  return value;
}

void RequireObject(const Json& value, std::string_view record) {
  if (!value.is_object()) Fail(record, "an object", value);
}

void RequireArray(const Json& value, std::string_view what) {
  if (!value.is_array()) Fail(what, "an array", value);
}

// Adds where a fault lies to a message from deeper down.
[[noreturn]] void Rethrow(const std::string& where, const std::exception& error) {
  throw LevelFileError(where + ": " + error.what());
}

// Runs one reader and puts its place in front of any failure. Nested calls add their places from
// the inside out, so the final text reads from the file name down, such as the name, then "map"
// row 2, column 3, then effects[0], then the fault. Errors of other std::exception types also
// leave as LevelFileError.
template <class F>
auto Within(const std::string& where, F&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const std::exception& error) {
    Rethrow(where, error);
  }
}

// The limit counts the entries of one array, not of the whole document, and an array of exactly
// kMaxRecords entries passes.
void CheckCount(const Json& array, std::string_view what) {
  if (array.size() > LevelFileReader::kMaxRecords) {
    throw LevelFileError(fmt::format("{} holds {} records; at most {} are read", what, array.size(),
                                     LevelFileReader::kMaxRecords));
  }
}

// An enumeration written as its number; a number without a name is refused.
template <class E>
E ToEnum(const Json& value, std::string_view what) {
  // The cast comes before the number is known to be valid, and the empty name is the only test of
  // it. An enumerator added to E therefore has to get a name in NameOf before a level can use it.
  const auto kind = static_cast<E>(ToInt(value, what));
  if (NameOf(kind).empty()) {
    throw LevelFileError(fmt::format("{}: {} is not a known value", what, ToInt(value, what)));
  }
  return kind;
}

template <class E>
void ReadEnum(const Json& object, std::string_view key, E& field, std::string_view record) {
  if (const Json* value = Find(object, key)) {
    field = ToEnum<E>(*value, fmt::format("{} \"{}\"", record, key));
  }
}

// Differs from the number readers in that a null is accepted and empties the field, while an
// absent key still leaves it as it was.
void ReadText(const Json& object, std::string_view key, std::string& field,
              std::string_view record) {
  const Json* value = Find(object, key);
  if (!value) return;
  if (value->is_null()) {
    field.clear();
    return;
  }
  if (!value->is_string()) {
    throw LevelFileError(
        fmt::format("{} \"{}\": expected a text, found {}", record, key, value->dump()));
  }
  field = value->get<std::string>();
}

// ---- zones

}  // namespace

// The cases decide which zone ids a level may hold; an id that matches none leaves the switch and
// is refused. The new zone carries only its defaults until ReadZone fills it, so a new kind needs
// a case here and, if it has keys of its own, a branch there.
std::shared_ptr<TileZone> TileZoneFabricConverter::CreateFromID(int id) {
  switch (static_cast<TileZoneType>(id)) {
    case TileZoneType::Spawn:
      return std::make_shared<SpawnZone>();
    case TileZoneType::ExitScout:
      return std::make_shared<ExitScoutZone>();
    case TileZoneType::ExitRam:
      return std::make_shared<RamExitZone>();
    case TileZoneType::PatrolZone:
      return std::make_shared<PatrolZone>();
    case TileZoneType::EnterPortal:
      return std::make_shared<PortalEnterZone>();
    case TileZoneType::ExitPortal:
      return std::make_shared<PortalExitZone>();
    case TileZoneType::Conveyor:
      return std::make_shared<ConveyorZone>();
    case TileZoneType::NoTiesZone:
      return std::make_shared<NoTiesZone>();
    case TileZoneType::RamSpawnZone:
      return std::make_shared<RamSpawnZone>();
    case TileZoneType::CanyonZone:
      return std::make_shared<CanyonZone>();
    case TileZoneType::UnitRandomizeZone:
      return std::make_shared<UnitRandomizeZone>();
    case TileZoneType::PowerTileZone:
      return std::make_shared<PowerTileZone>();
    case TileZoneType::HugePatrolZone:
      return std::make_shared<HugePatrolZone>();
    case TileZoneType::BigZonePart:
      return std::make_shared<BigZonePart>();
    case TileZoneType::BossPatternZone:
      return std::make_shared<BossPatternZone>();
    case TileZoneType::BossMoleZone:
      return std::make_shared<BossMoleZone>();
    default:
      break;
  }
  throw LevelFileError(
      fmt::format("Unknown type {0}", NameOrNumber(static_cast<TileZoneType>(id))));
}

namespace {

UnitRandomizeData ReadChance(const Json& json, std::string_view what) {
  RequireObject(json, what);
  UnitRandomizeData chance;
  ReadEnum(json, "unit_id", chance.UnitType, what);
  ReadEnum(json, "color_id", chance.ElementColor, what);
  ReadFloat(json, "chance", chance.Chance, what);
  ReadBool(json, "locked", chance.Locked, what);
  return chance;
}

// Appends to the list without clearing it, so entries that are already there stay in front of
// those read.
void ReadChances(const Json& object, std::string_view key, std::vector<UnitRandomizeData>& out,
                 std::string_view record) {
  const Json* array = FindArray(object, key, record);
  if (!array) return;
  CheckCount(*array, record);
  for (size_t i = 0; i < array->size(); ++i) {
    out.push_back(ReadChance((*array)[i], fmt::format("{} \"{}\"[{}]", record, key, i)));
  }
}

void ReadInts(const Json& object, std::string_view key, std::vector<int32_t>& out,
              std::string_view record) {
  const Json* array = FindArray(object, key, record);
  if (!array) return;
  CheckCount(*array, record);
  for (size_t i = 0; i < array->size(); ++i) {
    // The index goes into the label, so a bad third number is reported with [2].
    out.push_back(ToInt((*array)[i], fmt::format("{} \"{}\"[{}]", record, key, i)));
  }
}

// Creates the zone from "id" and then uses dynamic_cast to find out which further keys apply. The
// first cast that succeeds wins, so if one zone class derives from another, the derived one has to
// be tried first. A zone that matches no branch takes just its tier.
std::shared_ptr<TileZone> ReadZone(const Json& json) {
  RequireObject(json, "zone");
  int id = 0;
  ReadInt(json, "id", id, "zone");
  auto zone = TileZoneFabricConverter::CreateFromID(id);
  const std::string what(NameOf(zone->ZoneType()));
  // Starting from the zone's own tier means that SetTier below writes back the same value when the
  // file has no "tier".
  int tier = zone->Tier();
  if (auto* spawn = dynamic_cast<SpawnZone*>(zone.get())) {
    ReadChances(json, "chances", spawn->RandomData, what);
  } else if (auto* portal = dynamic_cast<PortalZone*>(zone.get())) {
    // CreateFromID makes no plain PortalZone, so this branch serves the classes derived from it,
    // which share the "tid" key.
    ReadInt(json, "tid", portal->Id, what);
  } else if (auto* conveyor = dynamic_cast<ConveyorZone*>(zone.get())) {
    if (const Json* to = Find(json, "to")) conveyor->NextMapIndex = ToCell(*to, what + " \"to\"");
  } else if (auto* canyon = dynamic_cast<CanyonZone*>(zone.get())) {
    ReadInt(json, "big_zone_id", canyon->CanyonId, what);
  } else if (auto* randomize = dynamic_cast<UnitRandomizeZone*>(zone.get())) {
    ReadInt(json, "target_id", randomize->RandomId, what);
  } else if (auto* big = dynamic_cast<BigZone*>(zone.get())) {
    ReadInt(json, "big_id", big->BigEnemyId, what);
    ReadInt(json, "big_zone_id", big->BigZoneId, what);
    // The body keeps a tier of its own; the zone's base tier stays 1.
    ReadInt(json, "tier", big->OwnTier, what);
    // Leaving here skips the common tier step at the end, which would copy the same "tier" key
    // into the base tier as well.
    return zone;
  } else if (auto* part = dynamic_cast<BigZonePart*>(zone.get())) {
    ReadInt(json, "big_zone_id", part->BigZoneId, what);
    ReadInt(json, "tier", part->OwnTier, what);
    // Leaves early for the same reason as the big zone: "tier" has already gone to OwnTier.
    return zone;
  } else if (auto* pattern = dynamic_cast<BossPatternZone*>(zone.get())) {
    ReadInt(json, "big_id", pattern->BigEnemyId, what);
    ReadInts(json, "number", pattern->PatternNumbers, what);
  } else if (auto* mole = dynamic_cast<BossMoleZone*>(zone.get())) {
    ReadInt(json, "big_id", mole->BossId, what);
  }
  ReadInt(json, "tier", tier, what);
  zone->SetTier(tier);
  return zone;
}

// ---- tiles

}  // namespace

// Maps the id to a new tile with its defaults. Leaving the switch means refusal, where id 0 is
// reported by the word Unknown and other ids by their number.
std::shared_ptr<Tile> TileFabricConverter::CreateFromID(int id) {
  switch (static_cast<TileType>(id)) {
    case TileType::Tile:
      return std::make_shared<Tile>();
    case TileType::Wall:
      return std::make_shared<Wall>();
    case TileType::Gap:
      return std::make_shared<Gap>();
    case TileType::Unknown:
      break;
  }
  const char* name = id == 0 ? "Unknown" : nullptr;
  throw LevelFileError(name ? fmt::format("Unknown type {0}", name)
                            : fmt::format("Unknown type {0}", id));
}

namespace {

std::shared_ptr<Tile> ReadTile(const Json& json) {
  // A null cell in the map gives a null pointer, which ReadMap stores in the grid as it is. Code
  // that walks the grid has to expect cells without a tile.
  if (json.is_null()) return nullptr;
  RequireObject(json, "tile");
  int id = 0;
  ReadInt(json, "id", id, "tile");
  auto tile = TileFabricConverter::CreateFromID(id);
  std::string prefab = tile->PrefabID();
  const Json* pid = Find(json, "pid");
  // SetPrefabID is called only when the key exists, so a tile without "pid" keeps the prefab it
  // was made with. A null "pid" does count as given and sets an empty name, because ReadText
  // clears the text.
  if (pid) {
    ReadText(json, "pid", prefab, "tile");
    tile->SetPrefabID(prefab);
  }
  if (const Json* zones = FindArray(json, "effects", "tile")) {
    CheckCount(*zones, "tile \"effects\"");
    for (size_t i = 0; i < zones->size(); ++i) {
      // Zones keep the order in which the file lists them.
      tile->TileZones.push_back(
          Within(fmt::format("effects[{}]", i), [&] { return ReadZone((*zones)[i]); }));
    }
  }
  if (const Json* gravity = Find(json, "gravity")) {
    tile->GravityDirection = ToCell(*gravity, "tile \"gravity\"");
  }
  // Find returns a pointer for a null value too, so an "item" written as null is still handed to
  // the element converter.
  if (const Json* item = Find(json, "item")) {
    tile->CurrentItem = Within("item", [&] { return MapElementFabricConverter::Read(*item); });
  }
  return tile;
}

// Works in two passes: the first checks the shape of the whole map, the second builds the tiles.
// No tile is created for a map that is too large or whose rows differ in length. An empty array
// passes and asks for a grid of 0 by 0.
TileGrid ReadMap(const Json& map) {
  RequireArray(map, "\"map\"");
  const auto rows = map.size();
  // The limits also ensure that the later casts of rows and columns from size_t to int lose
  // nothing.
  if (rows > static_cast<size_t>(LevelFileReader::kMaxRows)) {
    throw LevelFileError(fmt::format("\"map\" has {} rows; at most {} are allowed", rows,
                                     LevelFileReader::kMaxRows));
  }
  size_t columns = 0;
  for (size_t row = 0; row < rows; ++row) {
    RequireArray(map[row], fmt::format("\"map\" row {}", row));
    // Row 0 sets the width for all the others. With 9 cells in row 0 and 8 in row 3, the loop
    // stops at row 3 and reports both numbers.
    if (row == 0) columns = map[row].size();
    if (map[row].size() != columns) {
      throw LevelFileError(
          fmt::format("\"map\" row {} has {} cells, row 0 has {}", row, map[row].size(), columns));
    }
  }
  if (columns > static_cast<size_t>(LevelFileReader::kMaxColumns)) {
    throw LevelFileError(fmt::format("\"map\" has {} columns; at most {} are allowed", columns,
                                     LevelFileReader::kMaxColumns));
  }
  TileGrid grid(static_cast<int>(rows), static_cast<int>(columns));
  for (size_t row = 0; row < rows; ++row) {
    for (size_t column = 0; column < columns; ++column) {
      grid.Set(static_cast<int>(row), static_cast<int>(column),
               Within(fmt::format("\"map\" row {}, column {}", row, column),
                      [&] { return ReadTile(map[row][column]); }));
    }
  }
  return grid;
}

// ---- missions

}  // namespace

// A mission without "id" arrives here as 0, since ReadMission starts from that number. The object
// returned has only its defaults; ReadMission adds the count, the global flag and the target.
std::shared_ptr<SimpleMissionsData> MissionDataFabricConverter::CreateFromID(int id) {
  switch (static_cast<MissionsType>(id)) {
    case MissionsType::DestroyElements:
      return std::make_shared<DestroyElementsData>();
    case MissionsType::ScoutMission:
      return std::make_shared<ScoutMissionData>();
    case MissionsType::DestroyOverlays:
      return std::make_shared<DestroyTrapData>();
    case MissionsType::DestroyBarricades:
      return std::make_shared<DestroyBarricadeData>();
    case MissionsType::FollowScout:
      return std::make_shared<FollowScoutData>();
    case MissionsType::ReleaseObject:
      return std::make_shared<ReleaseMissionData>();
    case MissionsType::KillAllEnemies:
      return std::make_shared<KillAllEnemyData>();
    case MissionsType::RamMission:
      return std::make_shared<RamMissionData>();
    case MissionsType::DestroyZones:
      return std::make_shared<DestroyZoneData>();
    case MissionsType::Unknown:
      break;
  }
  throw LevelFileError(
      fmt::format("Unknown mission type {0}", NameOrNumber(static_cast<MissionsType>(id))));
}

namespace {

std::shared_ptr<IMissionsData> ReadMission(const Json& json) {
  RequireObject(json, "mission");
  int id = 0;
  ReadInt(json, "id", id, "mission");
  auto data = MissionDataFabricConverter::CreateFromID(id);
  const std::string what(NameOf(data->GetMissionsType()));
  ReadInt(json, "count", data->Count, what);
  // The default for "global" comes from the new mission itself, so a kind that is global by nature
  // stays so unless the file says otherwise.
  bool global = data->IsGlobal();
  ReadBool(json, "global", global, what);
  data->SetIsGlobal(global);
  // The same key "target_id" is read into a different enumeration for each kind, so a number valid
  // for one mission may be refused for another. A kind that matches no cast keeps only its count
  // and global flag.
  if (auto* elements = dynamic_cast<DestroyElementsData*>(data.get())) {
    ReadEnum(json, "target_id", elements->Type, what);
    ReadBool(json, "grow", elements->IsGrowing, what);
  } else if (auto* traps = dynamic_cast<DestroyTrapData*>(data.get())) {
    ReadEnum(json, "target_id", traps->Type, what);
    ReadBool(json, "grow", traps->IsGrowing, what);
  } else if (auto* zones = dynamic_cast<DestroyZoneData*>(data.get())) {
    ReadEnum(json, "target_id", zones->Type, what);
    ReadBool(json, "grow", zones->IsGrowing, what);
  } else if (auto* release = dynamic_cast<ReleaseMissionData*>(data.get())) {
    ReadEnum(json, "target_id", release->Type, what);
  } else if (auto* enemies = dynamic_cast<KillAllEnemyData*>(data.get())) {
    ReadBool(json, "grow", enemies->IsGrowing, what);
  }
  return data;
}

// Serves both the whole level and a single stage. It takes the object around the list rather than
// the list, so a null "missions" counts as no missions.
void ReadMissions(const Json& object, std::vector<std::shared_ptr<IMissionsData>>& out,
                  const std::string& where) {
  const Json* array = FindArray(object, "missions", where);
  if (!array) return;
  CheckCount(*array, where + " \"missions\"");
  for (size_t i = 0; i < array->size(); ++i) {
    out.push_back(Within(fmt::format("{} \"missions\"[{}]", where, i),
                         [&] { return ReadMission((*array)[i]); }));
  }
}

}  // namespace

// Both kinds travel as a Mountain pointer, which works because Barricade derives from Mountain.
// ReadBarricade relies on this when it casts back to find the coloured kind.
std::shared_ptr<Mountain> BarricadeFabricConverter::CreateFromID(int id) {
  if (id == static_cast<int>(BarricadeType::Barricade)) return std::make_shared<Barricade>();
  if (id == static_cast<int>(BarricadeType::Mountain)) return std::make_shared<Mountain>();
  throw LevelFileError(fmt::format("Unknown type {0}", id));
}

namespace {

// ---- barricades

std::shared_ptr<Mountain> ReadBarricade(const Json& json) {
  RequireObject(json, "barricade");
  int kind = 0;
  ReadInt(json, "barricadeType", kind, "barricade");
  std::shared_ptr<Mountain> barricade = BarricadeFabricConverter::CreateFromID(kind);
  const std::string what = kind == 0 ? "Barricade" : "Mountain";
  if (const Json* from = Find(json, "from"))
    barricade->FromPosition = ToCell(*from, what + " \"from\"");
  if (const Json* to = Find(json, "to")) barricade->ToPosition = ToCell(*to, what + " \"to\"");
  std::string prefab = barricade->PrefabID();
  ReadText(json, "pid", prefab, what);
  barricade->SetPrefabID(prefab);
  // The tier goes through getter and setter, as the prefab does above: the current value is the
  // default, and the setter runs even when the key is absent.
  int tier = barricade->GetTier();
  ReadInt(json, "tier", tier, what);
  barricade->SetTier(tier);
  // Only a Barricade has a colour; a "color_id" on a plain Mountain is passed over without an
  // error.
  if (auto* wall = dynamic_cast<Barricade*>(barricade.get())) {
    ColorType color = wall->ColorType();
    ReadEnum(json, "color_id", color, what);
    wall->SetColorType(color);
  }
  return barricade;
}

// ---- the per-level records

void ReadSpawnLimits(const Json& json, AdditionalElementsSpawnData& data, std::string_view what) {
  // Used for "scout_data" and for the "data" record of the fireworks; the label passed in tells
  // the two apart in messages.
  RequireObject(json, what);
  ReadInt(json, "maxOnBoard", data.MaximumOnBoard, what);
  ReadInt(json, "total", data.TotalCount, what);
}

void ReadRams(const Json& json, RamLevelData& data) {
  constexpr std::string_view what = "\"ram_data\"";
  RequireObject(json, what);
  ReadInt(json, "maxOnBoard", data.MaximumOnBoard, what);
  ReadInt(json, "total", data.TotalCount, what);
  ReadInt(json, "tier", data.RamTier, what);
  ReadInt(json, "spawned_tier", data.SpawnedTier, what);
  // Keys are matched exactly, and this one is written in capitals unlike its neighbours, so
  // "spawned_unit" would be passed over in silence.
  ReadEnum(json, "SpawnedUnit", data.SpawnedType, what);
}

void ReadPowerTiles(const Json& json, PowerTileLevelData& data) {
  constexpr std::string_view what = "\"pt_data\"";
  RequireObject(json, what);
  ReadInt(json, "maxOnBoard", data.MaximumOnBoard, what);
  ReadInt(json, "damage_percentage", data.DamagePercentage, what);
}

void ReadFireworks(const Json& json, FireworksData& data) {
  constexpr std::string_view what = "\"fireworks\"";
  RequireObject(json, what);
  // Both parts are optional: without "data" the limits keep their defaults, and without "chances"
  // the list gets no new entries.
  if (const Json* limits = Find(json, "data")) {
    ReadSpawnLimits(*limits, data.LevelData, "\"fireworks\" \"data\"");
  }
  if (const Json* chances = FindArray(json, "chances", what)) {
    CheckCount(*chances, what);
    for (size_t i = 0; i < chances->size(); ++i) {
      const std::string where = fmt::format("\"fireworks\" \"chances\"[{}]", i);
      const Json& entry = (*chances)[i];
      RequireObject(entry, where);
      // A fresh record for each entry, so a key left out falls back to the default and not to the
      // value of the entry before.
      SimpleRandomizeData chance;
      ReadInt(entry, "id", chance.ID, where);
      ReadFloat(entry, "chance", chance.Chance, where);
      ReadBool(entry, "locked", chance.Locked, where);
      ReadEnum(entry, "type", chance.RandomType, where);
      data.RandomizeData.push_back(chance);
    }
  }
}

// Keys apply in document order: a "Value" is clamped by the "MaxValue" read before it.
void ReadColorBomb(const Json& json, ColorBombData& data) {
  constexpr std::string_view what = "\"cb_data\"";
  RequireObject(json, what);
  // Walks the keys instead of looking each one up, because the order matters. If "Value" comes
  // first, SetValue works with the MaxValue the data held until then, and the later "MaxValue"
  // does not run it again. Keys not listed are ignored.
  for (const auto& [key, value] : json.items()) {
    const std::string where = fmt::format("{} \"{}\"", what, key);
    if (key == "ConfigName") {
      // Looks the key up again through the whole object so that ReadText can treat a null name as
      // an empty one.
      ReadText(json, "ConfigName", data.ConfigName, what);
    } else if (key == "MaxValue") {
      data.MaxValue = ToInt(value, where);
    } else if (key == "Value") {
      data.SetValue(ToFloat(value, where));
    } else if (key == "Match3") {
      data.Match3 = ToInt(value, where);
    } else if (key == "Match4") {
      data.Match4 = ToInt(value, where);
    } else if (key == "Match5") {
      data.Match5 = ToInt(value, where);
    } else if (key == "Match6") {
      data.Match6 = ToInt(value, where);
    } else if (key == "Match7") {
      data.Match7 = ToInt(value, where);
    } else if (key == "IsColorBombTurn") {
      data.IsColorBombTurn = ToBool(value, where);
    } else if (key == "IsFirstFilling") {
      data.IsFirstFilling = ToBool(value, where);
    }
  }
}

// A null gives the origin, and a coordinate left out is 0, so {"x": 2} reads as (2, 0, 0).
glm::vec3 ReadPoint(const Json& json, std::string_view what) {
  if (json.is_null()) return {};
  RequireObject(json, what);
  glm::vec3 point{};
  if (const Json* x = Find(json, "x")) point.x = ToFloat(*x, what);
  if (const Json* y = Find(json, "y")) point.y = ToFloat(*y, what);
  if (const Json* z = Find(json, "z")) point.z = ToFloat(*z, what);
  return point;
}

// Reads the window, the camera path and the missions but does not check the window, since the map
// may stand later in the document. CheckStage does that afterwards.
Stage ReadStage(const Json& json, const std::string& where) {
  RequireObject(json, where);
  Stage stage;
  if (const Json* from = Find(json, "from")) stage.Start = ToCell(*from, where + " \"from\"");
  if (const Json* to = Find(json, "to")) stage.End = ToCell(*to, where + " \"to\"");
  if (const Json* path = FindArray(json, "camera_path", where)) {
    CheckCount(*path, where);
    for (size_t i = 0; i < path->size(); ++i) {
      stage.CameraPath.push_back(
          ReadPoint((*path)[i], fmt::format("{} camera point {}", where, i)));
    }
  }
  ReadMissions(json, stage.MissonsData, where);
  return stage;
}

// A window must lie inside the grid, with at least one cell.
void CheckStage(const Stage& stage, const TileGrid& grid, size_t index) {
  // Start is inside the window and End just past it. On a grid of 9 columns, X from 0 to 9 covers
  // the full width, 0 to 10 is refused, and 3 to 3 is refused as empty. X is held against the
  // columns and Y against the rows.
  const bool inside = stage.Start.X >= 0 && stage.Start.Y >= 0 && stage.Start.X < stage.End.X &&
                      stage.Start.Y < stage.End.Y && stage.End.X <= grid.Columns() &&
                      stage.End.Y <= grid.Rows();
  if (!inside) {
    throw LevelFileError(fmt::format(
        "stage {} window from ({}, {}) to ({}, {}) does not lie inside the grid of {} columns "
        "and {} rows",
        index, stage.Start.X, stage.Start.Y, stage.End.X, stage.End.Y, grid.Columns(),
        grid.Rows()));
  }
}

// Goes through the top-level keys in the order the document gives them. An unknown key is ignored,
// and an absent one leaves that part of the model as it was. Readers may therefore not count on
// another key having been read before.
void ReadDocument(LevelModel& model, const Json& document) {
  RequireObject(document, "the level document");
  for (const auto& [key, value] : document.items()) {
    if (key == "map") {
      model.SetGeneralMap(ReadMap(value));
    } else if (key == "stages") {
      RequireArray(value, "\"stages\"");
      CheckCount(value, "\"stages\"");
      for (size_t i = 0; i < value.size(); ++i) {
        // Stages, missions, chances and barricades are appended, so filling the same model twice
        // would add the second set to the first.
        model.Stages().push_back(ReadStage(value[i], fmt::format("stage {}", i)));
      }
    } else if (key == "missions") {
      // Passes the document rather than the value, because ReadMissions looks the key up itself. A
      // null list is accepted this way, while "stages" and "barricades" require a real array.
      ReadMissions(document, model.GlobalMissionsData(), "the level");
    } else if (key == "chances") {
      ReadChances(document, "chances", model.LevelRandomUnitData(), "the level");
    } else if (key == "predict_value") {
      model.SetPredictSystemValue(ToFloat(value, "\"predict_value\""));
    } else if (key == "barricades") {
      RequireArray(value, "\"barricades\"");
      CheckCount(value, "\"barricades\"");
      for (size_t i = 0; i < value.size(); ++i) {
        model.Barricades().push_back(
            Within(fmt::format("barricade {}", i), [&] { return ReadBarricade(value[i]); }));
      }
    } else if (key == "scout_data") {
      ReadSpawnLimits(value, model.ScoutLevelData(), "\"scout_data\"");
    } else if (key == "cb_data") {
      ReadColorBomb(value, model.OwnColorBombLevelData());
    } else if (key == "pt_data") {
      ReadPowerTiles(value, model.PowerTileLevelData());
    } else if (key == "ram_data") {
      ReadRams(value, model.RamLevelData());
    } else if (key == "fireworks") {
      ReadFireworks(value, model.FireworksData());
    } else if (key == "stars") {
      RequireObject(value, "\"stars\"");
      ReadInt(value, "Scores1", model.Stars.Scores1, "\"stars\"");
      ReadInt(value, "Scores2", model.Stars.Scores2, "\"stars\"");
      ReadInt(value, "Scores3", model.Stars.Scores3, "\"stars\"");
    } else if (key == "turns") {
      RequireObject(value, "\"turns\"");
      ReadInt(value, "count", model.OwnLooseProvider().TurnsCount, "\"turns\"");
    } else if (key == "music") {
      ReadText(document, "music", model.MusicName, "the level");
    } else if (key == "v") {
      ReadText(document, "v", model.Version, "the level");
    }
  }
  // Has to wait until the loop is done: with "stages" written before "map", a check inside the
  // loop would compare the windows with a grid not yet read. A level without "map" is checked
  // against the grid the model already holds.
  for (size_t i = 0; i < model.Stages().size(); ++i) {
    CheckStage(model.Stages()[i], model.GeneralMap(), i);
  }
}

}  // namespace

// Fills the model in place. If a reader throws halfway, the parts already read stay in it, so a
// caller must drop the model after an error; Read and ReadPVPLevel do so because the model is
// still their own local pointer.
void LevelFileReader::Populate(LevelModel& model, std::string_view text, std::string_view source) {
  const std::string name = source.empty() ? std::string("level file") : std::string(source);
  if (text.size() > kMaxFileBytes) {
    throw LevelFileError(fmt::format("{}: {} bytes is larger than the {} bytes a level may have",
                                     name, text.size(), kMaxFileBytes));
  }
  // The depth is measured on the raw text, before Parse, so a document nested too deep is refused
  // without building a tree from it.
  if (const size_t depth = JsonNestingDepth(text); depth > kMaxNesting) {
    throw LevelFileError(
        fmt::format("{}: records nested {} deep; at most {} are read", name, depth, kMaxNesting));
  }
  Json document;
  try {
    engine::json::Json parsed = engine::json::Parse(text);
    // Moves the tree into the variable outside the try block, since ReadDocument still needs it
    // after parsed is gone.
    document = std::move(static_cast<Json&>(parsed));
  } catch (const std::exception& error) {
    throw LevelFileError(fmt::format("{}: not a complete JSON document: {}", name, error.what()));
  }
  // Puts the source name in front of reader errors. The three checks above are outside this call
  // and write the name themselves.
  Within(name, [&] {
    ReadDocument(model, document);
    return 0;
  });
}

std::unique_ptr<LevelModel> LevelFileReader::Read(std::string_view text, std::string_view source) {
  auto model = std::make_unique<LevelModel>();
  Populate(*model, text, source);
  return model;
}

// Takes the whole text from the reader first, so the size limit in Populate applies after it has
// been loaded.
std::unique_ptr<LevelModel> LevelFileReader::Read(IGameDataReader& reader,
                                                  std::string_view source) {
  return Read(reader.ReadAll(), source);
}

std::unique_ptr<PVPLevelModel> LevelFileReader::ReadPVPLevel(const std::filesystem::path& resources,
                                                             std::string_view name) {
  // The name comes from the server: it may only name a file of the folder.
  const bool plain = !name.empty() && name.size() <= kMaxResourceName &&
                     std::all_of(name.begin(), name.end(), [](char c) {
                       // Dots and slashes fail this test, so "../a" is refused and "duel_01"
                       // passes. The cast to unsigned char is needed because isalnum is undefined
                       // for negative values, which a plain char can hold.
                       return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
                     });
  if (!plain) throw LevelFileError(fmt::format("Not a PVP level name: \"{}\"", name));
  spdlog::info("Trying to load level {}.", name);
  // The path is built only after the name has passed the check; the extension is added here, so
  // the name must come without it.
  FileGameDataReader reader(resources / kPVPLevelsFolder / (std::string(name) + ".json"));
  auto model = std::make_unique<PVPLevelModel>();
  Populate(*model, reader.ReadAll(), name);
  return model;
}

// Pads to at least six digits: 42 gives Level000042. An id of seven digits is not cut, and
// FindLevelFile would not match such a name.
std::string LevelFileReader::LevelFileStem(int levelId) {
  return fmt::format("Level{:06}", levelId);
}

// Looks through the files directly in the folder, not in subfolders, and returns the first match.
// The order of a directory listing is unspecified, so with two files of the same id either may be
// returned.
std::filesystem::path LevelFileReader::FindLevelFile(const std::filesystem::path& chapterFolder,
                                                     int levelId) {
  // With the error code overload, a folder that cannot be opened gives an empty range instead of
  // an exception, and the search ends in the "No installed level id" error.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(chapterFolder, error)) {
    if (!entry.is_regular_file()) continue;
    std::string name = entry.path().filename().string();
    std::string lower = name;
    // Changes letters one for one, so a position found in the lower-case copy is also right in the
    // original name.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Any "Level" of the name may start the six digits of the id.
    for (auto at = lower.find("level"); at != std::string::npos; at = lower.find("level", at + 1)) {
      // Skips the five letters of "level". In "Level_pack_Level000123.json" the first hit has no
      // digits after it and is passed over; the second yields 000123, which is 123.
      size_t end = at + 5;
      while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
      const std::string digits = name.substr(at + 5, end - at - 5);
      // The length is tested first, so stoi gets exactly six digits and can neither fail nor
      // overflow. "Level0001234" has seven and does not match id 1234 or 123.
      if (digits.size() == 6 && std::stoi(digits) == levelId) return entry.path();
    }
  }
  throw LevelFileError(fmt::format("No installed level id: {}.", levelId));
}

}  // namespace level
