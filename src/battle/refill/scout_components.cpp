/*
 * Puts scouts on the board, walks them forward and takes them off at the exits.
 * ScoutSpawnComponent fills empty spawner tiles in Run, and ScoutComponent does the steps, portal
 * jumps and collection in EndRun. The two are tied together by ScoutCollectedEvent, which shuts
 * the spawner until the next PlayerSwipedEvent; that same swipe allows the scouts one step.
 * Collection outlives the EndRun that starts it, so the list of collected tiles and the _torn flag
 * carry its state between runs.
 */
#include "battle/refill/scout_components.h"

#include <algorithm>

#include "battle/refill/check_fall_utils.h"
#include "battle/setup/item_generator.h"
#include "battle_view/skeletal_unit_view.h"
#include "battle_view/view_interfaces.h"
#include "core/pause.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

namespace {

using level::ElementType;
using level::GridCell;
using level::Tile;
using level::TileResolverUtil;

bool HoldsScout(const Tile& tile) {
  return tile.CurrentItem && tile.CurrentItem->ElementType() == ElementType::Scout;
}

// Returns the first zone of the wanted class, or null. The tile keeps ownership, so the pointer is
// good only while the zone stays in its list.
template <class T>
T* ZoneOf(const Tile& tile) {
  for (const auto& zone : tile.TileZones) {
    if (auto* found = dynamic_cast<T*>(zone.get())) return found;
  }
  return nullptr;
}

bool HasExitScoutZone(const Tile& tile) {
  return std::any_of(tile.TileZones.begin(), tile.TileZones.end(), [](const auto& zone) {
    return zone->ZoneType() == level::TileZoneType::ExitScout;
  });
}

glm::vec3 PointOf(GridCell cell) {
  return glm::vec3(static_cast<float>(cell.X), static_cast<float>(cell.Y), 0.0f);
}

}  // namespace

// The spawner.

ScoutSpawnComponent::ScoutSpawnComponent(level::ILevelModel& generalMapModel)
    : SpawnComponent(generalMapModel) {
  // Scouts placed with the level count as spawned. With two on the board at the start and a
  // TotalGameCount of 5, three more may follow.
  _generalMapModel.ScoutLevelData().SpawnedCount = GetCountOnBoard();
  UpdateNeedSpawn();
  _eventAggregator.Add(*this, &ScoutSpawnComponent::ScoutCollectedEventHandler);
  _eventAggregator.Add(*this, &ScoutSpawnComponent::PlayerSwipeEventHandler);
}

void ScoutSpawnComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &ScoutSpawnComponent::ScoutCollectedEventHandler);
  _eventAggregator.Remove(*this, &ScoutSpawnComponent::PlayerSwipeEventHandler);
  SpawnComponent::UnSubscribe();
}

bool ScoutSpawnComponent::IsUsingOnTile(Tile&) {
  return _generalMapModel.ScoutLevelData().TotalCount > 0;
}

// Counts over the general map, not just the current stage, so scouts elsewhere on the map also use
// up the board limit.
int ScoutSpawnComponent::GetCountOnBoard() const {
  int count = 0;
  for (int row = 0; row < _generalMapModel.GHeight(); ++row) {
    for (int column = 0; column < _generalMapModel.GWidth(); ++column) {
      const Tile* tile = _generalMapModel.GetGeneralTile(row, column);
      if (tile && HoldsScout(*tile)) ++count;
    }
  }
  return count;
}

void ScoutSpawnComponent::UpdateNeedSpawn() {
  _isNeedSpawn = GetCountOnBoard() < _generalMapModel.ScoutLevelData().MaximumOnBoard;
}

void ScoutSpawnComponent::ScoutCollectedEventHandler(level::ScoutCollectedEvent&) {
  // While this is set, Run places nothing, even if _isNeedSpawn is true.
  _isNextStep = true;
  // The collected scout still stands on its tile here.
  UpdateNeedSpawn();
}

void ScoutSpawnComponent::PlayerSwipeEventHandler(PlayerSwipedEvent&) {
  _isNextStep = false;
  // By now a collected scout has left the board; counted at its collection it would hold the
  // spawner shut for good when only one scout may be on the board.
  UpdateNeedSpawn();
}

// Walks from the tile along each tile's own gravity, so the path may bend, until the map ends. One
// unit that still has somewhere to fall makes the column unsettled. An empty, unblocked first tile
// also does, because something may yet drop into it.
bool ScoutSpawnComponent::IsLastInRow(Tile* tile) {
  if (!tile) return true;
  if (tile->Empty() && !TileResolverUtil::HasBlock(*tile)) return false;
  for (Tile* current = tile; current;) {
    if (!current->Empty() && CheckFallUtils::TryGetTileToFall(_generalMapModel, *current)) {
      return false;
    }
    current = _generalMapModel.TryGetGeneralTile(
        level::Offset(current->IndexInMatrix, current->GravityDirection));
  }
  return true;
}

// A portal entrance with no exit on the map does not hold the spawner back.
bool ScoutSpawnComponent::IsPortalCondition(Tile& tile) {
  auto* enter = ZoneOf<level::PortalEnterZone>(tile);
  if (!enter) return false;
  Tile* exit = TileResolverUtil::TryFindExitPortalTile(_generalMapModel, *enter);
  return exit && !IsLastInRow(exit);
}

engine::Task<> ScoutSpawnComponent::Run() {
  if (!IsComponentNeeded()) return engine::CompletedTask();
  level::AdditionalElementsSpawnData& data = _generalMapModel.ScoutLevelData();
  level::IStageMap& stage = _generalMapModel;
  if (_isNeedSpawn && !_isNextStep && data.SpawnedCount < data.TotalGameCount) {
    for (Tile* tile : _spawnersList) {
      // Spawners at or beyond the top row of the current stage are passed over.
      if (stage.IndexInStageMatrix(*tile).Y >= stage.Height()) continue;
      level::SpawnZone& zone = ZoneFor(*tile);
      // The need is tested again for every spawner, because a drop earlier in this loop may have
      // filled the board limit.
      if (!_isNeedSpawn || !tile->Empty() || TileResolverUtil::HasBlock(*tile)) continue;
      if (!_generalMapModel.HasTileInActive(tile->IndexInMatrix)) continue;
      const bool spawnsScouts =
          std::any_of(zone.RandomData.begin(), zone.RandomData.end(),
                      [](const auto& entry) { return entry.UnitType == ElementType::Scout; });
      if (!spawnsScouts) continue;
      if (!GapLeadsToFreeCell(*tile)) continue;
      if (IsPortalCondition(*tile)) continue;
      // Null when the spawner sits on the map's edge, which IsLastInRow takes as settled.
      Tile* next = _generalMapModel.TryGetGeneralTile(
          level::Offset(tile->IndexInMatrix, tile->GravityDirection));
      if (!IsLastInRow(next)) continue;

      auto scout = ItemGenerator::GetUnitData<level::Scout>(level::ColorType::None);
      tile->CurrentItem = scout;
      StorePlan(*tile, *scout, zone.RandomData);
      SetResult(GameState::Fall);
      ++data.SpawnedCount;
      // The recount reads the board, so it has to come after the scout is put on its tile. With a
      // limit of 1, this drop turns the flag off and the remaining spawners are skipped.
      UpdateNeedSpawn();
    }
  }
  ++_queueSpawnIndex;
  return engine::CompletedTask();
}

// Steps and collection.

ScoutComponent::ScoutComponent(level::ILevelModel& stageMap) : _stageMap(stageMap) {
  _eventAggregator.Add(*this, &ScoutComponent::OnPlayerSwiped);
}

void ScoutComponent::UnSubscribe() {
  // Coroutines waiting in a delay look at this flag when they resume, and leave the board alone
  // once it is set.
  _torn = true;
  _eventAggregator.Remove(*this, &ScoutComponent::OnPlayerSwiped);
}

bool ScoutComponent::IsUsingOnTile(Tile& tile) { return !HoldsScout(tile); }

void ScoutComponent::OnPlayerSwiped(PlayerSwipedEvent&) { _playerMadeMove = true; }

engine::Task<> ScoutComponent::EndRun() {
  if (!IsComponentNeeded()) co_return;
  // Rows run from the top down because a scout steps to the next higher row. One that moves from
  // row 3 to row 4 is already behind the walk, which goes on with row 2, so it does not step
  // twice.
  for (int row = _stageMap.Height() - 1; row >= 0; --row) {
    for (int column = _stageMap.Width() - 1; column >= 0; --column) {
      Tile* tile = _stageMap.TryGetTile(row, column);
      if (!tile) continue;
      // Exit tiles are noted once and kept for later runs. This comes before the scout test so
      // that empty exits are noted too.
      if (HasExitScoutZone(*tile) && std::find(_scoutExitZones.begin(), _scoutExitZones.end(),
                                               tile) == _scoutExitZones.end()) {
        _scoutExitZones.push_back(tile);
      }
      if (!HoldsScout(*tile)) continue;
      Tile* swapTile = nullptr;
      if (CheckScoutSwap(*tile, swapTile)) {
        // Steps are played one after another: two scouts that can move take 400 ms together.
        co_await DoScoutSwap(tile, swapTile);
        if (_torn) co_return;
      } else if (_playerMadeMove && ZoneOf<level::PortalEnterZone>(*tile)) {
        PortalMove(*tile);
      }
    }
  }
  // Exits are checked after all the moves, so a scout that has just stepped onto one is collected
  // in this same run.
  for (Tile* exit : std::vector<Tile*>(_scoutExitZones)) ExecuteCollectableItem(*exit);
  if (!_collectedScoutTiles.empty()) SetResult(GameState::Fall);
  // DestroyView sets this flag after it has emptied a tile and also removes that tile from the
  // list. The list alone could therefore be empty by now, and the hole would get no further Fall.
  if (_isScoutCollected) {
    _isScoutCollected = false;
    SetResult(GameState::Fall);
  }
  // Further Fall states before the next swipe can still collect scouts but no longer move them.
  _playerMadeMove = false;
}

bool ScoutComponent::CheckScoutSwap(Tile& scoutTile, Tile*& swapTile) {
  constexpr GridCell kForward{0, 1};
  const GridCell at = _stageMap.IndexInStageMatrix(scoutTile);
  Tile* candidate = _stageMap.TryGetTile(level::Offset(at, kForward));
  // Written before any test, so the caller gets the tile ahead even when the answer is false. Past
  // a gap it becomes the gap's floor, or null when there is none.
  swapTile = candidate;
  if (!_playerMadeMove || !candidate) return false;
  const bool barred =
      TileResolverUtil::HasBarricadeInDirection(scoutTile, kForward, _stageMap.Barricades());
  if (candidate->GetTileType() == level::TileType::Gap) candidate = CheckGapFloor(candidate);
  swapTile = candidate;
  if (barred || TileResolverUtil::HasBlock(scoutTile) || !candidate) return false;
  if (candidate->GetTileType() != level::TileType::Tile || TileResolverUtil::HasBlock(*candidate)) {
    return false;
  }
  // An empty target is fine: the exchange then simply moves the scout and leaves its old tile
  // empty.
  return candidate->Empty() || candidate->CurrentItem->IsSwipeable();
}

// Follows the gravity of each gap in turn. A run that leaves the stage or meets a barricade on the
// next tile yields null, and CheckScoutSwap then refuses the step. A tile that is no gap comes
// back unchanged.
Tile* ScoutComponent::CheckGapFloor(Tile* tile) {
  if (!tile || tile->GetTileType() != level::TileType::Gap) return tile;
  Tile* current = tile;
  while (true) {
    const GridCell at = _stageMap.IndexInStageMatrix(*current);
    Tile* next = _stageMap.TryGetTile(level::Offset(at, current->GravityDirection));
    if (!next) return nullptr;
    if (TileResolverUtil::HasBarricadeInDirection(*next, next->GravityDirection,
                                                  _stageMap.Barricades())) {
      return nullptr;
    }
    if (next->GetTileType() != level::TileType::Gap) return next;
    current = next;
  }
}

engine::Task<> ScoutComponent::DoScoutSwap(Tile* scoutTile, Tile* swapTile) {
  // Views are looked up through the unit on each tile, so both moves start before the units change
  // places. The map indices are set after the exchange for the same reason: each tile must already
  // hold its new unit.
  MoveTile(*scoutTile, PointOf(swapTile->IndexInMatrix), false);
  MoveTile(*swapTile, PointOf(scoutTile->IndexInMatrix), false);
  std::swap(scoutTile->CurrentItem, swapTile->CurrentItem);
  UpdateTileMapIndex(*scoutTile);
  UpdateTileMapIndex(*swapTile);
  co_await core::Pause::Delay(*this, kStepWaitMilliseconds);
}

void ScoutComponent::MoveTile(Tile& tile, glm::vec3 position, bool force) {
  if (tile.Empty()) return;
  level::IView* found = _stageMap.GetView(tile.CurrentItem->ElementID());
  // A cast from null gives null, so a unit without a view ends here as well as one whose view
  // cannot be swapped.
  if (!dynamic_cast<battle_view::ISwapable*>(found)) return;
  auto* moveable = dynamic_cast<battle_view::IMoveable*>(found);
  auto* view = dynamic_cast<battle_view::IView*>(found);
  if (!moveable) return;
  if (force) {
    moveable->StopMove();
    if (view) view->SetPosition(position);
  } else {
    moveable->StartMoveTo(position, IterationTime, {});
  }
}

void ScoutComponent::UpdateTileMapIndex(Tile& tile) {
  if (tile.Empty()) return;
  if (auto* view =
          dynamic_cast<battle_view::IView*>(_stageMap.GetView(tile.CurrentItem->ElementID()))) {
    view->SetMapIndex(tile.IndexInMatrix);
  }
}

// Carries the scout to the exit zone that shares the entrance's Id. The moves are forced, so the
// views jump to their new places instead of sliding across the board. A blocked entrance, a
// blocked exit or a unit there that cannot be swiped prevents it.
void ScoutComponent::PortalMove(Tile& scoutTile) {
  auto* enter = ZoneOf<level::PortalEnterZone>(scoutTile);
  if (!enter) return;
  for (int row = _stageMap.Height() - 1; row >= 0; --row) {
    for (int column = _stageMap.Width() - 1; column >= 0; --column) {
      Tile* exit = _stageMap.TryGetTile(row, column);
      if (!exit) continue;
      auto* exitZone = TileResolverUtil::GetPortalZoneById<level::PortalExitZone>(*exit, enter->Id);
      if (!exitZone || TileResolverUtil::HasBlock(scoutTile)) continue;
      if (exit->GetTileType() != level::TileType::Tile || TileResolverUtil::HasBlock(*exit)) {
        continue;
      }
      if (!exit->Empty() && !exit->CurrentItem->IsSwipeable()) continue;
      MoveTile(scoutTile, PointOf(exit->IndexInMatrix), true);
      MoveTile(*exit, PointOf(scoutTile.IndexInMatrix), true);
      std::swap(scoutTile.CurrentItem, exit->CurrentItem);
      UpdateTileMapIndex(scoutTile);
      UpdateTileMapIndex(*exit);
    }
  }
}

void ScoutComponent::ExecuteCollectableItem(Tile& tile) {
  if (!HoldsScout(tile)) return;
  // The scout stays on its tile during the two-second wait, while further runs pass over the same
  // exit. Without this test each of them would send the event and start the removal again.
  if (std::find(_collectedScoutTiles.begin(), _collectedScoutTiles.end(), &tile) !=
      _collectedScoutTiles.end()) {
    return;
  }
  level::IView* view = _stageMap.GetView(tile.CurrentItem->ElementID());
  SetResult(GameState::Fall);
  _eventAggregator.SendEvent(level::ScoutCollectedEvent{});
  if (auto* scoutView = dynamic_cast<battle_view::ScoutView*>(view)) scoutView->CollectScout();
  // The tile is listed before the removal starts, because DestroyView takes it off the list at its
  // end. The task is not awaited, so EndRun does not wait out the two seconds.
  _collectedScoutTiles.push_back(&tile);
  DestroyView(view, &tile);
}

engine::Task<> ScoutComponent::DestroyView(level::IView* view, Tile* tile) {
  co_await core::Pause::Delay(*this, kCollectMilliseconds);
  // A battle torn down meanwhile keeps its board as it was.
  if (_torn) co_return;
  // Tells a later EndRun to ask for one more Fall, so that the emptied tile can be refilled.
  _isScoutCollected = true;
  tile->CurrentItem = nullptr;
  ItemGenerator::DestroyItemView(view);
  std::erase(_collectedScoutTiles, tile);
}

}  // namespace battle
