/*
 * Answers board questions by linear scans over a tile's zones, the barricade list or the map, and
 * picks the targets of enemy shots. Barricades are matched by the grid positions of the two cells
 * they join, portals by their id. A shot draws random cells first and falls back to a row-by-row
 * scan, and a pick of several shots repeats that whole search for each one. The draws come from
 * the shared battle generator, so their number and order affect what later users of it get.
 */
#include "level/tiles/tile_resolver.h"

#include <algorithm>

#include "level/constants/action_stage_constants.h"
#include "level/elements/map_element.h"
#include "level/model/level_interfaces.h"
#include "level/random/battle_random.h"
#include "level/tiles/effect_resolver.h"

namespace level {
namespace {

// An enemy's shot tries this many random tiles before it scans the window.
constexpr int kShotDraws = 30;
// A pick of several shots redraws this many times for a tile not yet taken.
constexpr int kShotRedraws = 5;

// The ends are compared both ways round, so a barricade stored from (2, 3) to (2, 4) also joins
// (2, 4) to (2, 3).
bool Joins(const Mountain& barricade, GridCell a, GridCell b) {
  return (barricade.FromPosition == a && barricade.ToPosition == b) ||
         (barricade.FromPosition == b && barricade.ToPosition == a);
}

bool HasZone(const Tile& tile, TileZoneType type) {
  return std::any_of(tile.TileZones.begin(), tile.TileZones.end(),
                     [type](const auto& zone) { return zone->ZoneType() == type; });
}

// A null tile counts as lying outside every canyon, so a shot without a shooter tile can only
// reach units that stand in no canyon.
const CanyonZone* CanyonOf(const Tile* tile) {
  return tile ? EffectResolverUtil::GetTileZone<CanyonZone>(tile) : nullptr;
}

// A unit without overlays, outside any no-ties zone, in the shooter's canyon.
bool SuitsShot(const Tile* tile, const Tile* shooterTile) {
  if (!tile || !tile->CurrentItem) return false;
  const MapElement& item = *tile->CurrentItem;
  if (item.ElementType() != ElementType::Standard) return false;
  if (!item.ElementOverlays().empty()) return false;
  if (HasZone(*tile, TileZoneType::NoTiesZone)) return false;
  return IsCanyonMatch(CanyonOf(tile), CanyonOf(shooterTile));
}

}  // namespace

bool IsCanyonMatch(const CanyonZone* first, const CanyonZone* second) {
  if (!first && !second) return true;
  if (!first || !second) return false;
  return first->CanyonId == second->CanyonId;
}

bool TileResolverUtil::HasBlock(const Tile& tile) {
  // Tile::Blocked does not look at zones, so they are asked separately: a patrol zone blocks its
  // tile even when no item stands there.
  if (tile.Blocked()) return true;
  return std::any_of(tile.TileZones.begin(), tile.TileZones.end(),
                     [](const auto& zone) { return zone->IsBlocker(); });
}

bool TileResolverUtil::HasBarricadeBeetween(const Tile& first, const Tile& second,
                                            const BarricadeList& barricades) {
  return std::any_of(barricades.begin(), barricades.end(), [&](const auto& barricade) {
    return Joins(*barricade, first.IndexInMatrix, second.IndexInMatrix);
  });
}

std::vector<std::shared_ptr<Mountain>> TileResolverUtil::GetBarricadesInTile(
    const Tile& tile, const BarricadeList& barricades) {
  std::vector<std::shared_ptr<Mountain>> found;
  for (const auto& barricade : barricades) {
    // Either end counts, so one barricade is reported for both of the tiles it joins.
    if (barricade->FromPosition == tile.IndexInMatrix ||
        barricade->ToPosition == tile.IndexInMatrix) {
      found.push_back(barricade);
    }
  }
  return found;
}

bool TileResolverUtil::HasBarricadeInDirection(const Tile& tile, GridCell direction,
                                               const BarricadeList& barricades) {
  return GetBarricadeInDirection(tile, direction, barricades) != nullptr;
}

std::shared_ptr<Mountain> TileResolverUtil::GetBarricadeInDirection(
    const Tile& tile, GridCell direction, const BarricadeList& barricades) {
  const GridCell neighbour = Offset(tile.IndexInMatrix, direction);
  for (const auto& barricade : barricades) {
    if (Joins(*barricade, tile.IndexInMatrix, neighbour)) return barricade;
  }
  return nullptr;
}

Tile* TileResolverUtil::TryFindEnterPortalTile(const IStageMap& window,
                                               const PortalExitZone& exitPortal) {
  // Only the window is searched, so an entrance elsewhere on the grid gives null; the search for
  // an exit covers the whole grid.
  for (int row = 0; row < window.Height(); ++row) {
    for (int column = 0; column < window.Width(); ++column) {
      Tile* tile = window.GetTile(row, column);
      if (tile && GetPortalZoneById<PortalEnterZone>(*tile, exitPortal.Id)) return tile;
    }
  }
  return nullptr;
}

Tile* TileResolverUtil::TryFindExitPortalTile(const IGeneralMap& grid,
                                              const PortalEnterZone& enterPortal) {
  for (int row = 0; row < grid.GHeight(); ++row) {
    for (int column = 0; column < grid.GWidth(); ++column) {
      Tile* tile = grid.GetGeneralTile(row, column);
      if (tile && GetPortalZoneById<PortalExitZone>(*tile, enterPortal.Id)) return tile;
    }
  }
  return nullptr;
}

Tile* TileResolverUtil::GetRandomTileForShot(const IStageMap& window, const Tile* shooterTile) {
  DeterministicRandom& random = GameplayCriticalRandom();
  for (int attempt = 1;; ++attempt) {
    // Row is drawn before column, and both are drawn even on the attempt that ends the loop. When
    // nothing suits, that makes 31 pairs, or 62 draws, before the scan. Another order or count
    // would shift every later result of the shared generator.
    const int row = random.Range(0, window.Height());
    const int column = random.Range(0, window.Width());
    Tile* tile = window.TryGetTile(row, column);
    // The last draw is made but never examined.
    if (attempt > kShotDraws) return CheckLinear(window, shooterTile);
    if (SuitsShot(tile, shooterTile)) return tile;
  }
}

// Uses no random draws: on an unchanged board it gives the same tile each time, which is why a
// pick of several shots can meet a tile it already has.
Tile* TileResolverUtil::CheckLinear(const IStageMap& window, const Tile* checkFrom) {
  for (int row = 0; row < window.Height(); ++row) {
    for (int column = 0; column < window.Width(); ++column) {
      Tile* tile = window.GetTile(row, column);
      if (SuitsShot(tile, checkFrom)) return tile;
    }
  }
  return nullptr;
}

std::vector<Tile*> TileResolverUtil::GetRandomTilesForShot(const IStageMap& window,
                                                           const Tile* shooterTile, int count) {
  std::vector<Tile*> tiles;
  const auto taken = [&](Tile* tile) {
    return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
  };
  // Each pick makes one search and up to five more while the result is null or already taken, then
  // is dropped if that still holds. The list therefore has distinct tiles and may be shorter than
  // count; with one suitable unit and a count of 3 it holds one tile. On a board without targets a
  // single pick costs 6 times 62, or 372, draws.
  for (int pick = 0; pick < count; ++pick) {
    Tile* tile = GetRandomTileForShot(window, shooterTile);
    for (int redraw = 0; redraw < kShotRedraws && (!tile || taken(tile)); ++redraw) {
      tile = GetRandomTileForShot(window, shooterTile);
    }
    if (tile && !taken(tile)) tiles.push_back(tile);
  }
  return tiles;
}

IEffectable& TileResolverUtil::OverlayHost(const IMapElement& element,
                                           const IViewDataControl& window) {
  // The cast gives null for a null view as well as for a view of another kind, so both end in the
  // same exception and callers can use the reference unchecked.
  auto* host = dynamic_cast<IEffectable*>(window.GetView(element.ElementID()));
  if (!host) {
    throw std::logic_error("Element " + std::to_string(element.ElementID()) +
                           " has no view that hosts overlays");
  }
  return *host;
}

glm::vec2 TileResolverUtil::GetPositionForView(const Tile& tile) {
  glm::vec2 position{static_cast<float>(tile.IndexInMatrix.X),
                     static_cast<float>(tile.IndexInMatrix.Y)};
  // The offset is added once, however many patrol zones lie on the tile.
  if (HasZone(tile, TileZoneType::PatrolZone))
    position += ActionStageConstants::PatrolZoneViewOffset;
  return position;
}

}  // namespace level
