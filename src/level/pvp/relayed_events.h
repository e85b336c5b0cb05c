#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/event_data.h"
#include "level/boosters/booster_type.h"
#include "level/grid_cell.h"

namespace level {

class BoosterItem;

/// A swipe on a unit: its whole-grid position and the way it went.
class SwipeGesturedEvent : public core::EventData {
 public:
  GridCell MapIndex;
  GridCell Direction;
};

/// A swap the battle accepted; relayed to the PVP rival.
class ValidSwipeStartEvent : public SwipeGesturedEvent {};

/// A booster use confirmed on the tiles it was aimed at, in selection order.
class BoosterClickEvent : public core::EventData {
 public:
  std::vector<GridCell> TilePositions;
  std::shared_ptr<BoosterItem> BoosterItem;
};

/// The start of a booster use; relayed to the PVP rival.
class PVPBoosterStartedUsingEvent : public BoosterClickEvent {};

/// Makes the booster item of a kind with its defaults.
using BoosterItemFactory = std::function<std::shared_ptr<BoosterItem>(BoosterType)>;

/// Rebuilds a relayed booster item from its "Type" alone, as a fresh item of the booster
/// factory; none of its other members is applied.
class BoosterItemConverter {
 public:
  static std::shared_ptr<BoosterItem> Read(std::string_view itemJson);
  /// The factory's item of a kind; throws for a kind the factory does not know.
  static std::shared_ptr<BoosterItem> Create(BoosterType type);
};

/// Turns a relayed move back into its event. Read only: the sender writes events with the JSON
/// library's default writer.
class EventDataConverter {
 public:
  /// The swipe or booster event of a JSON text; null, with the error logged, for any other
  /// "EventDataType" (the message is then dropped). A missing or mistyped key throws
  /// engine::json::JsonError. The booster item is made afresh from its "Type" alone.
  static std::shared_ptr<core::EventData> Read(
      std::string_view text, const BoosterItemFactory& boosters = &BoosterItemConverter::Create);
};

}  // namespace level
