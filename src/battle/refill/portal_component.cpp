#include "battle/refill/portal_component.h"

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

level::Tile* PortalComponent::TileOf(const PortalZoneWrapper& wrapper) const {
  return generalModel.GetGeneralTile(wrapper.Coord.X, wrapper.Coord.Y);
}

engine::Task<> PortalComponent::Run() {
  if (IsComponentNeeded()) TryTeleportItems();
  return engine::CompletedTask();
}

void PortalComponent::TryTeleportItems() {
  using level::TileResolverUtil;
  for (const PortalZoneWrapper& enter : _enterPortals) {
    level::Tile* tile = TileOf(enter);
    if (tile->Empty() || TileResolverUtil::HasBlock(*tile) || tile->Blocked()) continue;
    const PortalZoneWrapper* exit = nullptr;
    for (const PortalZoneWrapper& candidate : _exitPortals) {
      if (candidate.Portal->Id == enter.Portal->Id) {
        exit = &candidate;
        break;
      }
    }
    if (!exit) continue;
    level::Tile* exitTile = TileOf(*exit);
    if (!exitTile->Empty() || TileResolverUtil::HasBlock(*exitTile)) continue;

    exitTile->CurrentItem = std::move(tile->CurrentItem);
    tile->CurrentItem = nullptr;
    const level::MapElement& item = *exitTile->CurrentItem;
    const glm::vec3 target(TileResolverUtil::GetPositionForView(*exitTile), 0);
    auto* view = dynamic_cast<battle_view::IView*>(generalModel.GetView(item.ElementID()));
    if (view) {
      if (auto* moveable = dynamic_cast<battle_view::IMoveable*>(view)) {
        moveable->AddPath(target, -kJumpHoldMilliseconds);
      }
      view->SetMapIndex(exitTile->IndexInMatrix);
    } else {
      auto& plans = generalModel.TemporaryDataContainer().DataForSpawningItem;
      if (auto plan = plans.find(item.ElementID()); plan != plans.end()) {
        plan->second.Path.push_back({target, -kJumpHoldMilliseconds});
      }
    }
    SetResult(GameState::Fall);
  }
}

}  // namespace battle
