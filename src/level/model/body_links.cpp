/*
 * Two passes over the whole grid tie multi-tile bodies together. The first collects main elements
 * and big zones by id, and the second attaches the parts to them and records each part's cell. A
 * part may come before its main in scan order, so the collecting pass has to finish before any
 * part is looked up. Kill scores come last because they are computed from the recorded cells.
 */
#include "level/model/body_links.h"

#include <fmt/format.h>

#include "level/elements/bosses.h"
#include "level/level_file_error.h"
#include "level/model/level_interfaces.h"
#include "level/tiles/tile_zone.h"

namespace level {

BodyCells BodyLinks::Link(IGeneralMap& grid) {
  std::map<int, std::shared_ptr<Enemy>> mains;
  std::map<int, std::shared_ptr<BigZone>> zones;
  for (int row = 0; row < grid.GHeight(); ++row) {
    for (int column = 0; column < grid.GWidth(); ++column) {
      Tile* tile = grid.GetGeneralTile(row, column);
      if (!tile) continue;
      const GridCell cell{column, row};
      if (auto* body = dynamic_cast<IBigEnemy*>(tile->CurrentItem.get())) {
        body->SetIndexInMatrix(cell);
        auto* numbered = dynamic_cast<IBigEnemyPart*>(body);
        auto enemy = std::dynamic_pointer_cast<Enemy>(tile->CurrentItem);
        // emplace keeps the first main found for an id; a later one with the same id still learns
        // its cell but gets no parts and no score here.
        if (numbered && enemy) mains.emplace(numbered->BigEnemyId(), enemy);
      }
      for (const auto& zone : tile->TileZones) {
        if (auto big = std::dynamic_pointer_cast<BigZone>(zone)) {
          big->Position = cell;
          zones.emplace(big->BigZoneId, big);
        }
      }
    }
  }
  BodyCells cells;
  for (int row = 0; row < grid.GHeight(); ++row) {
    for (int column = 0; column < grid.GWidth(); ++column) {
      Tile* tile = grid.GetGeneralTile(row, column);
      if (!tile) continue;
      const GridCell cell{column, row};
      if (auto* part = dynamic_cast<BigEnemyPart*>(tile->CurrentItem.get())) {
        const auto main = mains.find(part->BigEnemyId());
        if (main == mains.end()) {
          // Links made before the throw stay in place, so the grid is then only partly linked.
          throw LevelFileError(
              fmt::format("The body part at column {}, row {} has no main element with big_id {}",
                          column, row, part->BigEnemyId()));
        }
        part->SetMainTarget(main->second);
        cells.EnemyParts[part->BigEnemyId()].push_back(cell);
      }
      for (const auto& zone : tile->TileZones) {
        auto* part = dynamic_cast<BigZonePart*>(zone.get());
        if (!part) continue;
        const auto main = zones.find(part->BigZoneId);
        if (main == zones.end()) {
          throw LevelFileError(
              fmt::format("The zone part at column {}, row {} has no big zone with big_zone_id {}",
                          column, row, part->BigZoneId));
        }
        part->MainZone = main->second;
        cells.ZoneParts[part->BigZoneId].push_back(cell);
      }
    }
  }
  for (const auto& [id, main] : mains) {
    if (auto* numbered = dynamic_cast<IBigEnemyPart*>(main.get())) {
      // Indexing by id also creates an empty list for a main without parts, which then scores 1; a
      // main with three parts scores 4.
      numbered->SetKillScore(static_cast<int>(cells.EnemyParts[id].size()) + 1);
    }
  }
  for (const auto& [id, zone] : zones) {
    zone->KillScore = static_cast<int>(cells.ZoneParts[id].size()) + 1;
  }
  return cells;
}

}  // namespace level
