/*
 * Compares each pointer position with the fixed start of the drag and raises a swipe along the
 * longer axis.
 */
#include "battle_view/drag_view.h"

#include <cmath>

namespace battle_view {

void DragView::OnBeginDrag(glm::vec2 world) {
  _startPosition = world;
  _blockInput = 0;
}

void DragView::OnDrag(glm::vec2 world) {
  if (_blockInput >= kMaxSwipesPerDrag) return;
  const glm::vec2 delta = world - _startPosition;
  // Squares spare a root: (0.3, 0.1) gives 0.10 and is ignored, (0.3, 0.2) gives 0.13 and counts.
  if (delta.x * delta.x + delta.y * delta.y <= kMinSquaredLength) return;
  // Equal magnitudes count as vertical.
  if (std::fabs(delta.x) > std::fabs(delta.y)) {
    _swipeDirection = delta.x < 0 ? level::GridCell{-1, 0} : level::GridCell{1, 0};
  } else {
    _swipeDirection = delta.y < 0 ? level::GridCell{0, -1} : level::GridCell{0, 1};
  }
  ++_blockInput;
  OnSwiped.Invoke(_swipeDirection);
}

}  // namespace battle_view
