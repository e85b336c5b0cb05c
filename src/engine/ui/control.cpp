/*
 * Holds what the controls share: switching on and off, finding a look's copy in a clone, choosing
 * the visible look, and one click sound hook for the whole program.
 */
#include "engine/ui/control.h"

#include <spdlog/spdlog.h>

namespace engine {
namespace {
ClickSoundHook& Hook() {
  static ClickSoundHook hook;
  return hook;
}
}  // namespace

Control::Control(std::string name) : Node(std::move(name)) { SetHitTarget(true); }

std::unique_ptr<Node> Control::CloneThis() const {
  return std::unique_ptr<Node>(new Control(*this));
}

NodeHandle<> Control::CopyOf(const Node& original, const NodeHandle<>& handle) {
  return NodeHandle<>(handle ? Counterpart(original, handle.Get(), *this) : nullptr);
}

void Control::SetEnabled(bool enabled) {
  if (enabled == IsInteractable()) return;
  SetInteractable(enabled);
  RefreshLook();
}

void ControlLooks::Show(bool enabled, bool pressed) const {
  Node* shown = Normal.Get();
  // A disabled control without a disabled look shows Normal, even while pressed.
  if (!enabled && Disabled) {
    shown = Disabled.Get();
  } else if (enabled && pressed && Pressed) {
    shown = Pressed.Get();
  }
  for (Node* look : {Normal.Get(), Pressed.Get(), Disabled.Get()}) {
    if (look) look->SetActive(look == shown);
  }
}

void SetClickSoundHook(ClickSoundHook hook) { Hook() = std::move(hook); }

void PlayClickSound(const std::string& sound) {
  if (sound.empty() || !Hook()) return;
  // Button::Click plays the sound before raising OnClick, so an exception let through here would
  // lose the click.
  try {
    Hook()(sound);
  } catch (const std::exception& error) {
    spdlog::error("The click sound \"{}\" failed: {}", sound, error.what());
  }
}

}  // namespace engine
