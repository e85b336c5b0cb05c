#pragma once

#include <string>
#include <vector>

#include "engine/ui/control.h"

namespace engine {

class ToggleGroup;

/// A switch that a tap turns on or off (a setting, a check box, a tab).
class Toggle : public Control {
 public:
  explicit Toggle(std::string name, bool isOn = false);
  ~Toggle() override;

  /// The look while on (a check mark, a lit tab) and while off; either may be missing.
  NodeHandle<> OnLook;
  NodeHandle<> OffLook;
  /// The look of a disabled toggle, shown over the others; may be missing.
  NodeHandle<> DisabledLook;
  std::string ClickSound = "click_1";

  bool IsOn() const { return _isOn; }
  /// Changes the state; OnChanged is raised only when it changed and `notify` is set.
  void SetIsOn(bool isOn, bool notify = true);
  Signal<bool> OnChanged;

  /// In a group, at most one toggle is on; a tap on the one that is on leaves it on.
  void SetGroup(ToggleGroup* group);
  ToggleGroup* Group() const { return _group; }

 protected:
  /// A copy has the looks of its own subtree, no group and no subscribers.
  Toggle(const Toggle& other);
  std::unique_ptr<Node> CloneThis() const override;
  void OnCloned(const Node& original) override;
  void RefreshLook() override;
  bool OnPointerDown(const PointerEvent&) override { return true; }
  bool OnPointerClick(const PointerEvent& event) override;

 private:
  bool _isOn;
  ToggleGroup* _group = nullptr;
};

/// Keeps at most one of its toggles on (tabs). The toggles must outlive their membership, or leave
/// it (a destroyed toggle leaves by itself).
class ToggleGroup {
 public:
  ToggleGroup() = default;
  ToggleGroup(const ToggleGroup&) = delete;
  ToggleGroup& operator=(const ToggleGroup&) = delete;
  ~ToggleGroup();

  /// The toggle that is on, or null.
  Toggle* Selected() const;

 private:
  friend class Toggle;
  void Join(Toggle& toggle);
  void Leave(Toggle& toggle);
  void TurnedOn(Toggle& toggle);
  std::vector<Toggle*> _toggles;
};

}  // namespace engine
