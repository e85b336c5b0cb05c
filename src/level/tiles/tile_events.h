#pragma once

#include "core/event_data.h"
#include "level/tiles/tile_zone_type.h"

namespace level {

/// Sent when a hit leaves a patrol or big zone at 0 health.
struct TileZoneDestroyedEvent : core::EventData {
  TileZoneType Type = TileZoneType::Unknown;
};

/// Sent when a barricade's last hit is taken off.
struct BarricadeDestroyedEvent : core::EventData {};

}  // namespace level
