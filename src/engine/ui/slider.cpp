/*
 * Turns a pointer position into a value within a range and lays out the fill and handle to match.
 * Presses and drags share one path: the pointer becomes a fraction of the track width, the
 * fraction becomes a value, and SetValue clamps, stores and announces it. RefreshLook works out
 * both child positions from the stored value alone, so it has to run after every change of value
 * or range.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/input.h"

namespace engine {

// The bounds may come in either order. The value starts from `_min`, which is why `_min` must stay
// declared before `_value`.
Slider::Slider(std::string name, float min, float max)
    : Control(std::move(name)), _min(std::min(min, max)), _max(std::max(min, max)), _value(_min) {}

Slider::Slider(const Slider& other)
    : Control(other),
      WholeNumbers(other.WholeNumbers),
      _min(other._min),
      _max(other._max),
      _value(other._value) {}

std::unique_ptr<Node> Slider::CloneThis() const { return std::unique_ptr<Node>(new Slider(*this)); }

void Slider::OnCloned(const Node& original) {
  const auto& from = static_cast<const Slider&>(original);
  Fill = CopyOf(original, from.Fill);
  Handle = CopyOf(original, from.Handle);
}

void Slider::SetRange(float min, float max) {
  _min = std::min(min, max);
  _max = std::max(min, max);
  SetValue(_value);
}

void Slider::SetValue(float value, bool notify) {
  value = std::clamp(value, _min, _max);
  if (WholeNumbers) value = std::round(value);
  if (value == _value) {
    // The look can be stale even when the value is not: after SetRange turns 0..10 into 0..20, a
    // value of 5 moves from half to a quarter of the track.
    RefreshLook();
    return;
  }
  _value = value;
  RefreshLook();
  if (notify) OnChanged.Invoke(_value);
}

float Slider::NormalizedValue() const { return _max > _min ? (_value - _min) / (_max - _min) : 0; }

void Slider::SetNormalizedValue(float fraction, bool notify) {
  SetValue(_min + std::clamp(fraction, 0.0f, 1.0f) * (_max - _min), notify);
}

void Slider::RefreshLook() {
  const Rect track = LocalRect();
  const float along = track.Size.x * NormalizedValue();
  if (Node* fill = Fill.Get()) {
    const glm::vec2 size{along, fill->Size().y};
    fill->SetSize(size);
    // The pivot offset keeps the left edge at the track's start: with Min.x -100, width 50 and
    // pivot 0.5, x is -75.
    fill->SetPosition(
        glm::vec3(track.Min.x + fill->Pivot().x * size.x, fill->Position().y, fill->Position().z));
  }
  if (Node* handle = Handle.Get()) {
    handle->SetPosition(glm::vec3(track.Min.x + along, handle->Position().y, handle->Position().z));
  }
}

void Slider::SetFromPointer(const PointerEvent& event) {
  if (!IsEnabled()) return;
  const Camera& view = event.View ? *event.View : Camera::Fallback();
  const glm::vec2 local = WorldToLocal(view.ScreenToWorld(event.Position));
  const Rect track = LocalRect();
  // A track without width would make the division below meaningless.
  if (track.Size.x <= 0) return;
  SetNormalizedValue((local.x - track.Min.x) / track.Size.x);
}

bool Slider::OnPointerDown(const PointerEvent& event) {
  SetFromPointer(event);
  return true;
}

bool Slider::OnDrag(const PointerEvent& event) {
  SetFromPointer(event);
  return true;
}

}  // namespace engine
