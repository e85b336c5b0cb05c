/*
 * Keeps an on flag and a locked flag and derives from them which look node is visible. A tap must
 * pass the lock check before it changes the flag and tells the listeners.
 */
#include "map/world/switcher_view.h"

namespace map {

SwitcherView::SwitcherView(std::string name, engine::Node* onState, engine::Node* offState,
                           engine::Node* lockedState)
    : engine::Button(std::move(name)),
      _switchOnState(onState),
      _switchOffState(offState),
      _lockedState(lockedState) {
  OnClick.Add(*this, &SwitcherView::OnTapped);
  // Both flags start false, so the off look shows first.
  ShowLooks();
}

void SwitcherView::OnTapped() {
  if (_isLocked || _isOn) return;
  SetIsOn(true);
  // The flag is already set here, so a listener that reads IsOn gets true.
  Switched.Invoke(true);
}

void SwitcherView::SetIsOn(bool on) {
  // A change swaps the on and off looks, locked or not; the lock decides them at SetIsLocked.
  if (on != _isOn) {
    if (_switchOnState) _switchOnState->SetActive(on);
    if (_switchOffState) _switchOffState->SetActive(!on);
  }
  _isOn = on;
}

void SwitcherView::SetIsLocked(bool locked) {
  _isLocked = locked;
  ShowLooks();
}

void SwitcherView::ShowLooks() {
  if (_switchOnState) _switchOnState->SetActive(!_isLocked && _isOn);
  if (_switchOffState) _switchOffState->SetActive(!_isLocked && !_isOn);
  if (_lockedState) _lockedState->SetActive(_isLocked);
}

}  // namespace map
