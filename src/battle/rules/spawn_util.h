#pragma once

#include <memory>

#include "level/elements/color_type.h"
#include "level/elements/element_type.h"
#include "level/model/level_interfaces.h"

namespace level {
class Enemy;
}

namespace battle {

/// Puts a new enemy or fireworks unit on a tile, in place of what stood there (whose view is
/// switched off, not pooled).
struct SpawnUtil {
  /// A new enemy of the kind and tier, initialised; throws for a kind that cannot be spawned.
  static std::shared_ptr<level::Enemy> SpawnEnemy(level::ElementType elementType, int tier,
                                                  level::Tile& tile, level::IStageMap& stage);
  static level::MapElementPtr SpawnFirework(level::Tile& tile, level::IStageMap& stage,
                                            level::ColorType color);
};

}  // namespace battle
