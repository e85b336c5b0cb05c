/*
 * Feeds small JSON texts to LevelFileReader and checks the model that comes back, or the message
 * of the LevelFileError thrown instead. Most texts are built around a single tile by Cell, and
 * FaultOf turns a refused text into a string that can be searched. The later tests cover defaults,
 * key order, the class chosen for an id, a board drawn as text, and finding level files on disk.
 * The tests share no state, apart from the temporary folder that the last one creates and removes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <typeinfo>

#include "drawn_level.h"
#include "level/elements/enemies.h"
#include "level/file/level_reader.h"
#include "level/level_file_error.h"
#include "level/tiles/tile_zone.h"

namespace level {
namespace {

using testing::DrawBoard;

// Returns the reader's message, or "no fault" when the text loads, so a text accepted by mistake
// fails the caller's search with a readable result. Only LevelFileError is caught: an exception of
// another type escapes and fails the test.
std::string FaultOf(const std::string& text) {
  try {
    LevelFileReader::Read(text, "Level001005");
  } catch (const LevelFileError& error) {
    return error.what();
  }
  return "no fault";
}

// Wraps the text as the single row of a map. The text may hold several tiles separated by commas,
// which then become columns 0, 1, 2 of row 0.
std::string Cell(const std::string& tile) { return R"({"map": [[)" + tile + "]]}"; }

TEST(LevelFile, NamesEveryFaultOfABadFile) {
  struct Case {
    const char* name;
    std::string text;
    // A fragment of the message, not the whole of it, so the wording around it may change without
    // breaking the case.
    const char* expected;
  };
  const std::string tile = R"({"id": 1, "item": null})";
  const Case kCases[] = {
      {"truncated", R"({"map": [[{"id": 1}, {"id": )", "not a complete JSON document"},
      {"not an object", "[1, 2]", "the level document: expected an object"},
      {"mistyped map", R"({"map": {"id": 1}})", "\"map\": expected an array"},
      {"ragged", "{\"map\": [[" + tile + "," + tile + "], [" + tile + "]]}",
       "\"map\" row 1 has 1 cells, row 0 has 2"},
      {"tier as text", Cell(R"({"id": 1, "effects": [{"id": 1, "tier": "2"}]})"),
       "row 0, column 0: effects[0]: Spawn \"tier\": expected an integer"},
      {"integer beyond 32 bits", R"({"turns": {"count": 4294967296}})", "a 32-bit integer"},
      {"gravity as number", Cell(R"({"id": 1, "gravity": 3})"), "tile \"gravity\""},
      {"thief from a file", Cell(R"({"id": 1, "item": {"unit_id": 15}})"),
       "Unknown id ThiefElement"},
      {"power tile from a file", Cell(R"({"id": 1, "item": {"unit_id": 19}})"),
       "Unknown id PowerTile"},
      {"zone 4", Cell(R"({"id": 1, "effects": [{"id": 4}]})"), "Unknown type 4"},
      {"highlight from a file", Cell(R"({"id": 1, "effects": [{"id": 200}]})"),
       "Unknown type HighlightZone"},
      {"tile 7", Cell(R"({"id": 7})"), "Unknown type 7"},
      {"mission 3", R"({"missions": [{"id": 3}]})", "Unknown mission type 3"},
      {"barricade 2", R"({"barricades": [{"barricadeType": 2}]})", "Unknown type 2"},
      {"unknown colour", R"({"chances": [{"unit_id": 1, "color_id": 9}]})",
       "9 is not a known value"},
      {"stage outside", "{\"map\": [[" + tile + "]], \"stages\": [{\"to\": {\"x\": 2, \"y\": 1}}]}",
       "stage 0 window from (0, 0) to (2, 1) does not lie inside"},
      {"too many rows",
       "{\"map\": [" +
           [] {
             // The loop includes kMaxRows itself, so it writes one row more than the limit. The
             // rows are empty because their number alone must be enough for the refusal.
             std::string rows;
             for (int i = 0; i <= LevelFileReader::kMaxRows; ++i) rows += (i ? ",[]" : "[]");
             return rows;
           }() +
           "]}",
       "at most 256 are allowed"},
      {"too large", std::string(LevelFileReader::kMaxFileBytes + 1, ' '), "larger than"},
      {"too deep", std::string(100000, '['), "nested 100000 deep"},
  };
  for (const Case& c : kCases) {
    const std::string fault = FaultOf(c.text);
    EXPECT_NE(fault.find(c.expected), std::string::npos) << c.name << ": " << fault;
    // Searching backwards from position 0 can match only at position 0, so this is a test that the
    // message starts with the level name given to Read.
    EXPECT_EQ(fault.rfind("Level001005", 0), 0u) << c.name << ": " << fault;
  }
}

TEST(LevelFile, MissingKeysKeepTheDefaults) {
  // Three ways to leave a key out: an explicit null, an absent key, and, in column 2, a "pid" on a
  // gap, which still reports "Gap" as its prefab.
  auto model = LevelFileReader::Read(
      Cell(R"({"id": 1, "gravity": null, "item": null}, {"id": 2}, {"id": 3, "pid": "X"})"));
  EXPECT_EQ(model->Version, "1.0");
  EXPECT_EQ(model->PredictSystemValue(), -1);
  EXPECT_EQ(model->FireworksData().LevelData.TotalCount, -1);
  EXPECT_EQ(model->RamLevelData().SpawnedType, ElementType::Guardian);
  const Tile* plain = model->GetGeneralTile(0, 0);
  // A null gravity reads as the zero direction and is no error, while a number in its place is
  // refused in the test above.
  EXPECT_EQ(plain->GravityDirection, (GridCell{0, 0}));
  EXPECT_TRUE(plain->Empty());
  EXPECT_EQ(model->GetGeneralTile(0, 1)->GetTileType(), TileType::Wall);
  EXPECT_EQ(model->GetGeneralTile(0, 1)->PrefabID(), "SimpleTile");
  EXPECT_EQ(model->GetGeneralTile(0, 2)->PrefabID(), "Gap");
}

TEST(LevelFile, ColourBombKeysApplyInDocumentOrder) {
  // Value is cut to the MaxValue in force when its key is read. Alone, 15 becomes 10; after a
  // MaxValue of 20 it stays 15; before it, it has already been cut to 10 and the later key does
  // not bring it back. A reader that sorted the keys or applied them in a fixed order would fail
  // one of the last two cases.
  const std::pair<const char*, float> kCases[] = {
      {R"({"Value": 15})", 10},
      {R"({"MaxValue": 20, "Value": 15})", 15},
      {R"({"Value": 15, "MaxValue": 20})", 10},
  };
  for (auto [bomb, fill] : kCases) {
    auto model = LevelFileReader::Read(std::string(R"({"cb_data": )") + bomb + "}");
    EXPECT_EQ(model->ColorBombLevelData().Value(), fill) << bomb;
  }
}

TEST(LevelFile, EveryKindOfTheTablesLoadsAsItsClass) {
  struct Zone {
    int id;
    const std::type_info& type;
  };
  // Id 4 is left out on purpose of the table: the first test expects it to be refused as an
  // unknown type.
  const Zone kZones[] = {
      {1, typeid(SpawnZone)},          {2, typeid(ExitScoutZone)},
      {3, typeid(RamExitZone)},        {5, typeid(PatrolZone)},
      {6, typeid(PortalEnterZone)},    {7, typeid(PortalExitZone)},
      {8, typeid(ConveyorZone)},       {9, typeid(NoTiesZone)},
      {10, typeid(RamSpawnZone)},      {11, typeid(CanyonZone)},
      {12, typeid(UnitRandomizeZone)}, {13, typeid(PowerTileZone)},
      {100, typeid(HugePatrolZone)},   {101, typeid(BigZonePart)},
      {102, typeid(BossPatternZone)},  {108, typeid(BossMoleZone)},
  };
  for (const Zone& zone : kZones) {
    auto model = LevelFileReader::Read(
        Cell(R"({"id": 1, "effects": [{"id": )" + std::to_string(zone.id) + "}]}"));
    // Binding a reference to the object matters: typeid of a polymorphic object gives its real
    // class, while typeid of the pointer would give the pointer's type. The model lives until the
    // end of the iteration, so the reference stays valid.
    const TileZone& read = *model->GetGeneralTile(0, 0)->TileZones.at(0);
    EXPECT_EQ(typeid(read), zone.type) << zone.id;
    EXPECT_EQ(static_cast<int>(read.ZoneType()), zone.id);
  }
  auto model = LevelFileReader::Read(R"({"missions": [
      {"id": 1, "target_id": 2, "grow": true}, {"id": 2}, {"id": 4, "target_id": 1},
      {"id": 5}, {"id": 6}, {"id": 7, "target_id": 1}, {"id": 8}, {"id": 9},
      {"id": 10, "target_id": 5, "count": 3, "global": true}],
      "barricades": [{"from": {"x": 1, "y": 2}, "tier": 3, "color_id": 2}, {"barricadeType": 1}]})");
  // In document order, without 3, which the first test expects to be refused.
  const int kMissionIds[] = {1, 2, 4, 5, 6, 7, 8, 9, 10};
  const auto& missions = model->GlobalMissionsData();
  // An assertion that ends the test, because the loop and the casts below index both lists by
  // position.
  ASSERT_EQ(missions.size(), std::size(kMissionIds));
  for (size_t i = 0; i < missions.size(); ++i) {
    EXPECT_EQ(static_cast<int>(missions[i]->GetMissionsType()), kMissionIds[i]);
  }
  // A cast to a reference throws std::bad_cast on the wrong class, so a mission built as another
  // type fails here rather than being read wrongly.
  const auto& elements = dynamic_cast<DestroyElementsData&>(*missions[0]);
  EXPECT_EQ(elements.Type, ElementType::Guardian);
  EXPECT_TRUE(elements.IsGrowing);
  // Index 8 is the mission with id 10. Its "target_id" of 5 is read as a zone type, whereas the 2
  // of mission 0 is read as an element type.
  const auto& zones = dynamic_cast<DestroyZoneData&>(*missions[8]);
  EXPECT_EQ(zones.Type, TileZoneType::PatrolZone);
  EXPECT_EQ(zones.Count, 3);
  EXPECT_TRUE(zones.IsGlobal());
  const auto& barricade = dynamic_cast<Barricade&>(*model->Barricades().at(0));
  EXPECT_EQ(barricade.FromPosition, (GridCell{1, 2}));
  EXPECT_EQ(barricade.GetTier(), 3);
  EXPECT_EQ(barricade.ColorType(), ColorType::Color2);
  // The second barricade gives only its type, so position, tier and colour may all be absent from
  // the file.
  EXPECT_EQ(model->Barricades().at(1)->GetBarricadeType(), BarricadeType::Mountain);
}

TEST(LevelFile, ZonesReadTheirOwnKeys) {
  auto model = LevelFileReader::Read(Cell(R"({"id": 1, "effects": [
      {"id": 1, "chances": [{"unit_id": 1, "color_id": 3, "chance": 2.5}]},
      {"id": 6, "tid": 4}, {"id": 8, "to": {"x": 2, "y": 5}}, {"id": 11, "big_zone_id": 7},
      {"id": 100, "big_id": 3, "big_zone_id": 8, "tier": 2},
      {"id": 102, "big_id": 3, "number": [0, 2]}]})"));
  // Zones keep the order of the "effects" array, which is what lets the checks below address them
  // by index.
  const auto& zones = model->GetGeneralTile(0, 0)->TileZones;
  const auto& spawn = dynamic_cast<SpawnZone&>(*zones[0]);
  ASSERT_EQ(spawn.RandomData.size(), 1u);
  EXPECT_EQ(spawn.RandomData[0].ElementColor, ColorType::Color3);
  EXPECT_EQ(spawn.RandomData[0].Chance, 2.5f);
  EXPECT_EQ(dynamic_cast<PortalEnterZone&>(*zones[1]).Id, 4);
  EXPECT_EQ(dynamic_cast<ConveyorZone&>(*zones[2]).NextMapIndex, (GridCell{2, 5}));
  EXPECT_EQ(dynamic_cast<CanyonZone&>(*zones[3]).CanyonId, 7);
  const auto& patrol = dynamic_cast<HugePatrolZone&>(*zones[4]);
  // The body's id comes from "big_zone_id" (8), not from the "big_id" (3) that stands beside it.
  EXPECT_EQ(patrol.BigZoneId, 8);
  EXPECT_EQ(patrol.Tier(), 2);
  // The qualified name calls the base version, past the one that HugePatrolZone supplies.
  EXPECT_EQ(patrol.TileZone::Tier(), 1);  // the base zone tier of a body stays 1
  EXPECT_EQ(dynamic_cast<BossPatternZone&>(*zones[5]).PatternNumbers, (std::vector<int>{0, 2}));
}

TEST(LevelFile, ADrawnBoardReadsAsDrawn) {
  // A letter after a unit adds to its cell: the "s" of "Bs" puts a spawn zone under the blue unit,
  // and the "b" of "Yb" an overlay on the yellow one.
  auto model = DrawBoard("  R g\n  #  _\n  Bs Yb\n");
  ASSERT_EQ(model->GHeight(), 3);
  ASSERT_EQ(model->GWidth(), 2);
  // The last line drawn is row 0.
  EXPECT_EQ(model->GetGeneralTile(0, 0)->CurrentItem->ColorType(), ColorType::Color3);
  EXPECT_EQ(model->GetGeneralTile(0, 0)->TileZones.at(0)->ZoneType(), TileZoneType::Spawn);
  EXPECT_EQ(model->GetGeneralTile(0, 1)->CurrentItem->ElementOverlays().size(), 1u);
  EXPECT_EQ(model->GetGeneralTile(1, 0)->GetTileType(), TileType::Wall);
  EXPECT_EQ(model->GetGeneralTile(1, 1)->GetTileType(), TileType::Gap);
  EXPECT_TRUE(dynamic_cast<Guardian*>(model->GetGeneralTile(2, 1)->CurrentItem.get()));
  ASSERT_EQ(model->Stages().size(), 1u);
  // With no stage drawn, one stage covers the whole board. Its end is exclusive and written as
  // column, row: 2 columns and 3 rows give (2, 3).
  EXPECT_EQ(model->Stages()[0].End, (GridCell{2, 3}));
}

}  // namespace
}  // namespace level

namespace level {
namespace {

TEST(LevelFile, FilesAndTheirNames) {
  // The folder name is fixed, so a run that was cut short may leave it behind; create_directories
  // accepts a folder that already exists.
  const auto folder = std::filesystem::temp_directory_path() / "tw_level_file_test";
  std::filesystem::create_directories(folder);
  FileGameDataWriter(folder / "level001005.json").WriteAll(R"({"v": "2.0"})");
  // A near miss for level 1005: the name starts with the same digits but goes on with another one,
  // so it must not be taken for that level.
  FileGameDataWriter(folder / "Level0010051.json").WriteAll("{}");
  FileGameDataWriter(folder / "levels_Level001007.json").WriteAll("{}");
  EXPECT_EQ(LevelFileReader::LevelFileStem(1005), "Level001005");
  const auto found = LevelFileReader::FindLevelFile(folder, 1005);
  // The stem is "Level001005" but the file begins with a small "l", so the search must accept that
  // difference in case.
  EXPECT_EQ(found.filename(), "level001005.json");
  FileGameDataReader reader(found);
  EXPECT_EQ(LevelFileReader::Read(reader)->Version, "2.0");
  EXPECT_THROW(LevelFileReader::FindLevelFile(folder, 1006), LevelFileError);
  // Text in front of the stem is allowed, unlike a further digit after it.
  EXPECT_EQ(LevelFileReader::FindLevelFile(folder, 1007).filename(), "levels_Level001007.json");
  try {
    FileGameDataReader(folder / "missing.json").ReadAll();
    // Without this line the test would pass silently if ReadAll returned instead of throwing.
    ADD_FAILURE() << "a missing file was read";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()).rfind("File doesn't exist: ", 0), 0u);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace level
