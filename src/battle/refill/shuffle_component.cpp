/*
 * Checks at the start of a turn whether the player has a move, and deals the units out anew if
 * not. StartRun asks ShuffleUtil::HasTurn, gives up through Lose when CanAlign3CatsOnLevel sees no
 * hope, and otherwise awaits Shufle. Shufle rearranges only the units on the tiles at first and
 * moves the views once, after a deal has been accepted. _possibleMatches is shared between the
 * search for moves and the choice of a swap that leaves a match standing.
 */
#include "battle/refill/shuffle_component.h"

#include <map>

#include <spdlog/spdlog.h>

#include "battle/loop/battle_events.h"
#include "battle/outcome/outcome_services.h"
#include "battle_view/view_interfaces.h"
#include "core/pause.h"
#include "level/random/battle_random.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

namespace {

using level::Tile;
using level::TileResolverUtil;

constexpr level::GridCell kShuffleComponentLeft{-1, 0};
constexpr level::GridCell kShuffleComponentRight{1, 0};
constexpr level::GridCell kBelow{0, -1};
constexpr level::GridCell kAbove{0, 1};

}  // namespace

ShuffleComponent::ShuffleComponent(level::ILevelModel& stageMap,
                                   level::LooseByTurnsData& looseProvider)
    : _stageMap(stageMap), _looseProvider(looseProvider) {
  _eventAggregator.Add(*this, &ShuffleComponent::PlayerSwiped);
}

void ShuffleComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &ShuffleComponent::PlayerSwiped);
}

void ShuffleComponent::PlayerSwiped(PlayerSwipedEvent&) { isNeedActiveMatch = true; }

// Accepts null, so neighbours beyond the edge can be passed in directly. Units of other types, and
// units on blocked tiles, keep their places in a shuffle.
bool ShuffleComponent::IsAvailable(const Tile* tile) const {
  if (!tile || tile->Empty() || TileResolverUtil::HasBlock(*tile)) return false;
  const level::MapElement& item = *tile->CurrentItem;
  const level::ElementType type = item.ElementType();
  return item.IsSwipeable() &&
         (type == level::ElementType::Standard || type == level::ElementType::Fireworks);
}

std::vector<Tile*> ShuffleComponent::GetAvailableTiles() {
  std::vector<Tile*> available;
  for (int row = 0; row < _stageMap.Height(); ++row) {
    for (int column = 0; column < _stageMap.Width(); ++column) {
      Tile* tile = _stageMap.TryGetTile(row, column);
      if (IsAvailable(tile)) available.push_back(tile);
    }
  }
  return available;
}

bool ShuffleComponent::CanAlign3CatsOnLevel() {
  const std::vector<Tile*> available = GetAvailableTiles();
  std::map<level::ColorType, int> byColour;
  bool enough = false;
  for (const Tile* tile : available) {
    // Counting stops once a colour reaches its third unit, so the map is not a full tally
    // afterwards.
    enough = enough || ++byColour[tile->CurrentItem->ColorType()] > 2;
  }
  if (!enough) return false;
  // Every line of three has a middle tile, so it is enough to find one available tile with
  // available neighbours on both opposite sides. Colours play no part here. Passing both tests
  // does not prove that a deal will produce a move, which is why Shufle has a bound on its tries.
  for (const Tile* tile : available) {
    const auto near = [&](level::GridCell direction) {
      return IsAvailable(MatchUtils::GetNear(*tile, _stageMap, direction));
    };
    if ((near(kShuffleComponentLeft) && near(kShuffleComponentRight)) ||
        (near(kBelow) && near(kAbove)))
      return true;
  }
  return false;
}

bool ShuffleComponent::isContainMatch() {
  for (int row = 0; row < _stageMap.Height(); ++row) {
    for (int column = 0; column < _stageMap.Width(); ++column) {
      Tile* tile = _stageMap.TryGetTile(row, column);
      if (!tile) continue;
      if (!MatchUtils::GetMatchesHorizontally(*tile, _stageMap).empty() ||
          !MatchUtils::GetMatchesVertically(*tile, _stageMap).empty()) {
        return true;
      }
    }
  }
  return false;
}

// Searches the board as it is now dealt, so _possibleMatches belongs to this deal and not to the
// one before.
bool ShuffleComponent::CanUseCurrentShuffleAttempt() {
  return ShuffleUtil::HasTurn(_stageMap, _possibleMatches);
}

bool ShuffleComponent::ShouldTryToShuffle() { return CanAlign3CatsOnLevel(); }

void ShuffleComponent::Lose() {
  _looseProvider.TurnsCount = 0;
  _looseProvider.IsLoose = true;
  SetResult(GameState::Loose);
}

engine::Task<> ShuffleComponent::StartRun() {
  co_await BaseComponent::StartRun();
  // While a tutorial blocks the field, a board without moves is neither shuffled nor lost.
  if (_stageMap.TemporaryDataContainer().TutorialTemporaryData.IsFieldBlocked) co_return;
  if (ShuffleUtil::HasTurn(_stageMap, _possibleMatches)) co_return;
  if (!ShouldTryToShuffle()) {
    Lose();
    co_return;
  }
  // Sent before the pause, so listeners have half a second before the units start to move.
  _eventAggregator.SendEvent(StartShuffleEvent{});
  ++OutcomeServices::ActionPhaseAnalytics().ReshuffleCount;
  co_await core::Pause::Delay(*this, kNoticeMilliseconds);
  if (!co_await Shufle()) {
    spdlog::warn("No deal of the board made a move after {} tries; the level is lost",
                 kMaxAttempts);
    Lose();
    co_return;
  }
  SetResult(GameState::Match);
}

engine::Task<bool> ShuffleComponent::Shufle() {
  level::DeterministicRandom& random = level::GameplayCriticalRandom();
  bool found = false;
  // A further try goes on from the last deal, not from the board the turn began with.
  for (int attempt = 0; attempt < kMaxAttempts && !found; ++attempt) {
    std::vector<Tile*> list = GetAvailableTiles();
    // Units are exchanged in pairs, and each tile takes part at most once per try. With three
    // tiles and k = 2, the first and third trade units and the second is left alone; with k = 0
    // the first tile keeps its unit.
    while (list.size() > 1) {
      const int k = random.Range(0, static_cast<int>(list.size()));
      Tile* drawn = list[static_cast<size_t>(k)];
      std::swap(list.front()->CurrentItem, drawn->CurrentItem);
      list.erase(list.begin());
      // The drawn tile sat at k; the first one is gone, so it now sits at k - 1 (none for k = 0).
      if (k > 0) list.erase(list.begin() + (k - 1));
    }
    found = CanUseCurrentShuffleAttempt();
  }
  // The units stay as last dealt and no view is moved; StartRun then ends the level.
  if (!found) co_return false;

  if (isNeedActiveMatch) {
    isNeedActiveMatch = false;
    if (!isContainMatch()) {
      // The draw needs at least one entry, which rests on HasTurn having just found a move for
      // this deal. Making that swap here turns the possible match into a standing one. The flag is
      // cleared only after a successful deal, so a failed one does not use it up.
      const int k = random.Range(0, static_cast<int>(_possibleMatches.size()));
      const PossibleMatches& pick = _possibleMatches[static_cast<size_t>(k)];
      std::swap(pick.first->CurrentItem, pick.second->CurrentItem);
    }
  }
  for (int row = 0; row < _stageMap.Height(); ++row) {
    for (int column = 0; column < _stageMap.Width(); ++column) {
      Tile* tile = _stageMap.TryGetTile(row, column);
      if (!tile || tile->Empty() || TileResolverUtil::HasBlock(*tile)) continue;
      auto* view =
          dynamic_cast<battle_view::IView*>(_stageMap.GetView(tile->CurrentItem->ElementID()));
      if (!view) continue;
      if (auto* moveable = dynamic_cast<battle_view::IMoveable*>(view)) {
        moveable->StartMoveTo(glm::vec3(TileResolverUtil::GetPositionForView(*tile), 0), ShufleTime,
                              {});
      }
      // Set for views that cannot move too, since the index must follow the unit's new tile either
      // way.
      view->SetMapIndex(tile->IndexInMatrix);
    }
  }
  // Matches ShufleTime: the views take 0.5 s to arrive, so the Match state that StartRun asks for
  // next begins after they have settled.
  co_await core::Pause::Delay(*this, kSettleMilliseconds);
  co_return true;
}

}  // namespace battle
