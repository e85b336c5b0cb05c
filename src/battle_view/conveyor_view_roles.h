#pragma once

#include "battle_view/view_interfaces.h"
#include "level/elements/element_overlay_type.h"

namespace battle_view {

/// The belt drawn on a conveyor tile's view (an overlay of the tile view, named "Conveyor"): the
/// raft under the cell's item, which way the belt runs and its background piece.
class IConveyorZoneView {
 public:
  virtual ~IConveyorZoneView() = default;
  /// The raft now on this cell; null when the slot moved on empty.
  virtual IView* Raft() const = 0;
  virtual void SetRaft(IView* raft) = 0;
  virtual level::Direction ConveyorDirection() const = 0;
  virtual void SetConveyorDirection(level::Direction direction) = 0;
  /// Picks the straight or corner piece for a belt that comes in one way and leaves another.
  virtual void UpdateBackground(level::Direction incoming, level::Direction outgoing) = 0;
};

}  // namespace battle_view
