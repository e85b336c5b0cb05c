/*
 * Turns pointer events into looks, a press animation and signals. Pointer down and up go through
 * SetPressed, which swaps the look and tweens the scale; a click goes through Click, which code
 * may also call directly. The scale to return to is kept apart from the current one, because the
 * current one is in motion during a tween.
 */
#include "engine/ui/button.h"

#include "engine/node_tweens.h"

namespace engine {

Button::Button(std::string name) : Control(std::move(name)) {}

// The copy of a held button starts released, at the rest scale rather than the shrunken one.
Button::Button(const Button& other)
    : Control(other),
      ClickSound(other.ClickSound),
      ScalesOnPress(other.ScalesOnPress),
      _restScale(other._pressed ? other._restScale : other.Scale()) {
  if (other._pressed && other.ScalesOnPress) SetScale(other._restScale);
}

std::unique_ptr<Node> Button::CloneThis() const { return std::unique_ptr<Node>(new Button(*this)); }

void Button::OnCloned(const Node& original) {
  const ControlLooks& looks = static_cast<const Button&>(original).Looks;
  Looks = {CopyOf(original, looks.Normal), CopyOf(original, looks.Pressed),
           CopyOf(original, looks.Disabled)};
}

void Button::RefreshLook() { Looks.Show(IsEnabled(), _pressed); }

void Button::SetPressed(bool pressed) {
  if (pressed == _pressed) return;
  _pressed = pressed;
  RefreshLook();
  if (!ScalesOnPress) return;
  if (pressed) {
    // A press during the release tween would take a half-grown scale for the rest scale, and quick
    // taps would shrink the button further each time.
    if (!_pressTween.IsActive()) _restScale = Scale();
    _pressTween.Kill();
    _pressTween = ScaleTo(*this, _restScale * kPressScale, kPressSeconds).SetUnscaled();
  } else {
    _pressTween.Kill();
    _pressTween = ScaleTo(*this, _restScale, kPressSeconds).SetUnscaled();
  }
}

void Button::OnDisable() {
  // A button hidden while held comes back at rest.
  if (_pressed) {
    _pressed = false;
    _pressTween.Kill();
    if (ScalesOnPress) SetScale(_restScale);
    RefreshLook();
  }
}

bool Button::OnPointerDown(const PointerEvent&) {
  SetPressed(true);
  OnPress.Invoke();
  return true;
}

bool Button::OnPointerUp(const PointerEvent&) {
  SetPressed(false);
  OnRelease.Invoke();
  return true;
}

bool Button::OnPointerClick(const PointerEvent&) {
  Click();
  return true;
}

void Button::Click() {
  if (!IsEnabled() || !IsInteractableInHierarchy() || !IsActiveInHierarchy()) return;
  PlayClickSound(ClickSound);
  OnClick.Invoke();
}

}  // namespace engine
