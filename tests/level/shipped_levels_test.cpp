// The campaign as it ships: each chapter holds the levels of the map's tables and of the level
// economy, every kind that a level file can hold occurs in some level, no two levels share a
// board (colours and tiers aside), and each level differs from the one before it in shape or goal.

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/enum_names.h"
#include "level/economy/level_economy.h"
#include "level/elements/element_factory.h"
#include "level/elements/element_overlay.h"
#include "level/elements/map_element.h"
#include "level/missions/mission_sprite_resolver.h"
#include "level/missions/missions_data.h"
#include "level/shipped_economy.h"
#include "level/tiles/barricade.h"
#include "level/tiles/tile.h"
#include "level/tiles/tile_zone.h"
#include "shipped_levels.h"

namespace level {
namespace {

const std::vector<ShippedLevel>& Shipped() {
  static const std::vector<ShippedLevel> levels = ReadShippedLevels();
  return levels;
}

/// The kinds that occur in a level, by table.
struct Occurrences {
  std::map<ElementType, int> Elements;
  std::map<ElementOverlayType, int> Overlays;
  std::map<TileZoneType, int> Zones;
  std::map<MissionsType, int> Missions;
  /// What a level sets beside its board's items, by name.
  std::map<std::string, int> Features;
};

/// The features of a level beside its board's items: the two obstacles that stand between tiles,
/// the spawners that bring items in while it is played, windows that the board moves through,
/// gaps, and tiles whose units fall some other way than up the screen.
const char* const kFeatures[] = {"barricade",         "mountain",
                                 "scouts spawned",    "rams spawned",
                                 "fireworks spawned", "power tiles spawned",
                                 "several windows",   "gap",
                                 "falls left",        "falls right",
                                 "falls down"};

/// The way a tile's units fall, as the feature it makes; none for the default (up the screen).
const char* FallFeature(const Tile& tile) {
  const GridCell fall = tile.GravityDirection;
  if (fall == GridCell{-1, 0}) return "falls left";
  if (fall == GridCell{1, 0}) return "falls right";
  if (fall == GridCell{0, -1}) return "falls down";
  return nullptr;
}

void CountFeatures(LevelModel& model, std::map<std::string, int>& seen) {
  for (const auto& obstacle : model.Barricades()) {
    ++seen[obstacle->GetBarricadeType() == BarricadeType::Mountain ? "mountain" : "barricade"];
  }
  if (model.ScoutLevelData().MaximumOnBoard > 0) ++seen["scouts spawned"];
  if (model.RamLevelData().TotalCount > 0) ++seen["rams spawned"];
  if (model.FireworksData().LevelData.MaximumOnBoard > 0) ++seen["fireworks spawned"];
  if (model.PowerTileLevelData().MaximumOnBoard > 0) ++seen["power tiles spawned"];
  if (model.Stages().size() > 1) ++seen["several windows"];
}

void Count(LevelModel& model, Occurrences& seen) {
  const TileGrid& grid = model.GeneralMap();
  for (int row = 0; row < grid.Rows(); ++row) {
    for (int column = 0; column < grid.Columns(); ++column) {
      const Tile* tile = grid.At(row, column);
      if (!tile) continue;
      if (tile->GetTileType() == TileType::Gap) ++seen.Features["gap"];
      if (const char* fall = FallFeature(*tile)) ++seen.Features[fall];
      for (const auto& zone : tile->TileZones) {
        ++seen.Zones[zone->ZoneType()];
        if (const auto* spawn = dynamic_cast<const SpawnZone*>(zone.get())) {
          for (const auto& chance : spawn->RandomData) ++seen.Elements[chance.UnitType];
        }
      }
      if (!tile->CurrentItem) continue;
      ++seen.Elements[tile->CurrentItem->ElementType()];
      for (const auto& overlay : tile->CurrentItem->ElementOverlays()) {
        ++seen.Overlays[overlay->Type()];
      }
    }
  }
  for (const auto& chance : model.LevelRandomUnitData()) ++seen.Elements[chance.UnitType];
  for (const auto& mission : model.GlobalMissionsData())
    ++seen.Missions[mission->GetMissionsType()];
  for (const auto& stage : model.Stages()) {
    for (const auto& mission : stage.MissonsData) ++seen.Missions[mission->GetMissionsType()];
  }
  CountFeatures(model, seen.Features);
}

const Occurrences& Seen() {
  static const Occurrences seen = [] {
    Occurrences counted;
    for (const auto& level : Shipped()) Count(*level.Model, counted);
    return counted;
  }();
  return seen;
}

/// True when a level file may hold the kind: its reader makes it rather than refusing it.
template <class Make>
bool FileKind(Make make) {
  try {
    make();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

/// The kinds of E that a level file may hold and no shipped level does, but for `inPlay`: the
/// kinds that the battle makes from another that must occur.
template <class E, class Make>
std::vector<std::string> Missing(const std::map<E, int>& seen, Make make,
                                 const std::map<E, ElementType>& inPlay = {}) {
  std::vector<std::string> missing;
  for (const auto& entry : engine::EnumEntries<E>()) {
    if (!FileKind([&] { make(static_cast<int>(entry.value)); })) continue;
    if (seen.contains(entry.value)) continue;
    const auto maker = inPlay.find(entry.value);
    if (maker != inPlay.end() && Seen().Elements.contains(maker->second)) continue;
    missing.emplace_back(entry.name);
  }
  return missing;
}

TEST(ShippedLevels, EachChapterHoldsTheLevelsOfTheMapAndOfTheLevelEconomy) {
  // Chapter 0: the first lesson (level 0) and eleven levels on its page; then 25, 30 and 35
  // levels, and 50 in each of the twelve chapters after those.
  std::vector<int> sizes = {12, 25, 30, 35};
  sizes.resize(16, 50);
  std::vector<int> expected;
  for (int chapter = 0; chapter < static_cast<int>(sizes.size()); ++chapter) {
    const int first = chapter == 0 ? 0 : 1;
    for (int index = first; index < first + sizes[chapter]; ++index) {
      expected.push_back(chapter * 1000 + index);
    }
  }
  std::vector<int> ids;
  for (const auto& level : Shipped()) ids.push_back(level.Id);
  EXPECT_EQ(ids, expected);

  // One economy row a level, in play order, each in its level's chapter and at its position.
  const auto economy = level::Shipped<LevelEconomy>();
  ASSERT_NE(economy, nullptr);
  std::vector<int> rows;
  for (const auto& row : economy->_data) {
    rows.push_back(row->_levelId);
    EXPECT_EQ(row->_chapterId, row->_levelId / 1000) << row->_levelId;
    EXPECT_EQ(row->_orderNumber, row->_levelId % 1000) << row->_levelId;
  }
  EXPECT_EQ(rows, expected);
}

TEST(ShippedLevels, AFollowedScoutIsFollowedByOneThatTheSpawnerBringsIn) {
  // A follow-scout level leads out more scouts than its board holds only with a scout goal beside
  // the follow-scout goal: that goal arms the spawner.
  const auto goals = [](LevelModel& model, MissionsType type) {
    const auto& missions = model.GlobalMissionsData();
    return std::any_of(missions.begin(), missions.end(),
                       [&](const auto& mission) { return mission->GetMissionsType() == type; });
  };
  std::vector<int> spawning;
  for (const ShippedLevel& level : Shipped()) {
    LevelModel& model = *level.Model;
    int placed = 0;
    for (int row = 0; row < model.GeneralMap().Rows(); ++row) {
      for (int column = 0; column < model.GeneralMap().Columns(); ++column) {
        const Tile* tile = model.GeneralMap().At(row, column);
        if (tile && tile->CurrentItem && tile->CurrentItem->ElementType() == ElementType::Scout)
          ++placed;
      }
    }
    if (goals(model, MissionsType::FollowScout) && goals(model, MissionsType::ScoutMission) &&
        placed > 0 && model.ScoutLevelData().MaximumOnBoard > 0 &&
        model.ScoutLevelData().TotalCount > 0) {
      spawning.push_back(level.Id);
    }
  }
  EXPECT_FALSE(spawning.empty()) << "no follow-scout level brings in a scout after its first";
}

TEST(ShippedLevels, EveryKindThatALevelFileHoldsOccurs) {
  // The siege master splits into its ram spawners and defenders as it is set up.
  const std::map<ElementType, ElementType> parts = {
      {ElementType::BossSiegeMasterRamSpawner, ElementType::BossSiegeMaster},
      {ElementType::BossSiegeMasterDefender, ElementType::BossSiegeMaster}};
  EXPECT_EQ(Missing(Seen().Elements, MapElementFabricConverter::CreateFromID, parts),
            std::vector<std::string>{});
  EXPECT_EQ(Missing(Seen().Overlays, ElementOverlayFabricConverter::CreateFromID),
            std::vector<std::string>{});
  EXPECT_EQ(Missing(Seen().Zones, TileZoneFabricConverter::CreateFromID),
            std::vector<std::string>{});
  EXPECT_EQ(Missing(Seen().Missions, MissionDataFabricConverter::CreateFromID),
            std::vector<std::string>{});
  std::vector<std::string> features;
  for (const char* feature : kFeatures) {
    if (!Seen().Features.contains(feature)) features.emplace_back(feature);
  }
  EXPECT_EQ(features, std::vector<std::string>{});
  // Every boss, as the map's boss buttons promise.
  for (const auto& entry : engine::EnumEntries<ElementType>()) {
    if (!IsBossType(entry.value)) continue;
    if (!FileKind([&] { MapElementFabricConverter::CreateFromID(static_cast<int>(entry.value)); }))
      continue;
    EXPECT_TRUE(Seen().Elements.contains(entry.value) ||
                entry.value == ElementType::BossSiegeMasterRamSpawner ||
                entry.value == ElementType::BossSiegeMasterDefender)
        << entry.name;
  }
}

/// The outline of a level's grid: a tile, wall or gap a cell.
std::string Shape(const LevelModel& model) {
  const TileGrid& grid = model.GeneralMap();
  std::string shape;
  for (int row = 0; row < grid.Rows(); ++row) {
    for (int column = 0; column < grid.Columns(); ++column) {
      const Tile* tile = grid.At(row, column);
      shape += !tile                                   ? '_'
               : tile->GetTileType() == TileType::Wall ? '#'
               : tile->GetTileType() == TileType::Gap  ? '_'
                                                       : '.';
    }
    shape += '\n';
  }
  return shape;
}

/// What a level asks: each goal's kind and target, its amount aside.
std::set<std::string> Goal(const nlohmann::ordered_json& document) {
  std::set<std::string> goal;
  const auto add = [&](const nlohmann::ordered_json& missions) {
    if (!missions.is_array()) return;
    for (const auto& mission : missions) {
      goal.insert(mission.value("id", nlohmann::ordered_json()).dump() + "/" +
                  mission.value("target_id", nlohmann::ordered_json()).dump());
    }
  };
  add(document.value("missions", nlohmann::ordered_json()));
  for (const auto& stage : document.value("stages", nlohmann::ordered_json::array())) {
    add(stage.value("missions", nlohmann::ordered_json()));
  }
  return goal;
}

/// A board as a player tells it from another: its outline, and the kinds of its items, overlays,
/// zones and obstacles cell by cell. A plain unit's colour and an item's tier are left out, so a
/// board whose units are only coloured otherwise, or whose guardians are only sturdier, is the
/// same board; the colours of other items (rockets, boxes, barricades) count by their first
/// appearance, so two colours swapped make the same board too.
std::string BoardAsSeen(const nlohmann::ordered_json& document) {
  std::map<int, int> colours;
  const auto rename = [&](nlohmann::ordered_json& record) {
    if (!record.contains("color_id")) return;
    const int colour = record["color_id"].get<int>();
    record["color_id"] = colours.emplace(colour, static_cast<int>(colours.size())).first->second;
  };
  const auto plain = [](nlohmann::ordered_json record) {
    record.erase("tier");
    return record;
  };
  nlohmann::ordered_json board = document.value("map", nlohmann::ordered_json::array());
  for (auto& row : board) {
    for (auto& cell : row) {
      if (cell.contains("effects")) {
        // A spawn zone's chances are the level's own table, not a part of its board.
        for (auto& zone : cell["effects"]) zone.erase("chances");
      }
      auto& item = cell["item"];
      if (!item.is_object()) continue;
      item = plain(item);
      if (item.value("unit_id", 0) == static_cast<int>(ElementType::Standard)) {
        item.erase("color_id");
      } else {
        rename(item);
      }
      if (!item.contains("overlays")) continue;
      for (auto& overlay : item["overlays"]) {
        overlay = plain(overlay);
        rename(overlay);
      }
    }
  }
  nlohmann::ordered_json obstacles = nlohmann::ordered_json::array();
  for (const auto& obstacle : document.value("barricades", nlohmann::ordered_json::array())) {
    auto seen = plain(obstacle);
    rename(seen);
    obstacles.push_back(std::move(seen));
  }
  return board.dump() + obstacles.dump();
}

TEST(ShippedLevels, NoTwoLevelsShareABoardAndNeighboursDiffer) {
  std::map<std::string, int> boards;
  const ShippedLevel* previous = nullptr;
  for (const auto& level : Shipped()) {
    const auto [at, fresh] = boards.emplace(BoardAsSeen(level.Document), level.Id);
    EXPECT_TRUE(fresh) << level.Id << " has the board of " << at->second;
    if (previous) {
      EXPECT_TRUE(Shape(*level.Model) != Shape(*previous->Model) ||
                  Goal(level.Document) != Goal(previous->Document))
          << level.Id << " has the shape and the goal of " << previous->Id;
    }
    previous = &level;
  }
}

TEST(ShippedLevels, EveryGoalHasItsPictureInTheGoalIconTable) {
  std::ifstream file("content/SpriteResolvers/MissionSpriteResolver.json");
  std::stringstream text;
  text << file.rdbuf();
  const MissionSpriteResolver resolver = MissionSpriteResolver::FromJson(text.str());
  MissionSpriteResolver::Bind(&resolver);
  std::set<std::string> unpictured;
  const auto check = [&](const ShippedLevel& level, const IMissionsData& data) {
    const auto* record = dynamic_cast<const SimpleMissionsData*>(&data);
    ASSERT_NE(record, nullptr) << level.Id;
    if (record->GetMissionSprite().empty()) {
      unpictured.insert(std::to_string(level.Id) + " " +
                        std::string(NameOf(record->GetMissionsType())));
    }
  };
  for (const auto& level : Shipped()) {
    for (const auto& data : level.Model->GlobalMissionsData()) check(level, *data);
    for (const auto& stage : level.Model->Stages()) {
      for (const auto& data : stage.MissonsData) check(level, *data);
    }
  }
  MissionSpriteResolver::Bind(nullptr);
  EXPECT_EQ(unpictured, std::set<std::string>{});
}

}  // namespace
}  // namespace level
