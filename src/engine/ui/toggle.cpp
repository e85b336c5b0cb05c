/*
 * Switches a toggle's state and looks, and lets a group turn the other members off. Toggle and
 * group point at each other without owning, so SetGroup is the single place that updates both
 * sides, and both destructors go through it. Turning on runs SetIsOn, then the group's TurnedOn,
 * which calls SetIsOn(false) on the others.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine {

Toggle::Toggle(std::string name, bool isOn) : Control(std::move(name)), _isOn(isOn) {}

Toggle::Toggle(const Toggle& other)
    : Control(other), ClickSound(other.ClickSound), _isOn(other._isOn) {}

std::unique_ptr<Node> Toggle::CloneThis() const { return std::unique_ptr<Node>(new Toggle(*this)); }

void Toggle::OnCloned(const Node& original) {
  const auto& from = static_cast<const Toggle&>(original);
  OnLook = CopyOf(original, from.OnLook);
  OffLook = CopyOf(original, from.OffLook);
  DisabledLook = CopyOf(original, from.DisabledLook);
}

Toggle::~Toggle() { SetGroup(nullptr); }

void Toggle::SetGroup(ToggleGroup* group) {
  if (group == _group) return;
  if (_group) _group->Leave(*this);
  _group = group;
  if (_group) _group->Join(*this);
}

void Toggle::SetIsOn(bool isOn, bool notify) {
  if (isOn == _isOn) return;
  _isOn = isOn;
  RefreshLook();
  // The group comes before this toggle's own OnChanged, so the others have been told to turn off
  // by the time its subscribers run. Those nested calls pass false and so never come back to
  // TurnedOn.
  if (isOn && _group) _group->TurnedOn(*this);
  if (notify) OnChanged.Invoke(isOn);
}

void Toggle::RefreshLook() {
  if (Node* on = OnLook.Get()) on->SetActive(_isOn);
  if (Node* off = OffLook.Get()) off->SetActive(!_isOn);
  if (Node* disabled = DisabledLook.Get()) disabled->SetActive(!IsEnabled());
}

bool Toggle::OnPointerClick(const PointerEvent&) {
  if (!IsEnabled()) return true;
  if (_group && _isOn) return true;  // a tab stays selected
  PlayClickSound(ClickSound);
  SetIsOn(!_isOn);
  return true;
}

ToggleGroup::~ToggleGroup() {
  // Walks a copy, since SetGroup(nullptr) calls Leave, which erases from `_toggles`.
  for (Toggle* toggle : std::vector<Toggle*>(_toggles)) toggle->SetGroup(nullptr);
}

Toggle* ToggleGroup::Selected() const {
  for (Toggle* toggle : _toggles) {
    if (toggle->IsOn()) return toggle;
  }
  return nullptr;
}

void ToggleGroup::Join(Toggle& toggle) {
  _toggles.push_back(&toggle);
  // A newcomer that is already on wins over the member that was on before.
  if (toggle.IsOn()) TurnedOn(toggle);
}

void ToggleGroup::Leave(Toggle& toggle) { std::erase(_toggles, &toggle); }

void ToggleGroup::TurnedOn(Toggle& chosen) {
  // Also a copy: SetIsOn notifies subscribers, who may change the group's membership during the
  // loop.
  for (Toggle* toggle : std::vector<Toggle*>(_toggles)) {
    if (toggle != &chosen && toggle->IsOn()) toggle->SetIsOn(false);
  }
}

}  // namespace engine
