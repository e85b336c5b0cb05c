#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/node.h"

namespace engine {

/// Art and layout are made for a portrait reference screen of this size, in reference pixels
/// (y down, origin at the top left). The window shows it whole, scaled and letterboxed.
inline constexpr float kReferenceWidth = 1080;
inline constexpr float kReferenceHeight = 1920;
inline constexpr glm::vec2 kReferenceSize{kReferenceWidth, kReferenceHeight};

/// The mapping between window pixels and the reference screen, and the safe area.
class Screen {
 public:
  Screen() = default;

  /// The window's drawable size in pixels (the reference size when there is no window).
  glm::ivec2 WindowSize() const { return _windowSize; }
  void SetWindowSize(glm::ivec2 size);

  /// Window pixels per reference pixel: the largest scale at which the whole screen fits.
  float Scale() const { return _scale; }
  /// Where the reference screen's top left lies in the window (the letterbox margin).
  glm::vec2 Offset() const { return _offset; }

  glm::vec2 WindowToReference(glm::vec2 window) const { return (window - _offset) / _scale; }
  glm::vec2 ReferenceToWindow(glm::vec2 reference) const { return reference * _scale + _offset; }
  /// True when a window point falls on the reference screen rather than in a letterbox margin.
  bool IsOnScreen(glm::vec2 window) const;

  /// The part of the reference screen that no notch or rounded corner covers. The desktop has
  /// none, so it is the whole screen unless insets are set (to try a phone's layout).
  Rect SafeArea() const;
  /// Insets from the left, top, right and bottom, in reference pixels.
  void SetSafeAreaInsets(float left, float top, float right, float bottom);

 private:
  glm::ivec2 _windowSize{static_cast<int>(kReferenceWidth), static_cast<int>(kReferenceHeight)};
  float _scale = 1;
  glm::vec2 _offset{0, 0};
  glm::vec4 _insets{0, 0, 0, 0};
};

}  // namespace engine
