/*
 * Moves items from portal entrances to exits in the model and queues the matching jump for the
 * drawing. The constructor collects the portals once; each Run then asks CanCarry about every
 * entrance and compares the board with the arrangements seen so far. That record and the stalled
 * flag last for one Fall state, as StartRun resets both. A carry requests another Fall pass.
 */
#include "battle/refill/portal_component.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "battle_view/view_interfaces.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

PortalComponent::PortalComponent(level::ILevelModel& generalModel) : generalModel(generalModel) {
  Initialize();
}

void PortalComponent::Initialize() {
  for (int row = 0; row < generalModel.GHeight(); ++row) {
    for (int column = 0; column < generalModel.GWidth(); ++column) {
      level::Tile* tile = generalModel.GetGeneralTile(row, column);
      if (!tile) continue;
      for (const auto& zone : tile->TileZones) {
        auto* portal = dynamic_cast<level::PortalZone*>(zone.get());
        if (!portal) continue;
        const PortalZoneWrapper wrapper{portal, {row, column}};
        if (dynamic_cast<level::PortalEnterZone*>(portal)) _enterPortals.push_back(wrapper);
        if (dynamic_cast<level::PortalExitZone*>(portal)) _exitPortals.push_back(wrapper);
        // At most one portal zone is recorded per tile, the first in its list.
        break;
      }
    }
  }
}

bool PortalComponent::IsUsingOnTile(level::Tile& tile) {
  for (const auto& zone : tile.TileZones) {
    if (dynamic_cast<level::PortalZone*>(zone.get())) return true;
  }
  return false;
}

// Coord.X is the row and Coord.Y the column, matching the argument order of GetGeneralTile.
level::Tile* PortalComponent::TileOf(const PortalZoneWrapper& wrapper) const {
  return generalModel.GetGeneralTile(wrapper.Coord.X, wrapper.Coord.Y);
}

engine::Task<> PortalComponent::StartRun() {
  _seen.clear();
  _stalled = false;
  return BaseComponent::StartRun();
}

engine::Task<> PortalComponent::Run() {
  if (IsComponentNeeded()) TryTeleportItems();
  return engine::CompletedTask();
}

// The first exit with the same id in scan order wins. The result points into _exitPortals, so it
// is valid only while that list is unchanged.
const PortalComponent::PortalZoneWrapper* PortalComponent::ExitFor(
    const PortalZoneWrapper& enter) const {
  for (const PortalZoneWrapper& candidate : _exitPortals) {
    if (candidate.Portal->Id == enter.Portal->Id) return &candidate;
  }
  return nullptr;
}

bool PortalComponent::CanCarry(const PortalZoneWrapper& enter) const {
  using level::TileResolverUtil;
  const level::Tile* tile = TileOf(enter);
  if (tile->Empty() || TileResolverUtil::HasBlock(*tile) || tile->Blocked()) return false;
  const PortalZoneWrapper* exit = ExitFor(enter);
  if (!exit) return false;
  const level::Tile* exitTile = TileOf(*exit);
  // The exit has to be empty, so a carry never overwrites an item.
  return exitTile->Empty() && !TileResolverUtil::HasBlock(*exitTile);
}

std::vector<int> PortalComponent::Arrangement() const {
  std::vector<int> arrangement;
  for (int row = 0; row < generalModel.GHeight(); ++row) {
    for (int column = 0; column < generalModel.GWidth(); ++column) {
      const level::Tile* tile = generalModel.GetGeneralTile(row, column);
      if (!tile) continue;
      // Two numbers per tile: item 7 on a tile that last slid left, followed by an empty tile that
      // did not, gives 7, 1, -1, 0. The side belongs here because it steers the next diagonal
      // step, so equal items with different sides can still fall differently.
      arrangement.push_back(tile->CurrentItem ? tile->CurrentItem->ElementID() : -1);
      arrangement.push_back(tile->IsPreviousSideLeft ? 1 : 0);
    }
  }
  return arrangement;
}

void PortalComponent::TryTeleportItems() {
  using level::TileResolverUtil;
  if (_stalled) return;
  // Boards with nothing to carry are not recorded, so their repetition cannot stall the portals.
  const bool carries = std::any_of(_enterPortals.begin(), _enterPortals.end(),
                                   [&](const PortalZoneWrapper& enter) { return CanCarry(enter); });
  if (!carries) return;
  // The fall is a fixed rule: a board seen again in this Fall state would go round again.
  if (!_seen.insert(Arrangement()).second) {
    _stalled = true;
    spdlog::warn("The items go round through the portals; they stop carrying until the next fall");
    return;
  }
  for (const PortalZoneWrapper& enter : _enterPortals) {
    // Asked again for each entrance, because an earlier carry in this loop may have filled the
    // exit that this one shares.
    if (!CanCarry(enter)) continue;
    level::Tile* tile = TileOf(enter);
    const PortalZoneWrapper* exit = ExitFor(enter);
    level::Tile* exitTile = TileOf(*exit);

    exitTile->CurrentItem = std::move(tile->CurrentItem);
    tile->CurrentItem = nullptr;
    const level::MapElement& item = *exitTile->CurrentItem;
    const glm::vec3 target(TileResolverUtil::GetPositionForView(*exitTile), 0);
    auto* view = dynamic_cast<battle_view::IView*>(generalModel.GetView(item.ElementID()));
    if (view) {
      if (auto* moveable = dynamic_cast<battle_view::IMoveable*>(view)) {
        // The negative time, -150, sets the jump apart from the travel legs of element movement,
        // which have positive times in seconds.
        moveable->AddPath(target, -kJumpHoldMilliseconds);
      }
      view->SetMapIndex(exitTile->IndexInMatrix);
    } else {
      auto& plans = generalModel.TemporaryDataContainer().DataForSpawningItem;
      // A unit spawned in this Fall state has no view yet; its jump joins the plan in order,
      // between the legs of the passes around it.
      if (auto plan = plans.find(item.ElementID()); plan != plans.end()) {
        plan->second.Path.push_back({target, -kJumpHoldMilliseconds});
      }
    }
    SetResult(GameState::Fall);
  }
}

}  // namespace battle
