/*
 * Finds runs of matching elements, the neighbours of a tile, and the swaps that would make a
 * match. MatchUtils::Run walks both ways from a tile along a row or column and joins neighbours
 * that pass CanMatch. ShuffleUtil builds on it: HasTurn offers usable tiles and their neighbours
 * to HasSwap, which exchanges the two items on the real board, looks for runs and swaps them back.
 * The board is therefore changed for a moment, and nothing else should read it during that check.
 */
#include "battle/rules/match_utils.h"

#include <utility>

#include "level/tiles/tile_resolver.h"

namespace battle {

using level::GridCell;
using level::Tile;

namespace {
// Up means a growing Y, which is the next row of the stage and not the previous one.
constexpr GridCell kMatchUtilsUp{0, 1};
constexpr GridCell kMatchUtilsDown{0, -1};
constexpr GridCell kMatchUtilsLeft{-1, 0};
constexpr GridCell kMatchUtilsRight{1, 0};
}  // namespace

bool MatchUtils::CanMatch(const Tile& first, const Tile& second,
                          level::IBarricadeController& barricades) {
  if (first.Empty() || second.Empty()) return false;
  if (level::TileResolverUtil::HasBarricadeBeetween(first, second, barricades.Barricades())) {
    return false;
  }
  const level::MapElement& a = *first.CurrentItem;
  const level::MapElement& b = *second.CurrentItem;
  if (!a.CanMatch() || !b.CanMatch()) return false;
  // Both elements are asked because their answers may differ; one yes is enough.
  return a.IsSameType(b) || b.IsSameType(a);
}

std::vector<Tile*> MatchUtils::Run(Tile& tile, level::IStageMap& stage, bool rows) {
  // Positions are counted within the stage, so the walk stops at its edges even where the map goes
  // on.
  const GridCell at = stage.IndexInStageMatrix(tile);
  const int position = rows ? at.X : at.Y;
  const int length = rows ? stage.Width() : stage.Height();
  const auto tileAt = [&](int p) {
    // TryGetTile takes the row first, so the moving index is the second argument along a row and
    // the first along a column.
    return rows ? stage.TryGetTile(at.Y, p) : stage.TryGetTile(p, at.X);
  };
  std::vector<Tile*> run{&tile};
  Tile* prev = &tile;
  for (int p = position - 1; p >= 0; --p) {
    Tile* next = tileAt(p);
    // Each tile is compared with the one before it, not with the starting tile, so a barricade
    // between any two neighbours ends the run.
    if (!next || !CanMatch(*prev, *next, stage)) break;
    run.push_back(next);
    prev = next;
  }
  // The second walk starts from the original tile again. The result is therefore not in board
  // order: from position 3, a run over 2 to 5 is listed as 3, 2, 4, 5.
  prev = &tile;
  for (int p = position + 1; p < length; ++p) {
    Tile* next = tileAt(p);
    if (!next || !CanMatch(*prev, *next, stage)) break;
    run.push_back(next);
    prev = next;
  }
  // A run that is too short comes back empty, so callers can test for a match with empty() alone.
  if (static_cast<int>(run.size()) < MinimumMatches) run.clear();
  return run;
}

std::vector<Tile*> MatchUtils::GetMatchesHorizontally(Tile& tile, level::IStageMap& stage) {
  return Run(tile, stage, true);
}

std::vector<Tile*> MatchUtils::GetMatchesVertically(Tile& tile, level::IStageMap& stage) {
  return Run(tile, stage, false);
}

// Looks within the stage, using the tile's stage position. The result can be null, so callers must
// check it.
Tile* MatchUtils::GetNear(const Tile& tile, const level::IStageMap& stage, GridCell direction) {
  return stage.TryGetTile(level::Offset(stage.IndexInStageMatrix(tile), direction));
}

// The order is fixed as up, left, down, right, and a missing neighbour keeps its slot as null.
std::array<Tile*, 4> MatchUtils::GetAllNear(const Tile& tile, const level::IStageMap& stage) {
  return {GetNear(tile, stage, kMatchUtilsUp), GetNear(tile, stage, kMatchUtilsLeft),
          GetNear(tile, stage, kMatchUtilsDown), GetNear(tile, stage, kMatchUtilsRight)};
}

// Unlike GetNear this uses the whole-map position, so it can reach tiles beyond the current stage.
Tile* MatchUtils::GetNearGeneral(const Tile& tile, const level::IGeneralMap& map,
                                 GridCell direction) {
  return map.TryGetGeneralTile(level::Offset(tile.IndexInMatrix, direction));
}

std::array<Tile*, 4> MatchUtils::GetAllNearGeneral(const Tile& tile,
                                                   const level::IGeneralMap& map) {
  return {GetNearGeneral(tile, map, kMatchUtilsUp), GetNearGeneral(tile, map, kMatchUtilsLeft),
          GetNearGeneral(tile, map, kMatchUtilsDown), GetNearGeneral(tile, map, kMatchUtilsRight)};
}

bool ShuffleUtil::HasTurn(level::IStageMap& stage, std::vector<PossibleMatches>& found) {
  // Results of an earlier call are dropped, so the list describes this board alone.
  found.clear();
  bool any = false;
  for (int row = 0; row < stage.Height(); ++row) {
    for (int column = 0; column < stage.Width(); ++column) {
      Tile* tile = stage.GetTile(row, column);
      if (!tile || level::TileResolverUtil::HasBlock(*tile) || tile->Empty()) continue;
      // The first swap that works ends the tries for this tile, so a tile adds at most one entry.
      // The scan then goes on, and the same pair may be added again from its other end.
      if (TrySwap(*tile, row, column + 1, stage, found) ||
          TrySwap(*tile, row, column - 1, stage, found) ||
          TrySwap(*tile, row - 1, column, stage, found) ||
          TrySwap(*tile, row + 1, column, stage, found)) {
        any = true;
      }
    }
  }
  return any;
}

bool ShuffleUtil::TrySwap(Tile& tile, int row, int column, level::IStageMap& stage,
                          std::vector<PossibleMatches>& found) {
  Tile* other = stage.TryGetTile(row, column);
  return other && HasSwap(tile, *other, stage, found);
}

bool ShuffleUtil::HasSwap(Tile& tile, Tile& swapped, level::IStageMap& stage,
                          std::vector<PossibleMatches>& found) {
  if (swapped.GetTileType() != level::TileType::Tile) return false;
  if (level::TileResolverUtil::HasBlock(swapped)) return false;
  // An empty neighbour passes this test, so moving an element into a free cell counts as a swap
  // too.
  if (swapped.CurrentItem && !swapped.CurrentItem->IsSwipeable()) return false;
  if (tile.CurrentItem && !tile.CurrentItem->IsSwipeable()) return false;
  if (level::TileResolverUtil::HasBarricadeBeetween(tile, swapped, stage.Barricades())) {
    return false;
  }
  // The items really change places because Run reads them from the tiles. Both ends are then
  // checked, since either moved item may complete a run.
  std::swap(tile.CurrentItem, swapped.CurrentItem);
  const bool match = !MatchUtils::GetMatchesHorizontally(tile, stage).empty() ||
                     !MatchUtils::GetMatchesVertically(tile, stage).empty() ||
                     !MatchUtils::GetMatchesHorizontally(swapped, stage).empty() ||
                     !MatchUtils::GetMatchesVertically(swapped, stage).empty();
  // The items must go back whether or not a match was found, or looking for a turn would alter the
  // board.
  std::swap(tile.CurrentItem, swapped.CurrentItem);
  // The neighbour is stored first and the scanned tile second.
  if (match) found.push_back({&swapped, &tile});
  return match;
}

}  // namespace battle
