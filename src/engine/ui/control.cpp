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

void Control::SetEnabled(bool enabled) {
  if (enabled == IsInteractable()) return;
  SetInteractable(enabled);
  RefreshLook();
}

void ControlLooks::Show(bool enabled, bool pressed) const {
  Node* shown = Normal.Get();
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
  try {
    Hook()(sound);
  } catch (const std::exception& error) {
    spdlog::error("The click sound \"{}\" failed: {}", sound, error.what());
  }
}

}  // namespace engine
