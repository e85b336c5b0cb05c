#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "level/grid_cell.h"
#include "level/model/view.h"

namespace battle_view {

/// A board view that moves along paths of legs.
class IMoveable {
 public:
  /// Drops the queued moves and goes to `position` (board units) in `seconds`; `done` runs on
  /// arrival.
  virtual void StartMoveTo(glm::vec3 position, float seconds, std::function<void()> done) = 0;

 protected:
  ~IMoveable() = default;
};

/// A unit view that a swap moves.
class ISwapable : public virtual level::IView, public IMoveable {
 protected:
  ~ISwapable() override = default;
};

/// A unit view that can show the hint: after 5 s its hint plays, then rests 5 s, and again,
/// until disabled.
class IAnticipatable {
 public:
  /// The direction is the hint move's; the unit views play the same hint for every one.
  virtual void EnableAnticipate(level::GridCell direction) = 0;
  virtual void DisableAnticipate() = 0;

 protected:
  ~IAnticipatable() = default;
};

/// A scout's view.
class IScoutView {
 public:
  /// Plays the scout's refusal once: a swipe onto it was refused.
  virtual void SwipeReject() = 0;

 protected:
  ~IScoutView() = default;
};

}  // namespace battle_view
