#pragma once

#include <vector>

#include "battle/loop/state_component.h"
#include "level/model/level_interfaces.h"
#include "level/tiles/tile_zone.h"

namespace battle {

/// Carries items from portal entrances to the free exits of the same id, in every pass of the
/// Fall state, right after gravity. The carried item's view jumps to the exit and holds there a
/// moment; gravity carries it on from the exit in the next pass. Serves every pair of the board.
class PortalComponent : public BaseComponent {
 public:
  /// How long a view holds at the exit after its jump.
  static constexpr float kJumpHoldMilliseconds = 150;

  struct PortalZoneWrapper {
    level::PortalZone* Portal = nullptr;
    /// (row, column) of the zone's tile.
    level::GridCell Coord;
  };

  explicit PortalComponent(level::ILevelModel& generalModel);

  /// Collects the portals of the whole board.
  void Initialize();
  bool IsUsingOnTile(level::Tile& tile) override;
  engine::Task<> Run() override;
  void TryTeleportItems();

 private:
  level::Tile* TileOf(const PortalZoneWrapper& wrapper) const;

  level::ILevelModel& generalModel;
  std::vector<PortalZoneWrapper> _enterPortals;
  std::vector<PortalZoneWrapper> _exitPortals;
};

}  // namespace battle
