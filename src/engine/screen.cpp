/*
 * Fits the portrait reference screen into the window, centred and undistorted, and keeps the
 * safe-area insets in reference pixels.
 */
#include "engine/screen.h"

#include <algorithm>

namespace engine {

void Screen::SetWindowSize(glm::ivec2 size) {
  // At least 1x1, so that the scale WindowToReference divides by is never zero.
  _windowSize = glm::max(size, glm::ivec2(1, 1));
  const glm::vec2 window(_windowSize);
  // A 1920x1080 window gives min(1.78, 0.5625) = 0.5625: the screen is 607.5 wide, with 656.25
  // left on each side.
  _scale = std::min(window.x / kReferenceWidth, window.y / kReferenceHeight);
  _offset = (window - kReferenceSize * _scale) * 0.5f;
}

bool Screen::IsOnScreen(glm::vec2 window) const {
  return Rect{{0, 0}, kReferenceSize}.Contains(WindowToReference(window));
}

Rect Screen::SafeArea() const {
  const glm::vec2 min(_insets.x, _insets.y);
  const glm::vec2 max = kReferenceSize - glm::vec2(_insets.z, _insets.w);
  return {min, glm::max(max - min, glm::vec2(0, 0))};
}

void Screen::SetSafeAreaInsets(float left, float top, float right, float bottom) {
  _insets = {std::max(left, 0.0f), std::max(top, 0.0f), std::max(right, 0.0f),
             std::max(bottom, 0.0f)};
}

}  // namespace engine
