#pragma once

#include <glm/vec2.hpp>

#include "engine/signal.h"
#include "level/grid_cell.h"

namespace battle_view {

/// Turns a drag on a unit into swipe directions: one each time the pointer lies more than
/// sqrt(0.125) units from where the drag began, at most five per drag. The start point stays, so
/// a long drag reports again; the swipe rules decide what repeats mean.
class DragView {
 public:
  static constexpr float kMinSquaredLength = 0.125f;
  static constexpr int kMaxSwipesPerDrag = 5;

  /// Raised with each direction: left (-1, 0), right (1, 0), down (0, -1) or up (0, 1).
  engine::Signal<level::GridCell> OnSwiped;

  /// `world` is the pointer in board coordinates.
  void OnBeginDrag(glm::vec2 world);
  void OnDrag(glm::vec2 world);

 private:
  glm::vec2 _startPosition{0, 0};
  int _blockInput = 0;
  level::GridCell _swipeDirection;
};

}  // namespace battle_view
