#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/signal.h"
#include "engine/tween.h"

namespace engine {
class Node;
}

namespace battle_view {

/// One waypoint of a path.
struct NextTargetData {
  /// Where the view goes; its z is always its y.
  glm::vec3 Target{0, 0, 0};
  /// Zero or more: seconds from the previous point. Negative: a jump straight to `Target`, then a
  /// hold of -Time milliseconds (unscaled time).
  float Time = 0;
};

/// The waypoint mover of a movable view. Refill components queue legs (falls, portals, belts) and
/// start them; consecutive timed legs run as one linear path at one speed, jumps break it. Every
/// position it gives has z equal to y. Its tweens belong to the owner node and end with it.
class MoveView {
 public:
  explicit MoveView(engine::Node& owner);
  MoveView(const MoveView&) = delete;
  MoveView& operator=(const MoveView&) = delete;

  /// Raised when the queue is exhausted at the end of a path.
  engine::Signal<> EndMove;

  /// Moves straight to `target` in `time` seconds (the default ease); then `onFinish`, then the
  /// queue check. The queue is kept.
  void StartMoveTo(glm::vec3 target, float time, std::function<void()> onFinish);
  /// Appends a waypoint unless it repeats the last queued position.
  void AddPath(glm::vec3 target, float time);
  /// Plays the queue: timed legs as one path, a jump at once followed by its hold.
  void MovePath();
  /// The queued path's duration: timed legs count their seconds, jumps their hold; whole ms.
  int GetPathTime() const;
  /// Empties the queue; a tween already running continues to its end.
  void StopMove() { _targetsData.clear(); }

  std::size_t QueuedCount() const { return _targetsData.size(); }

 private:
  void EndMoveCheck();
  void Place(glm::vec3 point);

  engine::Node& _owner;
  std::deque<NextTargetData> _targetsData;
  engine::Tween _tween;
};

}  // namespace battle_view
