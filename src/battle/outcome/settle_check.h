#pragma once

namespace level {
class LevelModel;
class Tile;
}  // namespace level

namespace battle {

/// Whether the item on `tile` can still move on within the current stage, by the refill's own
/// rule: straight on, through a run of gaps or by a diagonal slide. Asking has the rule's side
/// effects (the slide side alternates, a gap passage is marked). A destination outside the stage
/// (beyond its last row, say) never counts, since the refill would not move the item there and
/// the win would wait on it for ever.
bool CanItemStillFall(level::LevelModel& levelModel, level::Tile& tile);

}  // namespace battle
