/*
 * Moves a view along queued waypoints by tweening its owner node. MovePath joins the timed legs at
 * the front of the queue into one tween, and EndMoveCheck runs when a tween or hold ends: it plays
 * the next stretch, makes the next jump or, with nothing queued, raises EndMove. Every position
 * passes through OnBoard, which keeps the depth tied to the row.
 */
#include "battle_view/move_view.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/node.h"

namespace battle_view {

namespace {
glm::vec3 OnBoard(glm::vec3 point) { return {point.x, point.y, point.y}; }

/// The point at `fraction` of a polyline's length.
glm::vec3 AlongPath(const std::vector<glm::vec3>& points, const std::vector<float>& lengths,
                    float total, float fraction) {
  if (total <= 0) return points.back();
  float distance = fraction * total;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    // The last leg takes whatever distance rounding leaves over. With lengths 2 and 4, fraction
    // 0.5 is a distance of 3, a quarter of the way along the second leg.
    if (distance <= lengths[i] || i + 1 == lengths.size()) {
      const float t = lengths[i] > 0 ? std::fmin(distance / lengths[i], 1.0f) : 1.0f;
      return points[i] + (points[i + 1] - points[i]) * t;
    }
    distance -= lengths[i];
  }
  return points.back();
}
}  // namespace

MoveView::MoveView(engine::Node& owner) : _owner(owner) {}

void MoveView::Place(glm::vec3 point) { _owner.SetWorldPosition(OnBoard(point)); }

void MoveView::StartMoveTo(glm::vec3 target, float time, std::function<void()> onFinish) {
  const glm::vec3 end = OnBoard(target);
  _tween = engine::TweenTo<glm::vec3>(
               _owner, [this] { return _owner.WorldPosition(); },
               [this](const glm::vec3& point) { Place(point); }, end, time)
               .OnComplete([this, onFinish = std::move(onFinish)] {
                 // Runs before the queue check, so legs that the callback adds are played at once.
                 if (onFinish) onFinish();
                 EndMoveCheck();
               });
}

void MoveView::AddPath(glm::vec3 target, float time) {
  const glm::vec3 point = OnBoard(target);
  // Only the last queued point is compared; the time of a repeated one is dropped with it.
  if (!_targetsData.empty() && _targetsData.back().Target == point) return;
  _targetsData.push_back({point, time});
}

void MoveView::MovePath() {
  std::vector<glm::vec3> points{_owner.WorldPosition()};
  float seconds = 0;
  // Stops at the first jump and leaves it queued for EndMoveCheck.
  while (!_targetsData.empty() && _targetsData.front().Time >= 0) {
    points.push_back(_targetsData.front().Target);
    seconds += _targetsData.front().Time;
    _targetsData.pop_front();
  }
  // Nothing timed was in front: the queue is empty or starts with a jump.
  if (points.size() == 1) {
    EndMoveCheck();
    return;
  }
  std::vector<float> lengths;
  float total = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    // Measured in all three axes, depth included (it follows the row), so a leg along a column
    // takes a larger share of the time than one of the same length along a row.
    lengths.push_back(glm::length(points[i + 1] - points[i]));
    total += lengths.back();
  }
  _tween = engine::TweenValue(_owner, 0, 1, seconds,
                              [this, points, lengths, total](float fraction) {
                                Place(AlongPath(points, lengths, total, fraction));
                              })
               .SetEase(engine::Ease::Linear)
               .OnComplete([this] { EndMoveCheck(); });
}

void MoveView::EndMoveCheck() {
  if (_targetsData.empty()) {
    EndMove.Invoke();
    return;
  }
  if (_targetsData.front().Time >= 0) {
    MovePath();
    return;
  }
  // Copied, because the pop destroys the queued entry.
  const NextTargetData jump = _targetsData.front();
  _targetsData.pop_front();
  Place(jump.Target);
  // A Time of -250 holds for 0.25 s, and EndMove waits for that hold even after the last jump.
  _tween = engine::DelayedCall(
      _owner, -jump.Time / 1000.0, [this] { EndMoveCheck(); }, engine::TimeKind::Unscaled);
}

// A leg of 0.5 s and a jump of -200 give 700. Legs already taken into a running path no longer
// count.
int MoveView::GetPathTime() const {
  float milliseconds = 0;
  for (const NextTargetData& leg : _targetsData) {
    milliseconds += leg.Time >= 0 ? leg.Time * 1000 : -leg.Time;
  }
  return static_cast<int>(milliseconds);
}

}  // namespace battle_view
