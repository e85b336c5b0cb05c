#pragma once

namespace level {
class LevelModel;
class Tile;
}  // namespace level

namespace battle {

/// Whether the item on `tile` can still move on within the current stage: the cell its gravity
/// leads to is a plain tile of the stage, empty and not blocked. A destination outside the stage
/// (beyond its last row, say) never counts, since the refill would not move the item there and
/// the win would wait on it for ever.
bool CanItemStillFall(const level::LevelModel& levelModel, const level::Tile& tile);

}  // namespace battle
