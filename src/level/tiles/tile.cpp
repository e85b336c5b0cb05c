/*
 * Hands out tile ids from one shared counter, starting at 0, and forwards set-up and the blocked
 * test to what the tile holds.
 */
#include "level/tiles/tile.h"

#include "level/elements/map_element.h"
#include "level/tiles/tile_zone.h"
#include "level/wrapping_math.h"

namespace level {

int32_t Tile::_counter = 0;

Tile::Tile() : _tileId(_counter) { _counter = WrapAdd(_counter, 1); }

Tile::~Tile() = default;

bool Tile::Blocked() const { return CurrentItem && CurrentItem->IsBlocked(); }

void Tile::Initialize() {
  for (const auto& zone : TileZones) zone->Initialize();
  if (CurrentItem) CurrentItem->Initialize();
}

}  // namespace level
