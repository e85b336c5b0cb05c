/*
 * Chooses a place for a new barricade, adds it to the level and collects barricade views for the
 * tutorial. SpawnRandomBarricade draws an orientation and a side, then tries tiles in random order
 * until IsFreeTile accepts one. The barricade it returns is not in the level's list yet;
 * InitMountain puts it there. Until that second step IsFreeTile cannot see it, so InitMountain
 * must run before the next barricade is drawn, or both could get the same edge.
 */
#include "battle/rules/barricade_utils.h"

#include <stdexcept>

#include "battle/rules/target_util.h"
#include "battle/setup/item_generator.h"
#include "battle_view/view_pool.h"
#include "level/constants/game_constants.h"
#include "level/random/battle_random.h"
#include "level/tiles/tile_resolver.h"
#include "level/tiles/tile_zone.h"

namespace battle {

using level::GridCell;

namespace {

// Both draws are whole numbers from 1 to 99.
constexpr int kDrawMin = 1;
constexpr int kDrawEnd = 100;
// Draws of 51 to 99 give a vertical barricade, 49 of the 99 values; the other 50 give a horizontal
// one.
constexpr int kVerticalAbove = 50;
// Draws of 1 to 50 shift by -1, and 51 to 99 by +1.
constexpr int kNegativeShiftBelow = 51;
constexpr const char* kTutorialLayer = "Tutorial";
constexpr int kTutorialOrder = 1;

// A barricade from (2, 3) to (3, 3) is shown at (2.5, 3), on the edge between its two tiles.
glm::vec3 Midpoint(const level::Mountain& barricade) {
  return {static_cast<float>(barricade.FromPosition.X + barricade.ToPosition.X) * 0.5f,
          static_cast<float>(barricade.FromPosition.Y + barricade.ToPosition.Y) * 0.5f, 0.0f};
}

// The cast is unchecked and relies on the zone type matching the class. A tile without such a zone
// gives null.
const level::CanyonZone* CanyonOf(const level::Tile& tile) {
  for (const auto& zone : tile.TileZones) {
    if (zone->ZoneType() == level::TileZoneType::CanyonZone) {
      return static_cast<const level::CanyonZone*>(zone.get());
    }
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<level::Barricade> BarricadeUtils::SpawnRandomBarricade(int tier,
                                                                       level::IStageMap& stage,
                                                                       const level::Tile* spawner) {
  level::DeterministicRandom& random = level::GameplayCriticalRandom();
  // Orientation and side are drawn once, before any tile is looked at, and hold for every
  // candidate. Moving or skipping a draw would shift all later results of the seeded generator.
  const int orientationDraw = random.Range(kDrawMin, kDrawEnd);
  const bool isVertical = orientationDraw > kVerticalAbove;
  const int sideDraw = random.Range(kDrawMin, kDrawEnd);
  const int shift = sideDraw < kNegativeShiftBelow ? -1 : 1;

  std::vector<level::Tile*> candidates;
  for (int row = 0; row < stage.Height(); ++row) {
    for (int column = 0; column < stage.Width(); ++column) {
      // Missing tiles go on the list too and cost a draw when picked. Leaving them out would
      // change the range of the draws below and with it the replayed sequence.
      candidates.push_back(stage.GetTile(row, column));
    }
  }
  while (!candidates.empty()) {
    const int pick = random.Range(0, static_cast<int>(candidates.size()));
    level::Tile* candidate = candidates[static_cast<size_t>(pick)];
    // Removing the pick keeps a tile from being tried twice and ends the loop after at most Width
    // x Height turns.
    candidates.erase(candidates.begin() + pick);
    if (candidate == nullptr) continue;
    const GridCell from = candidate->IndexInMatrix;
    // The same shift is passed for column and row, and the orientation decides which of them is
    // used.
    const GridCell to = GetBarricadeSpawnPosition(isVertical, shift, shift, *candidate, stage);
    if (!IsFreeTile(candidate, from, to, stage, spawner)) continue;

    auto barricade = std::static_pointer_cast<level::Barricade>(
        ItemGenerator::GenerateBarricade(level::BarricadeType::Barricade, isVertical));
    barricade->FromPosition = from;
    barricade->ToPosition = to;
    barricade->SetTier(tier);
    return barricade;
  }
  return nullptr;
}

GridCell BarricadeUtils::GetBarricadeSpawnPosition(bool isVertical, int columnShift, int rowShift,
                                                   const level::Tile& tile,
                                                   const level::IStageMap& stage) {
  const GridCell position = stage.IndexInStageMatrix(tile);
  int column = position.X;
  int row = position.Y;
  if (isVertical) {
    const int shifted = position.X + columnShift;
    // In a stage 6 wide, column 5 shifted by 1 gives 6, which is outside, so column 4 is taken.
    // Column 0 shifted by -1 gives -1, which passes this line and is set to 1 by the next. This
    // needs a stage at least two cells wide; rows work the same way.
    column = shifted < stage.Width() ? shifted : stage.Width() - 2;
    if (shifted < 0) column = 1;
  } else {
    const int shifted = position.Y + rowShift;
    row = shifted < stage.Height() ? shifted : stage.Height() - 2;
    if (shifted < 0) row = 1;
  }
  return stage.GetTile(row, column)->IndexInMatrix;
}

// The unit and canyon tests look at the tile on the from side. The other position matters just for
// finding a barricade that already stands there.
bool BarricadeUtils::IsFreeTile(const level::Tile* tile, GridCell from, GridCell to,
                                level::IBarricadeController& barricades,
                                const level::Tile* spawner) {
  if (tile == nullptr || !tile->CurrentItem) return false;
  if (tile->CurrentItem->ElementType() != level::ElementType::Standard) return false;
  for (const auto& barricade : barricades.Barricades()) {
    // An edge has no direction: a barricade from (3, 3) to (2, 3) also takes the place of one from
    // (2, 3) to (3, 3).
    const bool same = barricade->FromPosition == from && barricade->ToPosition == to;
    const bool reversed = barricade->FromPosition == to && barricade->ToPosition == from;
    if (same || reversed) return false;
  }
  if (spawner == nullptr) return true;
  return TargetUtil::IsCanyonMatch(CanyonOf(*spawner), CanyonOf(*tile));
}

void BarricadeUtils::InitMountain(level::IStageMap& stage,
                                  const std::shared_ptr<level::Mountain>& barricade) {
  barricade->Initialize();
  // The barricade joins the list before any view work, so it counts in the level even when there
  // is no pool or no view.
  stage.Barricades().push_back(barricade);
  battle_view::ViewPool* pool = battle_view::ViewPool::Current();
  if (pool == nullptr) return;
  battle_view::BaseView* view = pool->GetOrCreateItemView(
      battle_view::TemplatePath(barricade->PrefabPrefix(), barricade->PrefabID()), true);
  if (view == nullptr) return;
  // Registered under the barricade's ID, which is how GetBarricadesViewFromTile finds the view
  // later.
  stage.SetBarricadeView(barricade->BarricadeID(), view);
  view->SetPosition(Midpoint(*barricade));
  view->Initialize(barricade->GetDataForView());
}

std::vector<battle_view::BaseView*> BarricadeUtils::GetBarricadesViewFromTile(
    const level::Tile& tile, level::IStageMap& stage) {
  std::vector<battle_view::BaseView*> views;
  for (const auto& barricade :
       level::TileResolverUtil::GetBarricadesInTile(tile, stage.Barricades())) {
    battle_view::BaseView* view = nullptr;
    try {
      view = dynamic_cast<battle_view::BaseView*>(stage.GetBarricadeView(barricade->BarricadeID()));
    } catch (const std::out_of_range&) {
      // Never shown: nothing to lift.
    }
    // Covers both a missing registration and a view of another class, so the result holds no null
    // entries.
    if (view == nullptr) continue;
    view->SetPosition(Midpoint(*barricade));
    view->SetLayerAndOrder(kTutorialLayer, kTutorialOrder);
    views.push_back(view);
  }
  return views;
}

}  // namespace battle
