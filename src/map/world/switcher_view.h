#pragma once

#include <string>

#include "engine/node.h"
#include "engine/signal.h"
#include "engine/ui/button.h"

namespace map {

/// A tab button of the map HUD: on, off or locked, each with its own look. A tap switches it on
/// (unless it is locked or on already) and raises `Switched`; switching it off is its owner's job.
class SwitcherView : public engine::Button {
 public:
  /// The looks are children of the switch; `locked` may be null.
  SwitcherView(std::string name, engine::Node* onState, engine::Node* offState,
               engine::Node* lockedState);

  engine::Signal<bool> Switched;

  bool IsOn() const { return _isOn; }
  /// Setting a different value swaps the on and off looks; the value is kept in any case.
  void SetIsOn(bool on);
  bool IsLocked() const { return _isLocked; }
  /// The on look shows only when unlocked and on, the off look when unlocked and off, the
  /// locked look exactly when locked.
  void SetIsLocked(bool locked);
  /// Raises `Switched` with true without changing the look, even when locked.
  void InvokeClick() { Switched.Invoke(true); }

 protected:
  /// The looks are its siblings: whoever moves the switch and its looks away and back (the
  /// lessons lift a tab above their dim) restores their old visibility, so the switch shows its
  /// own state again once it is back.
  void OnParentChanged() override { ShowLooks(); }

 private:
  void OnTapped();
  void ShowLooks();

  engine::NodeHandle<> _switchOnState;
  engine::NodeHandle<> _switchOffState;
  engine::NodeHandle<> _lockedState;
  bool _isOn = false;
  bool _isLocked = false;
};

}  // namespace map
