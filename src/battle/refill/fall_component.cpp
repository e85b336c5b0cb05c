/*
 * Drops items through the model in repeated sweeps and picks the next state from whether anything
 * moved. Run clears the IsMove flags and lists the scouts' tiles, then calls HasFall until a sweep
 * moves nothing. TryMove does each step, with the destination chosen by CheckFallUtils, and flags
 * the receiving tile, which the grid sweep then passes over until the next run.
 */
#include "battle/refill/fall_component.h"

#include "battle/refill/check_fall_utils.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

FallComponent::FallComponent(level::ILevelModel& generalMapModel)
    : _generalMapModel(generalMapModel) {}

engine::Task<> FallComponent::Run() {
  if (_generalMapModel.TemporaryDataContainer().SkipThief) {
    SetResult(GameState::Win);
    return engine::CompletedTask();
  }
  _heightPriorityTile.clear();
  for (int row = _generalMapModel.GHeight() - 1; row >= 0; --row) {
    for (int column = 0; column < _generalMapModel.GWidth(); ++column) {
      level::Tile* tile = _generalMapModel.GetGeneralTile(row, column);
      if (!tile) continue;
      tile->IsMove = false;
      if (tile->CurrentItem && tile->CurrentItem->ElementType() == level::ElementType::Scout) {
        _heightPriorityTile.push_back(tile);
      }
    }
  }
  _restart = false;
  // One sweep may not be enough: a tile emptied late in it can be open to an item whose own tile
  // was already visited.
  while (HasFall()) {
  }
  SetResult(_restart ? GameState::Fall : GameState::LevelAnalyze);
  return engine::CompletedTask();
}

bool FallComponent::HasFall() {
  bool moved = false;
  for (level::Tile* tile : _heightPriorityTile) {
    if (tile->Empty()) continue;
    TryMove(*tile, moved);
  }
  // The destination side first, so that a whole column shifts in one sweep.
  for (int row = _generalMapModel.GHeight() - 1; row >= 0; --row) {
    for (int column = 0; column < _generalMapModel.GWidth(); ++column) {
      level::Tile* tile = _generalMapModel.GetGeneralTile(row, column);
      if (!tile || tile->IsMove || tile->Empty() || level::TileResolverUtil::HasBlock(*tile)) {
        continue;
      }
      TryMove(*tile, moved);
    }
  }
  return moved;
}

void FallComponent::TryMove(level::Tile& source, bool& moved) {
  level::Tile* destination = CheckFallUtils::TryGetTileToFall(_generalMapModel, source);
  if (!destination) return;
  const level::IStageMap& stage = _generalMapModel;
  if (stage.IndexInStageMatrix(*destination).Y >= stage.Height()) {
    // Items never leave the stage past its last row.
    destination->MoveThroughGap.reset();
    // The lookup may have set this mark although no item moved; left on, element movement would
    // route another item through that gap.
    return;
  }
  destination->CurrentItem = std::move(source.CurrentItem);
  source.CurrentItem = nullptr;
  destination->IsMove = true;
  moved = true;
  _restart = true;
}

}  // namespace battle
