#pragma once

#include "core/event_data.h"
#include "level/grid_cell.h"

namespace battle_view {

/// A tap on a board cell (a unit, an overlay or the floor), by its whole-grid cell.
class ItemClickEvent : public core::EventData {
 public:
  level::GridCell MapIndex;
};

/// Pointer activity over a board cell; boosters pick their targets from it.
class ItemPointerEvent : public core::EventData {
 public:
  enum class PointerType { Enter = 0, Up = 1, Down = 2 };

  level::GridCell MapIndex;
  PointerType Type = PointerType::Enter;
};

}  // namespace battle_view
