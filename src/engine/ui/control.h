#pragma once

#include <functional>
#include <string>

#include "engine/node.h"
#include "engine/signal.h"

namespace engine {

/// The base of the UI controls: a named hit target over its rectangle that can be switched off.
/// The name is what scripts and tests press it by, so every control has one.
class Control : public Node {
 public:
  explicit Control(std::string name);

  /// A disabled control shows its disabled look and takes no input (it still covers what lies
  /// under it).
  bool IsEnabled() const { return IsInteractable(); }
  void SetEnabled(bool enabled);

 protected:
  Control(const Control&) = default;
  /// Shows the look that fits the state; called whenever it may have changed.
  virtual void RefreshLook() {}
  void Start() override { RefreshLook(); }
  std::unique_ptr<Node> CloneThis() const override;
  /// In a fresh clone: the copy of a node that `handle` names under `original`, or null when it
  /// lies outside it.
  NodeHandle<> CopyOf(const Node& original, const NodeHandle<>& handle);
};

/// Shows one of several look nodes (a picture for each state) and hides the others. A missing
/// look falls back to `Normal`.
struct ControlLooks {
  NodeHandle<> Normal;
  NodeHandle<> Pressed;
  NodeHandle<> Disabled;

  void Show(bool enabled, bool pressed) const;
};

/// Called on every click of every button that has a click sound: the game's audio plays it.
/// Empty until the game sets it.
using ClickSoundHook = std::function<void(const std::string& sound)>;
void SetClickSoundHook(ClickSoundHook hook);
void PlayClickSound(const std::string& sound);

}  // namespace engine
