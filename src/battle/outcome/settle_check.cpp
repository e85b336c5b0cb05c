#include "battle/outcome/settle_check.h"

#include "battle/refill/check_fall_utils.h"
#include "level/model/level_model.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

bool CanItemStillFall(level::LevelModel& levelModel, level::Tile& tile) {
  if (tile.Empty() || level::TileResolverUtil::HasBlock(tile)) return false;
  level::Tile* destination = CheckFallUtils::TryGetTileToFall(levelModel, tile);
  if (!destination) return false;
  const level::IStageMap& stage = levelModel;
  if (stage.IndexInStageMatrix(*destination).Y >= stage.Height()) {
    // The refill leaves such an item where it is, and no gap passage is played for it.
    destination->MoveThroughGap.reset();
    return false;
  }
  return true;
}

}  // namespace battle
