/*
 * Scans the grid twice, first to collect main elements by number, then to attach the parts to
 * them. A single scan would not do, because a part may lie before its main element in row order.
 * Kill scores come last, once the parts are counted.
 */
#include "level/elements/body_links.h"

#include <fmt/format.h>

#include "level/elements/bosses.h"
#include "level/level_file_error.h"
#include "level/model/tile_grid.h"

namespace level {

namespace {

template <class F>
void EachItem(const TileGrid& grid, F&& visit) {
  for (int row = 0; row < grid.Rows(); ++row) {
    for (int column = 0; column < grid.Columns(); ++column) {
      const Tile* tile = grid.At(row, column);
      if (tile != nullptr && tile->CurrentItem) visit(tile->CurrentItem, GridCell{column, row});
    }
  }
}

}  // namespace

std::map<int, std::vector<GridCell>> LinkBodies(const TileGrid& grid) {
  std::map<int, std::shared_ptr<Enemy>> mains;
  EachItem(grid, [&](const std::shared_ptr<MapElement>& item, GridCell cell) {
    auto* body = dynamic_cast<IBigEnemy*>(item.get());
    auto* numbered = dynamic_cast<IBigEnemyPart*>(item.get());
    if (body == nullptr || numbered == nullptr) return;
    body->SetIndexInMatrix(cell);
    // emplace keeps the first main element found for a number; a later one with the same number
    // still gets its cell but no parts.
    mains.emplace(numbered->BigEnemyId(), std::dynamic_pointer_cast<Enemy>(item));
  });

  std::map<int, std::vector<GridCell>> parts;
  EachItem(grid, [&](const std::shared_ptr<MapElement>& item, GridCell cell) {
    auto* part = dynamic_cast<BigEnemyPart*>(item.get());
    if (part == nullptr) return;
    const auto main = mains.find(part->BigEnemyId());
    if (main == mains.end() || !main->second) {
      throw LevelFileError(
          fmt::format("The body part at column {}, row {} has no main element "
                      "with big_id {}",
                      cell.X, cell.Y, part->BigEnemyId()));
    }
    part->SetMainTarget(main->second);
    parts[part->BigEnemyId()].push_back(cell);
  });

  for (const auto& [id, main] : mains) {
    const auto found = parts.find(id);
    // A body with three parts scores 4, and one without parts, absent from the map, scores 1.
    const int count = found == parts.end() ? 0 : static_cast<int>(found->second.size());
    dynamic_cast<IBigEnemyPart&>(*main).SetKillScore(count + 1);
  }
  return parts;
}

}  // namespace level
