#include "battle/outcome/settle_check.h"

#include "level/model/level_model.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

bool CanItemStillFall(const level::LevelModel& levelModel, const level::Tile& tile) {
  if (tile.Empty() || level::TileResolverUtil::HasBlock(tile)) return false;
  const level::GridCell index = levelModel.IndexInStageMatrix(tile);
  const level::GridCell next{index.X + tile.GravityDirection.X, index.Y + tile.GravityDirection.Y};
  if (next.X < 0 || next.Y < 0 || next.X >= levelModel.Width() || next.Y >= levelModel.Height()) {
    return false;
  }
  const level::Tile* target = levelModel.TryGetTile(next);
  return target && target->GetTileType() == level::TileType::Tile && target->Empty() &&
         !level::TileResolverUtil::HasBlock(*target);
}

}  // namespace battle
