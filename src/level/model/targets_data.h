#pragma once

#include <cstdint>
#include <memory>

#include "level/elements/targetable.h"

namespace level {

class Tile;

/// Which layer of a tile an attack hits.
enum class DamageTypePriority : int32_t { Element = 0, Overlay = 1, Zone = 2, Barricade = 3 };

/// One attack target found for a unit.
struct TargetsData {
  std::shared_ptr<ITargetable> Target;
  Tile* TargetTile = nullptr;
  float Distance = 0;
  DamageTypePriority DamageTypePriority = DamageTypePriority::Element;
};

}  // namespace level
