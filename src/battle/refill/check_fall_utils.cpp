/*
 * Works out the cell an item moves to next: straight along its tile's gravity, out of the far end
 * of a run of gap cells, or diagonally past an obstacle. TryGetTileToFall makes the choice, with
 * GetLastGap for the gaps and CheckAdditional with AditionalPredicate for the slides. No item is
 * moved here, yet asking changes state: a slide flips the tile's IsPreviousSideLeft, and a way
 * through gaps writes MoveThroughGap on the target.
 */
#include "battle/refill/check_fall_utils.h"

#include "level/tiles/tile_resolver.h"

namespace battle {

namespace {

using level::GridCell;
using level::Offset;
using level::Tile;
using level::TileResolverUtil;
using level::TileType;

/// How many cells above a candidate the diagonal rule looks for an item that could fall in.
constexpr int kDiagonalLookAbove = 4;

GridCell Negate(GridCell cell) { return {-cell.X, -cell.Y}; }
GridCell Scale(GridCell cell, int factor) { return {cell.X * factor, cell.Y * factor}; }
GridCell Between(GridCell from, GridCell to) { return {to.X - from.X, to.Y - from.Y}; }

bool IsGap(const Tile& tile) { return tile.GetTileType() == TileType::Gap; }

bool Barred(level::ILevelModel& map, const Tile& tile, GridCell direction) {
  return TileResolverUtil::HasBarricadeInDirection(tile, direction, map.Barricades());
}

/// The cell lies at or beyond the current stage's last row.
bool BelowStage(level::ILevelModel& map, const Tile& tile) {
  const level::IStageMap& stage = map;
  return stage.IndexInStageMatrix(tile).Y >= stage.Height();
}

}  // namespace

Tile* CheckFallUtils::TryGetTileToFall(level::ILevelModel& map, Tile& tile) {
  if (TileResolverUtil::HasBlock(tile)) return nullptr;
  const GridCell gravity = tile.GravityDirection;
  Tile* next = map.TryGetGeneralTile(Offset(tile.IndexInMatrix, gravity));

  if (next && IsGap(*next)) {
    if (Tile* last = GetLastGap(next->IndexInMatrix, map)) {
      // The search restarts from the last gap as if the item stood there. The cell after it is not
      // a gap, so this goes one call deep.
      if (Tile* beyond = TryGetTileToFall(map, *last)) {
        beyond->MoveThroughGap = last->IndexInMatrix;
        return beyond;
      }
    }
  }
  if (!next) return nullptr;

  const bool barred = Barred(map, tile, gravity);
  const bool blocked = TileResolverUtil::HasBlock(*next);
  if (barred || !next->Empty() || blocked || IsGap(*next)) {
    // The cell ahead cannot be entered. Slide, unless its own item is about to slide away: then
    // this item waits a sweep for it.
    if (next->Empty() || blocked || IsGap(*next) || !CheckAdditional(map, *next)) {
      Tile* diagonal = CheckAdditional(map, tile);
      // Flipped when a slide is found, so repeated slides from this tile try the sides in turn.
      if (diagonal) tile.IsPreviousSideLeft = !tile.IsPreviousSideLeft;
      return diagonal;
    }
  }
  if (next->IsMove) return nullptr;
  const bool straight =
      next->Empty() && !barred && !blocked && next->GetTileType() == TileType::Tile;
  return straight ? next : nullptr;
}

Tile* CheckFallUtils::GetLastGap(GridCell position, level::ILevelModel& map) {
  Tile* previous = nullptr;
  Tile* current = map.TryGetGeneralTile(position);
  while (current) {
    const GridCell gravity = current->GravityDirection;
    // Tested before the gap check, so a barricade in front of the landing cell closes the run too.
    // Gaps in rows 3 and 4 above a plain tile in row 5 give row 4; an occupied gap or the map's
    // end gives null.
    if (Barred(map, *current, Negate(gravity))) return nullptr;
    if (!IsGap(*current)) return previous;
    if (!current->Empty()) return nullptr;
    previous = current;
    current = map.TryGetGeneralTile(Offset(current->IndexInMatrix, gravity));
  }
  return nullptr;
}

Tile* CheckFallUtils::CheckAdditional(level::ILevelModel& map, Tile& tile) {
  const GridCell gravity = tile.GravityDirection;
  // Swapping the axes gives the perpendicular: gravity (0, 1) at cell (2, 5) yields candidates (3,
  // 6) and (1, 6).
  const GridCell side{gravity.Y, gravity.X};
  const GridCell ahead = Offset(tile.IndexInMatrix, gravity);
  Tile* candidates[2] = {map.TryGetGeneralTile(Offset(ahead, side)),
                         map.TryGetGeneralTile(Offset(ahead, Negate(side)))};
  const GridCell sides[2] = {side, Negate(side)};
  bool available[2] = {false, false};

  for (int i = 0; i < 2; ++i) {
    Tile* candidate = candidates[i];
    if (!candidate) continue;
    // One candidate past the stage's end rules out both sides.
    if (BelowStage(map, *candidate)) return nullptr;
    if (!candidate->Empty() || TileResolverUtil::HasBlock(*candidate) || candidate->IsMove ||
        IsGap(*candidate)) {
      continue;
    }
    // Two L-shaped ways lead there: through the cell ahead, or through the cell at the side.
    const GridCell at = candidate->IndexInMatrix;
    // Only barricades close a way; an item or block in the corner cell does not.
    const bool throughAhead =
        !Barred(map, tile, gravity) && !Barred(map, *candidate, Between(at, ahead));
    const GridCell besideCell = Offset(tile.IndexInMatrix, sides[i]);
    const bool throughSide =
        !Barred(map, tile, sides[i]) && !Barred(map, *candidate, Between(at, besideCell));
    available[i] = throughAhead || throughSide;
  }

  const int order[2][2] = {{1, 0}, {0, 1}};
  for (const int i : order[tile.IsPreviousSideLeft ? 1 : 0]) {
    if (available[i] && AditionalPredicate(map, *candidates[i])) return candidates[i];
  }
  return nullptr;
}

// Tells whether the candidate may be filled from the side or is left for an item from above. An
// item or a missing cell makes the answer false for good; a block or barricade ends the look with
// the answer so far. An empty cell then a block gives true, an item then a block gives false.
bool CheckFallUtils::AditionalPredicate(level::ILevelModel& map, Tile& candidate) {
  const GridCell against = Negate(candidate.GravityDirection);
  if (Barred(map, candidate, against)) return true;
  bool answer = true;
  for (int i = 1; i <= kDiagonalLookAbove; ++i) {
    Tile* cell = map.TryGetGeneralTile(Offset(candidate.IndexInMatrix, Scale(against, i)));
    if (!cell) {
      answer = false;
      continue;
    }
    // Tested before the item check, so an item held by a block does not reserve the candidate.
    if (TileResolverUtil::HasBlock(*cell)) return answer;
    if (!cell->Empty()) {
      answer = false;
      continue;
    }
    if (Barred(map, *cell, against)) return answer;
  }
  return answer;
}

}  // namespace battle
