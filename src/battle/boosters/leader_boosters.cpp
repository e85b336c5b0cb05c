/*
 * Implements three leader boosters in two ways. The cross and the gang highlight units and, when
 * the start event arrives, queue one figure per selected tile in the stage's MatchForms and
 * announce the use. The arrows queue no figures: SelectZone marks a tile per column,
 * BoosterStartUsed stores the tiles in _targets, and Effect shoots an arrow up each column and
 * lets BoosterRules::Strike apply the damage when it lands.
 */
#include "battle/boosters/leader_boosters.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "battle/boosters/booster_events.h"
#include "battle/boosters/booster_rules.h"
#include "battle/rules/target_util.h"
#include "battle_view/bullet.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "core/audio/audio_manager.h"
#include "core/pause.h"
#include "level/constants/game_constants.h"
#include "level/tiles/barricade.h"
#include "level/tiles/tile_resolver.h"
#include "level/tiles/tile_zone.h"

namespace battle {

using level::GridCell;
using level::Tile;

namespace {

// Rows grow upward, so the neighbour below has the smaller Y.
constexpr GridCell kDown{0, -1};
/// Arrows start this many rows below the stage's centre row; those that find nothing fly on to
/// this many rows above it.
constexpr int kArrowStartRows = 6;
constexpr int kArrowMissRows = 8;
constexpr float kBarricadeOffset = 0.5f;
constexpr float kMissEffectDrop = 0.5f;

GridCell Plus(GridCell a, GridCell b) { return {a.X + b.X, a.Y + b.Y}; }

// One cell is one world unit: column 3, row 5 becomes the point (3, 5, 0).
glm::vec3 LeaderBoostersCellPoint(int column, int row) {
  return glm::vec3(static_cast<float>(column), static_cast<float>(row), 0);
}

}  // namespace

// The cross.

bool LeaderCrossBoosterComponent::IsAvailableIndex(GridCell stageIndex) {
  return BoosterRules::IsFreeUnitAt(_stageMap, stageIndex);
}

void LeaderCrossBoosterComponent::SelectZone(GridCell stageIndex) {
  ClearHighlight();
  if (IsAvailableIndex(stageIndex)) AddCenterHighlightZone(stageIndex);
  // Comparing the two tests for equality drops the centre, where both hold, and cells off the
  // cross, where neither does. With (2, 3) chosen, (2, 5) stays while (2, 3) and (4, 5) are
  // skipped. An unavailable cell does not cut the arm short; the scan goes on behind it.
  for (int row = 0; row < _stageMap.Height(); ++row) {
    for (int column = 0; column < _stageMap.Width(); ++column) {
      // The chosen row and column, without the chosen cell.
      if ((row == stageIndex.Y) == (column == stageIndex.X)) continue;
      if (!IsAvailableIndex({column, row})) continue;
      Tile* tile = _stageMap.TryGetTile(GridCell{column, row});
      _currentSelectedTile = tile;
      AddHighlightZone(*tile, KindZone());
      SelectedTiles().push_back(tile);
    }
  }
}

// Shared by the cross and the gang, which differ in power. Each tile becomes a figure of its own,
// and the unit is tested again because the tile may have changed since it was selected.
void LeaderCrossBoosterComponent::AddFiguresAtOnce(BoosterStartUsingEvent& event, float power) {
  std::vector<level::MatchForm>& forms = _stageMap.TemporaryDataContainer().MatchForms;
  for (Tile* tile : event.SelectedTiles) {
    if (tile && BoosterRules::IsUnit(tile->CurrentItem.get())) {
      forms.push_back(BoosterRules::Figure(*tile, power));
    }
  }
  // Sent once per use, after the figures are queued, even if no selected tile still held a unit.
  // The virtual BoosterType tells listeners which kind acted.
  BoosterUsedEvent used;
  used.BoosterUsed = BoosterType();
  used.IsLocalEvent = event.IsLocalEvent;
  _eventAggregator.SendEvent(used);
}

void LeaderCrossBoosterComponent::BoosterStartUsed(BoosterStartUsingEvent& event) {
  if (!event.BoosterItem || !isAvailableForUse(*event.BoosterItem)) return;
  // Power 1 leaves each unit's own damage unchanged.
  AddFiguresAtOnce(event, 1);
}

// The gang.

bool LeaderGangBoosterComponent::CanApplyBooster(GridCell stageIndex) {
  // One usable cell in the zone is enough, so the gang can be placed on a cell that holds no free
  // unit itself.
  return std::any_of(kZone.begin(), kZone.end(), [&](GridCell offset) {
    const GridCell cell = Plus(stageIndex, offset);
    return _stageMap.TryGetTile(cell) && IsAvailableIndex(cell);
  });
}

void LeaderGangBoosterComponent::SetInitialHighlight() {
  SetAvailableInitialHighLight(_stageMap.GetCenterTile());
}

void LeaderGangBoosterComponent::SelectZone(GridCell stageIndex) {
  ClearHighlight();
  if (IsAvailableIndex(stageIndex)) AddCenterHighlightZone(stageIndex);
  // The chosen cell has been handled above with the centre highlight, so the loop starts after the
  // first offset.
  for (size_t i = 1; i < kZone.size(); ++i) {
    const GridCell cell = Plus(stageIndex, kZone[i]);
    Tile* tile = _stageMap.TryGetTile(cell);
    _currentSelectedTile = tile;
    if (!tile || !IsAvailableIndex(cell)) continue;
    AddHighlightZone(*tile, KindZone());
    SelectedTiles().push_back(tile);
  }
}

void LeaderGangBoosterComponent::BoosterStartUsed(BoosterStartUsingEvent& event) {
  if (!event.BoosterItem || !isAvailableForUse(*event.BoosterItem)) return;
  // Unlike the cross, each figure is scaled by the booster's power.
  AddFiguresAtOnce(event, BoosterRules::GetBoosterPower(level::BoosterType::LeaderGang));
}

// The arrows.

std::shared_ptr<level::Mountain> ArrowsRainBoosterComponent::LowerBarricade(const Tile& tile) {
  return level::TileResolverUtil::GetBarricadeInDirection(tile, kDown, _stageMap.Barricades());
}

bool ArrowsRainBoosterComponent::IsAvailableIndex(GridCell stageIndex) {
  Tile* tile = _stageMap.TryGetTile(stageIndex);
  if (!tile) return false;
  // Either kind of target will do: a barricade on the tile's lower side, or something on the tile
  // that ranged attacks can hit.
  return LowerBarricade(*tile) != nullptr || BoosterRules::RangedTargetOf(tile).has_value();
}

// The cell is ignored, since the arrows cover the whole stage; the first column with a target that
// can be hit settles it. FindTargets gets false for showMiss because a mere check must not play
// effects.
bool ArrowsRainBoosterComponent::CanApplyBooster(GridCell) {
  for (int column = 0; column < _stageMap.Width(); ++column) {
    const std::vector<level::TargetsData> list =
        TargetUtil::GetListOfTargets(_stageMap, {column, 0}, level::ColorType::Color3, false);
    for (const level::TargetsData& entry : list) {
      if (entry.TargetTile && FindTargets(*entry.TargetTile, list, false)) return true;
    }
  }
  return false;
}

std::string ArrowsRainBoosterComponent::GetCantApplyReason(GridCell stageIndex) {
  return CanApplyBooster(stageIndex) ? std::string() : CantApplyNoEnemiesReason;
}

// Takes the lowest available tile in each column, whatever cell was chosen: with targets in rows 2
// and 5, row 2 is marked and the break leaves row 5 alone. Tiles kept from an earlier start are
// dropped first.
void ArrowsRainBoosterComponent::SelectZone(GridCell) {
  _targets.clear();
  ClearHighlight();
  for (int column = 0; column < _stageMap.Width(); ++column) {
    for (int row = 0; row < _stageMap.Height(); ++row) {
      if (!IsAvailableIndex({column, row})) continue;
      Tile* tile = _stageMap.TryGetTile(GridCell{column, row});
      _currentSelectedTile = tile;
      AddHighlightZone(*tile, KindZone());
      SelectedTiles().push_back(tile);
      break;
    }
  }
}

float ArrowsRainBoosterComponent::GetBarricadeOffset(const Tile& tile) {
  return LowerBarricade(tile) ? kBarricadeOffset : 0;
}

void ArrowsRainBoosterComponent::BoosterStartUsed(BoosterStartUsingEvent& event) {
  // Every start replaces the targets; only this kind's own start goes on to use them.
  _targets.clear();
  for (Tile* tile : event.SelectedTiles) {
    // Null tiles are left out here because Effect reads the grid index of each stored tile without
    // a test.
    if (tile) _targets.push_back(tile);
  }
  BoosterComponent::BoosterStartUsed(event);
}

// Decides what an arrow at this tile hits. A barricade below takes precedence, and one without a
// target ends the search with nothing rather than passing the hit on to the tile's item. Otherwise
// the tile's ranged target must also appear in the list.
std::optional<level::TargetsData> ArrowsRainBoosterComponent::FindTargets(
    Tile& tile, const std::vector<level::TargetsData>& list, bool showMiss) {
  const std::optional<level::TargetsData> record = BoosterRules::RangedTargetOf(&tile);
  if (const auto barricade = LowerBarricade(tile)) {
    if (auto target = barricade->GetTarget()) {
      return level::TargetsData{.Target = target,
                                .TargetTile = &tile,
                                .Distance = 0,
                                .DamageTypePriority = level::DamageTypePriority::Barricade};
    }
    if (showMiss) {
      // The effect is lowered by half a cell, toward the side where the barricade stands.
      battle_view::ShowActionEffect(
          level::GameFieldConstants::VFX_Death,
          BoosterRules::ViewPosition(tile) - glm::vec3(0, kMissEffectDrop, 0));
    }
    return std::nullopt;
  }
  if (!record) return std::nullopt;
  for (const level::TargetsData& entry : list) {
    // Matching is by target identity, and the caller gets the list's entry, not the record made
    // for this tile.
    if (entry.Target == record->Target) return entry;
  }
  return std::nullopt;
}

// Shoots all columns at the same moment and ends when the longest flight is over. Columns without
// a target still get an arrow, which flies on past the centre.
engine::Task<> ArrowsRainBoosterComponent::Effect() {
  const std::vector<level::TargetsData> list =
      TargetUtil::GetListOfTargets(_stageMap, {0, 0}, level::ColorType::Color3, true);
  Tile* centre = _stageMap.GetCenterTile();
  if (!centre) co_return;
  const int centreRow = centre->IndexInMatrix.Y;
  // Columns are stage columns, carried into the whole grid that targets and arrows live in: on a
  // stage that does not start at the grid's first column, one arrow per stage column would
  // otherwise fly past the stage and miss the targets standing in it.
  const int firstColumn = centre->IndexInMatrix.X - StageIndexOf(*centre).X;
  float longest = 0;
  for (int c = 0; c < _stageMap.Width(); ++c) {
    // If the centre tile has grid column 12 and stage column 3, the stage begins at grid column 9,
    // and c = 2 stands for grid column 11.
    const int column = firstColumn + c;
    const auto found = std::find_if(_targets.begin(), _targets.end(),
                                    [column](Tile* t) { return t->IndexInMatrix.X == column; });
    Tile* tile = found == _targets.end() ? nullptr : *found;
    const glm::vec3 start = LeaderBoostersCellPoint(column, centreRow - kArrowStartRows);
    const glm::vec3 end =
        tile ? LeaderBoostersCellPoint(tile->IndexInMatrix.X, tile->IndexInMatrix.Y)
             : LeaderBoostersCellPoint(column, centreRow + kArrowMissRows);
    // Start and end share a column, so the distance is the difference in rows. With the centre in
    // row 10 the arrow starts in row 4: a target in row 9 is 5 cells away, a miss flies 14 cells
    // to row 18. FlyTime is the time per cell.
    const float time = glm::distance(start, end) * FlyTime;
    longest = std::max(longest, time);
    // The target is settled at launch, and the damage waits as long as the arrow flies. The task
    // is not awaited, so the flights overlap instead of following one another.
    if (tile)
      ApplyDamageDelayed(tile, FindTargets(*tile, list, true), static_cast<int>(time * 1000));
    // Only the drawn arrow depends on the pool; damage and sound go ahead without it.
    if (battle_view::ViewPool* pool = battle_view::ViewPool::Current()) {
      if (auto* arrow = pool->GetOrCreate<battle_view::Bullet>(
              battle_view::TemplatePath(level::GameFieldConstants::ActionPrefix,
                                        level::GameFieldConstants::ArrowBullet),
              true)) {
        arrow->SetPosition(start);
        arrow->Throw(end, time);
      }
    }
    core::AudioManager::PlayAudio("ranged_attack_unit2_2", core::AudioPlayMode::Overlay, 1);
  }
  co_await core::Pause::Delay(*this, static_cast<int>(longest * 1000));
}

// The record is taken by value because the coroutine outlives the loop iteration that started it.
// An empty record means that the arrow hits nothing.
engine::Task<> ArrowsRainBoosterComponent::ApplyDamageDelayed(
    Tile* tile, std::optional<level::TargetsData> record, int delay) {
  co_await core::Pause::Delay(*this, delay);
  if (!record) co_return;
  const int damage =
      static_cast<int>(BoosterRules::GetBoosterPower(level::BoosterType::ArrowsRain));
  battle_view::ShowActionEffect(level::GameFieldConstants::VFX_Arrow,
                                BoosterRules::ViewPosition(*tile));
  // Strike tests the target's health itself, so if two columns name the same target, the later
  // arrow does nothing once the earlier one has killed it. With bigBodies false, a killed enemy is
  // cleared from the tile named in the record.
  BoosterRules::Strike(_stageMap, *tile, *record, damage, false);
}

}  // namespace battle
