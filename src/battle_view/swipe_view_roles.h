#pragma once

namespace battle_view {

/// Marks the unit views that a swap slides; they are moveable too.
class ISwapable {
 public:
  virtual ~ISwapable() = default;
};

/// A scout's view.
class IScoutView {
 public:
  virtual ~IScoutView() = default;
  /// Plays the scout's refusal once: a swipe onto it was refused.
  virtual void SwipeReject() = 0;
};

}  // namespace battle_view
