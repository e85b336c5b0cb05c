#include "level/tiles/tile.h"

#include "level/elements/map_element.h"
#include "level/tiles/tile_zone.h"

namespace level {

int32_t Tile::_counter = 0;

Tile::Tile() : _tileId(_counter++) {}

Tile::~Tile() = default;

bool Tile::Blocked() const { return CurrentItem && CurrentItem->IsBlocked(); }

void Tile::Initialize() {
  for (const auto& zone : TileZones) zone->Initialize();
  if (CurrentItem) CurrentItem->Initialize();
}

}  // namespace level
