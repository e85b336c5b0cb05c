#pragma once

#include <set>
#include <vector>

#include "battle/loop/state_component.h"
#include "level/model/level_interfaces.h"
#include "level/tiles/tile_zone.h"

namespace battle {

/// Carries items from portal entrances to the free exits of the same id, in every pass of the
/// Fall state, right after gravity. The carried item's view jumps to the exit and holds there a
/// moment; gravity carries it on from the exit in the next pass. Serves every pair of the board.
///
/// A portal carries items back against the fall, so on some boards the items can go round for
/// ever: an exit whose units slide past a wall into the entrance's column, with no spawner left
/// to fill the hole that goes round with them. The Fall state would then never end, and the game
/// would hang in one frame. So the portals stop carrying for the rest of the Fall state when the
/// board comes back to an arrangement it has already shown in it.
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
  /// A new Fall state: the arrangements of the last one are forgotten.
  engine::Task<> StartRun() override;
  engine::Task<> Run() override;
  void TryTeleportItems();
  /// True once the items went round in this Fall state, and the portals stopped carrying.
  bool Stalled() const { return _stalled; }

 private:
  level::Tile* TileOf(const PortalZoneWrapper& wrapper) const;
  const PortalZoneWrapper* ExitFor(const PortalZoneWrapper& enter) const;
  bool CanCarry(const PortalZoneWrapper& enter) const;
  /// Every item's id and every tile's last slide side, tile by tile.
  std::vector<int> Arrangement() const;

  level::ILevelModel& generalModel;
  std::vector<PortalZoneWrapper> _enterPortals;
  std::vector<PortalZoneWrapper> _exitPortals;
  std::set<std::vector<int>> _seen;
  bool _stalled = false;
};

}  // namespace battle
