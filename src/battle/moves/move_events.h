#pragma once

#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "core/event_data.h"
#include "core/events/battle_events.h"
#include "level/elements/color_type.h"
#include "level/grid_cell.h"

namespace level {
class BoosterItem;
class Tile;
}  // namespace level

namespace battle {

/// A valid move was made: the moves counter goes down by one and the hints stop.
class PlayerSwipedEvent : public core::EventData {
 public:
  /// The colour of the unit the player moved onto the swipe's start tile, else of the other.
  level::ColorType CatColor = level::ColorType::None;
  /// The distinct tiles that the swap put in lines.
  int CatsMatched = 0;
};

/// The player is choosing, has confirmed or has cancelled a booster's targets.
class SelectingTargetEvent : public core::EventData {
 public:
  enum class SelectingActionType : int { Confirm = 0, Cancel = 1, Select = 2 };
  SelectingActionType ActionType = SelectingActionType::Confirm;
  std::shared_ptr<level::BoosterItem> BoosterItem;
};

/// A tap on the board as the battle saw it; for any listener that reacts to plain taps.
class PlayerClickEvent : public core::EventData {
 public:
  /// The current stage's tile that was tapped; null outside the stage.
  level::Tile* ClickedTile = nullptr;
};

/// The HUD's autoplay button.
class AutoplayClickedEvent : public core::EventData {};

/// The HUDs block or unblock the player's input.
class InputBlockerEvent : public core::EventData {
 public:
  bool IsBlocked = false;
};

/// The moves left changed: one event for the battle, the HUD and the tutorials.
using TurnsCountChangedEvent = core::TurnsCountChangedEvent;

}  // namespace battle
