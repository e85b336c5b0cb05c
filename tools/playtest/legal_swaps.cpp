/*
 * Tries each pair of neighbouring tiles on the live stage and keeps the exchanges that line units
 * up. LegalSwaps asks CanSwipe about both directions, exchanges the two items, lets LinedUnits
 * count on the changed board, and puts the items back before it goes on.
 */
#include "legal_swaps.h"

#include <set>
#include <utility>

#include "battle/rules/match_utils.h"
#include "level/model/level_model.h"
#include "level/tiles/tile.h"
#include "level/tiles/tile_resolver.h"

namespace playtest {

namespace {

using level::GridCell;
using level::Tile;

/// The units that one exchange puts in lines, as the swipe counts them; 0 for none.
int LinedUnits(Tile& first, Tile& second, level::LevelModel& stage) {
  // A set, so a tile where two runs cross counts once: a row of three and a column of three
  // sharing a tile give 5, not 6.
  std::set<const Tile*> lined;
  for (const auto& run : {battle::MatchUtils::GetMatchesHorizontally(first, stage),
                          battle::MatchUtils::GetMatchesVertically(first, stage),
                          battle::MatchUtils::GetMatchesHorizontally(second, stage),
                          battle::MatchUtils::GetMatchesVertically(second, stage)}) {
    lined.insert(run.begin(), run.end());
  }
  return static_cast<int>(lined.size());
}

/// Whether the swipe lets `from`'s unit go one step in `direction` (the swipe's own checks).
bool CanSwipe(level::LevelModel& stage, Tile& from, GridCell direction, Tile* target) {
  if (!target || !from.CurrentItem || !from.CurrentItem->IsSwipeable()) return false;
  // Asked from the swiped tile's side, so the two directions of one pair are checked separately.
  if (level::TileResolverUtil::HasBarricadeInDirection(from, direction, stage.Barricades())) {
    return false;
  }
  if (level::TileResolverUtil::HasBlock(from) || level::TileResolverUtil::HasBlock(*target) ||
      target->GetTileType() != level::TileType::Tile) {
    return false;
  }
  return target->Empty() || target->CurrentItem->IsSwipeable();
}

}  // namespace

std::vector<Swap> LegalSwaps(level::LevelModel& stage) {
  std::vector<Swap> swaps;
  for (int row = 0; row < stage.Height(); ++row) {
    for (int column = 0; column < stage.Width(); ++column) {
      Tile* from = stage.TryGetTile(row, column);
      if (!from) continue;
      // Right and down only: the pair at columns 3 and 4 is met from column 3, never again from 4.
      for (const GridCell way : {GridCell{1, 0}, GridCell{0, 1}}) {
        Tile* to = stage.TryGetTile(row + way.Y, column + way.X);
        if (!to) continue;
        // Either unit may be the one swiped: the exchange is the same.
        const bool forth = CanSwipe(stage, *from, way, to);
        const bool back = CanSwipe(stage, *to, GridCell{-way.X, -way.Y}, from);
        if (!forth && !back) continue;
        std::swap(from->CurrentItem, to->CurrentItem);
        const int units = LinedUnits(*from, *to, stage);
        // Undone before the zero check, since its `continue` would otherwise leave the stage
        // altered.
        std::swap(from->CurrentItem, to->CurrentItem);
        if (units == 0) continue;
        swaps.push_back(forth ? Swap{from->IndexInMatrix, way, units}
                              : Swap{to->IndexInMatrix, GridCell{-way.X, -way.Y}, units});
      }
    }
  }
  return swaps;
}

}  // namespace playtest
