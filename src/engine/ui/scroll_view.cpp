/*
 * Scrolls by moving one content node inside a clipping rectangle. Dragging, gliding and
 * SetNormalizedPosition all end in MoveTo, which clamps the offset and raises OnScrolled if the
 * content moved. While a drag lasts, OnDrag moves the content and adds up the distance, and Update
 * turns that into a speed; after the release, Update spends the speed as a glide. Offsets grow as
 * the content moves left or up, so they run against the pointer's movement.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/camera.h"
#include "engine/input.h"

namespace engine {
namespace {
/// How much of the newest step's speed a drag's speed takes (smooths a jittery finger).
constexpr float kVelocityBlend = 0.5f;
}  // namespace

ScrollView::ScrollView(std::string name) : Control(std::move(name)) {
  SetClipsChildren(true);
  _content = &AddChild<Node>("Content");
  _content->SetPivot({0, 0});
}

// The content pointer stays null until OnCloned finds the copied node; creating one here would add
// a second.
ScrollView::ScrollView(const ScrollView& other)
    : Control(other),
      Horizontal(other.Horizontal),
      Vertical(other.Vertical),
      Inertia(other.Inertia) {}

std::unique_ptr<Node> ScrollView::CloneThis() const {
  return std::unique_ptr<Node>(new ScrollView(*this));
}

void ScrollView::OnCloned(const Node& original) {
  _content = Counterpart(original, static_cast<const ScrollView&>(original)._content, *this);
}

glm::vec2 ScrollView::Range() const {
  const glm::vec2 content = _content->Size() * _content->Scale();
  return glm::max(content - Size(), glm::vec2(0, 0));
}

glm::vec2 ScrollView::Offset() const {
  const glm::vec2 topLeft = LocalRect().Min;
  return topLeft - glm::vec2(_content->Position());
}

bool ScrollView::MoveTo(glm::vec2 offset) {
  const glm::vec2 range = Range();
  offset = glm::clamp(offset, glm::vec2(0, 0), range);
  // An axis that does not scroll keeps its offset, but is still brought back into range.
  if (!Horizontal) offset.x = std::clamp(Offset().x, 0.0f, range.x);
  if (!Vertical) offset.y = std::clamp(Offset().y, 0.0f, range.y);
  const glm::vec2 position = LocalRect().Min - offset;
  // Update calls this even at rest, so an unchanged position must not raise the signal.
  if (glm::vec2(_content->Position()) == position) return false;
  _content->SetPosition(position);
  OnScrolled.Invoke(NormalizedPosition());
  return true;
}

glm::vec2 ScrollView::NormalizedPosition() const {
  const glm::vec2 range = Range();
  const glm::vec2 offset = Offset();
  // With a vertical range of 2000, an offset of 500 gives 0.75. Content that fits reports the left
  // edge and the top.
  return {range.x > 0 ? offset.x / range.x : 0, range.y > 0 ? 1 - offset.y / range.y : 1};
}

void ScrollView::SetNormalizedPosition(glm::vec2 position) {
  StopMovement();
  const glm::vec2 range = Range();
  const glm::vec2 fraction = glm::clamp(position, glm::vec2(0, 0), glm::vec2(1, 1));
  // Axes that do not scroll may still be placed by hand.
  const bool horizontal = Horizontal, vertical = Vertical;
  Horizontal = Vertical = true;
  MoveTo({fraction.x * range.x, (1 - fraction.y) * range.y});
  Horizontal = horizontal;
  Vertical = vertical;
}

bool ScrollView::OnPointerDown(const PointerEvent&) {
  StopMovement();  // a touch catches a glide
  return true;
}

bool ScrollView::OnBeginDrag(const PointerEvent&) {
  if (!IsEnabled()) return false;
  _dragging = true;
  _pendingDrag = {0, 0};
  StopMovement();
  return true;
}

bool ScrollView::OnDrag(const PointerEvent& event) {
  if (!_dragging) return true;
  const Camera& view = event.View ? *event.View : Camera::Fallback();
  // Both ends of the movement are converted to local space, so the content keeps up with the
  // pointer under camera zoom or a scaled view.
  const glm::vec2 now = WorldToLocal(view.ScreenToWorld(event.Position));
  const glm::vec2 before = WorldToLocal(view.ScreenToWorld(event.Position - event.Delta));
  const glm::vec2 moved = now - before;
  _pendingDrag += moved;
  MoveTo(Offset() - moved);
  return true;
}

bool ScrollView::OnEndDrag(const PointerEvent&) {
  _dragging = false;
  if (!Inertia) StopMovement();
  return true;
}

void ScrollView::OnDisable() {
  _dragging = false;
  StopMovement();
}

void ScrollView::Update() {
  const float step = static_cast<float>(kStepSeconds);
  if (_dragging) {
    // Runs on steps without movement too: a steady 600 builds up as 300, 450, 525, and a finger
    // held still halves the speed each step, so letting go after a pause hardly glides.
    _velocity = _velocity + (_pendingDrag / step - _velocity) * kVelocityBlend;
    _pendingDrag = {0, 0};
    return;
  }
  if (_velocity == glm::vec2(0, 0)) {
    MoveTo(Offset());  // keeps the content inside when it shrank
    return;
  }
  const glm::vec2 before = Offset();
  MoveTo(before - _velocity * step);
  const glm::vec2 after = Offset();
  // An edge stops the glide along its axis.
  if (after.x == before.x) _velocity.x = 0;
  if (after.y == before.y) _velocity.y = 0;
  // Raising the rate to the step's length makes the loss depend on time: the steps of one second
  // multiply to the full rate, however many there are.
  _velocity *= std::pow(kDecelerationRate, step);
  if (glm::length(_velocity) < kStopSpeed) StopMovement();
}

}  // namespace engine
