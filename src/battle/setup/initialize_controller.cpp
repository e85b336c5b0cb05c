/*
 * Prepares a level in place through a fixed sequence of passes over its grid. Power-tile zones are
 * trimmed and grouped units permuted first, then placeholders become coloured units, and only
 * after that do floors, zones and items get their views, so the views show the settled model. The
 * random choices share one generator seeded at the start, so adding, dropping or reordering a draw
 * can change the later results for the same seed.
 */
#include "battle/setup/initialize_controller.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "battle/rules/match_utils.h"
#include "battle/rules/unit_utils.h"
#include "battle/setup/board_views.h"
#include "battle/setup/item_generator.h"
#include "level/elements/standard_element.h"
#include "level/model/body_links.h"
#include "level/random/battle_random.h"
#include "level/tiles/tile_zone.h"

namespace battle {

using level::LevelModel;
using level::Tile;

namespace {

bool HasZone(const Tile& tile, level::TileZoneType type) {
  return std::any_of(tile.TileZones.begin(), tile.TileZones.end(),
                     [type](const auto& zone) { return zone->ZoneType() == type; });
}

/// Tiles of the whole grid, row by row, that carry a zone of the type.
std::vector<Tile*> TilesWithZone(LevelModel& model, level::TileZoneType type) {
  std::vector<Tile*> tiles;
  // Row-by-row order is part of the seeded result: callers shuffle this list or draw keys along
  // it, so another scan order would give another board.
  for (int row = 0; row < model.GHeight(); ++row) {
    for (int column = 0; column < model.GWidth(); ++column) {
      Tile* tile = model.GetGeneralTile(row, column);
      if (tile && HasZone(*tile, type)) tiles.push_back(tile);
    }
  }
  return tiles;
}

}  // namespace

// The count is static and outlives a battle, so it has to be cleared by hand; Initialize does not
// do it.
void InitializeController::ResetForBattle() { MatchUtils::CountOfCascadeInCurrentTurn = 0; }

LevelModel& InitializeController::Initialize(LevelModel& levelData, int, int32_t seed) {
  // SpawnPowerTile counts up from here during the zone pass; a leftover count would use up the
  // allowance before the first tile.
  levelData.PowerTileLevelData().SpawnedTileCount = 0;
  // Both generators are seeded ahead of the first draw, which comes as early as the power-tile
  // shuffle.
  level::GlobalRandom().Initialize(seed);
  level::GameplayCriticalRandom().Initialize(seed);

  // With an allowance of 0 the zones stay on their tiles, but SpawnPowerTile then lights none of
  // them.
  if (levelData.PowerTileLevelData().MaximumOnBoard >= 1) RandomizePowerTile(levelData);
  UnitRandomizeLogic(levelData);

  BoardViews views(levelData);
  views.MakeBarricadeViews();
  views.MakeTilesHolder();

  levelData.InitializeMissions();
  levelData.ReconcileColorBombConfig();

  std::vector<std::pair<int, int>> placeholders;
  for (int row = 0; row < levelData.GHeight(); ++row) {
    for (int column = 0; column < levelData.GWidth(); ++column) {
      Tile* tile = levelData.GetGeneralTile(row, column);
      if (!tile) continue;
      // The index is (column, row), while GetGeneralTile and the placeholder pairs take (row,
      // column); mixing them up picks the wrong cell.
      tile->IndexInMatrix = {column, row};
      if (!tile->Empty() && tile->CurrentItem->ElementType() == level::ElementType::StandIn) {
        placeholders.emplace_back(row, column);
      }
    }
  }
  // Placeholders are filled before the item views are made, because MakeItemView works from
  // whatever item the tile holds at that moment.
  InitStandIn(levelData, placeholders);

  views.MakeElementsHolder();
  for (int row = 0; row < levelData.GHeight(); ++row) {
    for (int column = 0; column < levelData.GWidth(); ++column) {
      Tile* tile = levelData.GetGeneralTile(row, column);
      if (!tile) continue;
      battle_view::TileView* tileView = views.MakeTileView(*tile);
      InitializeZones(*tile, tileView, views, levelData);
      tile->Initialize();
      // Gaps and empty tiles have been given their floor and zones by now; they only go without an
      // item view.
      if (tile->GetTileType() == level::TileType::Gap || tile->Empty()) continue;
      const level::MapElement& item = *tile->CurrentItem;
      // A blank keeps its cell only to carry overlays; without any it leaves the board.
      if (item.ElementType() == level::ElementType::Blank && item.ElementOverlays().empty()) {
        tile->CurrentItem = nullptr;
        continue;
      }
      views.MakeItemView(*tile);
    }
  }
  // Linking comes after the loop because the parts report to a main view, which has to exist by
  // then.
  views.LinkBodies(level::BodyLinks::Link(levelData));
  levelData.ResetLvl();
  return levelData;
}

void InitializeController::InitializeZones(Tile& tile, battle_view::TileView* tileView,
                                           BoardViews& views, LevelModel& levelData) {
  // A tile without zones leaves here with its IsTileActive untouched. One with zones starts
  // inactive and is switched on by any zone other than a power tile, or by a power tile within the
  // allowance.
  if (tile.TileZones.empty()) return;
  // A tile without a floor view (only a battle run without a board) still takes its zones'
  // activity and power-tile count: the rules never depend on whether the board is drawn.
  tile.IsTileActive = false;
  for (const auto& zone : tile.TileZones) {
    if (zone->ZoneType() == level::TileZoneType::PowerTileZone) {
      SpawnPowerTile(levelData, *zone, tile, tileView, views);
      continue;
    }
    if (tileView) views.MakeZoneView(*tileView, tile, *zone);
    tile.IsTileActive = true;
  }
}

void InitializeController::SpawnPowerTile(LevelModel& levelData, const level::TileZone& zone,
                                          Tile& tile, battle_view::TileView* tileView,
                                          BoardViews& views) {
  // Only as many power tiles as the level allows light up.
  level::PowerTileLevelData& power = levelData.PowerTileLevelData();
  // Zones are served in grid order: with a maximum of 2, the first two raise the count to 1 and 2,
  // and a third returns here with neither view nor activity.
  if (power.SpawnedTileCount >= power.MaximumOnBoard) return;
  ++power.SpawnedTileCount;
  if (tileView) views.MakeZoneView(*tileView, tile, zone);
  tile.IsTileActive = true;
}

bool InitializeController::CheckMatch(Tile& tile, LevelModel& levelData) {
  bool match = false;
  do {
    // The current stage is tested before moving on, so the walk must begin on stage 1 to cover
    // them all. A stage that does not hold the tile is skipped, not counted as a match.
    if (levelData.HasTileInCurrentStage(tile) &&
        (!MatchUtils::GetMatchesHorizontally(tile, levelData).empty() ||
         !MatchUtils::GetMatchesVertically(tile, levelData).empty())) {
      match = true;
      break;
    }
  } while (levelData.TryGetNextLevel());
  // Reached after a match as well, since the break leaves only the loop; callers can rely on being
  // back on the first stage.
  levelData.ResetLvl();
  return match;
}

void InitializeController::FillEmptyTile(Tile& tile, LevelModel& levelData) {
  // Copied before the loop replaces the item, so the overlays survive however many units are
  // tried.
  const level::OverlayList overlays =
      tile.CurrentItem ? tile.CurrentItem->ElementOverlays() : level::OverlayList{};
  const auto& table = levelData.LevelRandomUnitData();
  const int count = static_cast<int>(table.size());
  // The split cancels out: 5 entries with a split of 2 give 3 + 3 = 6 attempts, as would any other
  // split. The draw still advances the generator, so removing it would shift the draws after it.
  const int split = level::GameplayCriticalRandom().Range(0, count);
  // N - s attempts and then s + 1 more: N + 1 in all.
  const int attempts = (count - split) + (split + 1);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const level::ColorType color = ItemGenerator::GetRandomColor(table);
    tile.CurrentItem = ItemGenerator::GetUnitData<level::StandardElement>(color);
    // When each attempt makes a match, the last unit stays. At least one attempt runs even for an
    // empty table, so CurrentItem is set when the overlays go back on.
    if (!CheckMatch(tile, levelData)) break;
  }
  tile.CurrentItem->SetElementOverlays(overlays);
}

void InitializeController::InitStandIn(LevelModel& levelData,
                                       const std::vector<std::pair<int, int>>& placeholders) {
  std::vector<PossibleMatches> moves;
  for (int pass = 0; pass < kMaxStandInPasses; ++pass) {
    // Each pass refills all the placeholders, and each tile is checked against the units already
    // put down, including those of the previous pass not yet replaced.
    for (const auto& [row, column] : placeholders) {
      FillEmptyTile(*levelData.GetGeneralTile(row, column), levelData);
    }
    const bool hasMove = ShuffleUtil::HasTurn(levelData, moves);
    levelData.ResetLvl();
    // Without placeholders another pass could change nothing, so one check is enough.
    if (hasMove || placeholders.empty()) return;
  }
  spdlog::warn("Level {}: no move after {} placeholder fills; it starts as it is",
               levelData.LevelId, kMaxStandInPasses);
}

void InitializeController::RandomizePowerTile(LevelModel& levelData) {
  std::vector<Tile*> tiles = TilesWithZone(levelData, level::TileZoneType::PowerTileZone);
  ListUtils::Shuffle(tiles, level::GameplayCriticalRandom());
  const int keep = levelData.PowerTileLevelData().MaximumOnBoard;
  // The shuffle decides which tiles come first, and those keep their zone: of 5 tiles with an
  // allowance of 2, indexes 2, 3 and 4 lose theirs. Other zones on those tiles stay.
  for (size_t i = static_cast<size_t>(std::max(keep, 0)); i < tiles.size(); ++i) {
    std::erase_if(tiles[i]->TileZones, [](const auto& zone) {
      return zone->ZoneType() == level::TileZoneType::PowerTileZone;
    });
  }
}

void InitializeController::UnitRandomizeLogic(LevelModel& levelData) {
  std::vector<Tile*> tiles = TilesWithZone(levelData, level::TileZoneType::UnitRandomizeZone);
  const auto groupOf = [](const Tile& tile) {
    for (const auto& zone : tile.TileZones) {
      if (auto* randomize = dynamic_cast<const level::UnitRandomizeZone*>(zone.get())) {
        return randomize->RandomId;
      }
    }
    return 0;
  };
  // Each round takes the group of the front tile and erases its members from the list, so the list
  // shrinks until the loop ends. Groups are handled in the grid order of their first tiles.
  while (!tiles.empty()) {
    const int id = groupOf(*tiles.front());
    std::vector<Tile*> group;
    for (Tile* tile : tiles) {
      if (groupOf(*tile) == id) group.push_back(tile);
    }
    struct Keyed {
      int32_t Key;
      level::MapElementPtr Item;
    };
    std::vector<Keyed> items;
    std::vector<level::OverlayList> overlays;
    for (Tile* tile : group) {
      overlays.push_back(tile->CurrentItem ? tile->CurrentItem->ElementOverlays()
                                           : level::OverlayList{});
      // One key is drawn per tile, even an empty one, so the number of draws depends on the zones
      // and not on the items; empty cells move with the rest.
      const int32_t key = level::GameplayCriticalRandom().Next();
      items.push_back({key, tile->CurrentItem});
    }
    // Sorting by key makes the permutation: keys 9, 4, 7 for units A, B, C put B, C, A on the
    // tiles. The stable sort leaves equal keys in grid order, so a tie cannot differ between
    // clients.
    std::stable_sort(items.begin(), items.end(),
                     [](const Keyed& a, const Keyed& b) { return a.Key < b.Key; });
    // The units move; the overlays stay on their tiles.
    for (size_t i = 0; i < group.size(); ++i) {
      group[i]->CurrentItem = items[i].Item;
      if (group[i]->CurrentItem) group[i]->CurrentItem->SetElementOverlays(overlays[i]);
      std::erase(tiles, group[i]);
    }
  }
}

}  // namespace battle
