/*
 * Finds the hint by trial: StartAnticipate walks the board, and TrySwap exchanges each movable
 * unit with a neighbour in the live model, measures the match at the landing tile, keeps the
 * better result and swaps back. The search runs without suspending, so no other code on the thread
 * sees a half-swapped board. The winner is published as the level's tip, and outside PVP its views
 * are animated. Run repeats the search on each pass until isActive is set; StopAnimations clears
 * that flag, so the next pass searches again.
 */
#include "battle/moves/tips_component.h"

#include <utility>

#include "battle/moves/move_events.h"
#include "battle/rules/match_utils.h"
#include "battle_view/view_interfaces.h"
#include "level/elements/damage_calculator.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

using level::GridCell;
using level::Tile;

TipsComponent::TipsComponent(level::IStageMap& stageMap) : _stageMap(stageMap) {
  _eventAggregator.Add(*this, &TipsComponent::StopAnim);
}

void TipsComponent::UnSubscribe() { _eventAggregator.Remove(*this, &TipsComponent::StopAnim); }

engine::Task<> TipsComponent::Run() {
  if (!isActive) StartAnticipate();
  return BaseComponent::Run();
}

engine::Task<> TipsComponent::EndRun() {
  StopAnimations();
  return BaseComponent::EndRun();
}

void TipsComponent::StartAnticipate() {
  // The empty index is the mark for "nothing found"; Direction and MatchCount may still hold
  // values of an earlier search.
  _mainTipElement.ElementMapIndex.reset();
  std::vector<Tile*> best;
  for (int row = 0; row < _stageMap.Height(); ++row) {
    for (int column = 0; column < _stageMap.Width(); ++column) {
      Tile* tile = _stageMap.TryGetTile(row, column);
      if (tile == nullptr || level::TileResolverUtil::HasBlock(*tile) || tile->Empty()) continue;
      // The match is looked for at the landing tile alone, so a pair of units is tried from both
      // sides. An empty neighbour is tried from the unit's side.
      TrySwap(*tile, row, column + 1, best);
      TrySwap(*tile, row, column - 1, best);
      TrySwap(*tile, row - 1, column, best);
      TrySwap(*tile, row + 1, column, best);
    }
  }
  // Stored before the early return, so a search without a result also replaces the previous tip.
  _stageMap.TemporaryDataContainer().Tip = _mainTipElement;
  if (!_mainTipElement.ElementMapIndex) return;
  if (!level::DamageCalculator::IsPVP()) {
    StartAdditionalTipsAnim(_additionalTipElements);
    StartMainTipAnim(_mainTipElement);
  }
  // Set in PVP too, where nothing is animated; otherwise the whole board would be searched on each
  // pass.
  isActive = true;
}

void TipsComponent::TrySwap(Tile& tile, int row, int column, std::vector<Tile*>& best) {
  if (!_stageMap.HasTile(row, column)) return;
  Tile* landing = _stageMap.TryGetTile(row, column);
  if (landing == nullptr || landing->GetTileType() != level::TileType::Tile ||
      level::TileResolverUtil::HasBlock(*landing)) {
    return;
  }
  if (landing->CurrentItem && !landing->CurrentItem->IsSwipeable()) return;
  if (tile.CurrentItem && !tile.CurrentItem->IsSwipeable()) return;
  if (level::TileResolverUtil::HasBarricadeBeetween(tile, *landing, _stageMap.Barricades())) {
    return;
  }

  // From here to the swap back there must be no early return, or the model would keep the trial
  // position.
  std::swap(tile.CurrentItem, landing->CurrentItem);
  std::vector<Tile*> candidate = MatchUtils::GetMatchesHorizontally(*landing, _stageMap);
  const std::vector<Tile*> columnRun = MatchUtils::GetMatchesVertically(*landing, _stageMap);
  candidate.insert(candidate.end(), columnRun.begin(), columnRun.end());

  if (!candidate.empty()) {
    const size_t n = candidate.size();
    const size_t b = best.size();
    bool wins = n > b;
    if (n == b) {
      // Equal sizes and a non-empty candidate mean that best has a front. Its own trial swap is
      // already undone, so that tile may be empty now.
      const level::MapElement* bestItem = best.front()->CurrentItem.get();
      bool decided = false;
      if (bestItem == nullptr) {
        wins = true;
        decided = true;
      } else if (!level::DamageCalculator::IsPVP()) {
        const int bestTier = bestItem->Tier();
        const int candidateTier = candidate.front()->CurrentItem->Tier();
        // Tier settles a tie outside PVP: 2 loses to 3. Equal tiers fall through to the rows.
        if (bestTier != candidateTier) {
          wins = bestTier < candidateTier;
          decided = true;
        }
      }
      if (!decided) {
        // The higher rows win; on equal sums the earlier candidate stays.
        int candidateRows = 0;
        int bestRows = 0;
        for (const Tile* each : candidate) candidateRows += each->IndexInMatrix.Y;
        for (const Tile* each : best) bestRows += each->IndexInMatrix.Y;
        // Three tiles with Y 4, 4, 4 sum to 12 and beat 2, 3, 4 with 9.
        wins = candidateRows > bestRows;
      }
    }
    if (wins) {
      best = candidate;
      SelectTipTile(*landing, tile, static_cast<int>(n));
      _additionalTipElements.clear();
      // Items are kept instead of tiles, because the swap back below changes what two of the tiles
      // hold.
      for (const Tile* each : candidate) _additionalTipElements.push_back(each->CurrentItem);
    }
  }
  std::swap(tile.CurrentItem, landing->CurrentItem);
}

void TipsComponent::SelectTipTile(const Tile& landing, const Tile& moving, int matchCount) {
  _mainTipElement.ElementMapIndex = landing.IndexInMatrix;
  _mainTipElement.Direction = FindDirection(landing, moving);
  _mainTipElement.MatchCount = matchCount;
}

// Expects neighbours, which differ in one axis: from (2, 3) to (3, 3) gives {1, 0}. The last
// return is the remaining case, a move to a smaller Y.
GridCell TipsComponent::FindDirection(const Tile& landing, const Tile& moving) {
  const GridCell to = landing.IndexInMatrix;
  const GridCell from = moving.IndexInMatrix;
  if (from.X < to.X) return {1, 0};
  if (from.X > to.X) return {-1, 0};
  if (from.Y < to.Y) return {0, 1};
  return {0, -1};
}

void TipsComponent::StartAdditionalTipsAnim(const std::vector<level::MapElementPtr>& elements) {
  for (const level::MapElementPtr& element : elements) {
    if (!element) continue;
    auto* view = _stageMap.GetView<battle_view::IAnticipatable>(element->ElementID());
    if (view == nullptr) continue;
    _anticipatedItems.push_back(view);
    view->EnableAnticipate({0, 0});
  }
}

void TipsComponent::StartMainTipAnim(const level::TipElement& tip) {
  // Every trial swap is undone by now: the landing tile holds the partner to be displaced.
  Tile* landing = _stageMap.TryGetTile(_stageMap.IndexInStageMatrix(*tip.ElementMapIndex));
  // A swap into an empty tile displaces no partner, so just the matched units anticipate.
  if (landing == nullptr || landing->Empty()) return;
  auto* view = _stageMap.GetView<battle_view::IAnticipatable>(landing->CurrentItem->ElementID());
  if (view == nullptr) return;
  _anticipatedItems.push_back(view);
  view->EnableAnticipate(tip.Direction);
}

void TipsComponent::StopAnim(PlayerSwipedEvent&) { StopAnimations(); }

void TipsComponent::StopAnimations() {
  // The list holds plain pointers, so a view has to outlive its entry here. Clearing the list
  // makes a second stop, by swipe and then by turn end, harmless.
  for (battle_view::IAnticipatable* view : _anticipatedItems) view->DisableAnticipate();
  _anticipatedItems.clear();
  isActive = false;
}

}  // namespace battle
