/*
 * Opens a tooltip on a press and runs a coroutine that closes it once the minimum time has passed
 * and the finger is up. Items on the same event bus close each other through the hide event, and
 * screens follow along through the toggled event. Without a bus an item still works, but alone.
 */
#include "core/tooltips/inspectable_item.h"

namespace core {

InspectableItem::InspectableItem(std::string name, TooltipContext context, engine::Node& tooltip,
                                 float tooltipDuration)
    : Node(std::move(name)),
      _tooltipContext(context),
      _tooltip(tooltip),
      _tooltipDuration(tooltipDuration) {
  SetHitTarget(true);
}

// Called here because a waiting ShowTooltip reads this class's fields, which are already gone when
// the base destructor runs.
InspectableItem::~InspectableItem() { EndOwned(); }

void InspectableItem::RegisterEvents(EventAggregator* bus) {
  if (!bus) return;
  _eventAggregator = bus;
  bus->Add(*this, &InspectableItem::OnHideOtherTooltipsEvent);
  bus->Add(*this, &InspectableItem::OnCloseAllTooltips);
}

void InspectableItem::UnregisterEvents(EventAggregator* bus) {
  if (!bus) return;
  bus->Remove(*this, &InspectableItem::OnHideOtherTooltipsEvent);
  bus->Remove(*this, &InspectableItem::OnCloseAllTooltips);
}

void InspectableItem::Start() { _tooltip.SetActive(false); }

void InspectableItem::OnDestroy() { UnregisterEvents(_eventAggregator); }

bool InspectableItem::OnPointerDown(const engine::PointerEvent&) {
  _isBeingHeld = true;
  ShowTooltip();
  return true;
}

bool InspectableItem::OnPointerUp(const engine::PointerEvent&) {
  // Only clears the flag; the running ShowTooltip sees it and does the closing.
  _isBeingHeld = false;
  return true;
}

engine::Task<> InspectableItem::ShowTooltip() {
  if (_eventAggregator) {
    HideOtherInspectableTooltipsEvent hide;
    hide.UnaffectedInspectable = this;
    // Sent before the opened event. The other items close silently, so listeners do not get a
    // "closed" after this item's "opened".
    _eventAggregator->SendEvent(hide);
    _eventAggregator->SendEvent(TooltipsContextToggledEvent(_tooltipContext, true));
  }
  _tooltip.SetActive(true);
  // The close count at opening. If it was 4 and another item's press closes this one, the count
  // becomes 5 and the routine ends at its next frame without closing again.
  const int routine = _routines;
  float shown = 0;
  while (shown < _tooltipDuration) {
    co_await engine::NextFrame();
    if (routine != _routines) co_return;  // closed meanwhile
    // Counts scaled time, so the minimum stretches in slow motion and stands still at a time scale
    // of 0.
    shown += static_cast<float>(engine::kStepSeconds * engine::Scheduler::Current().TimeScale());
  }
  while (_isBeingHeld) {
    co_await engine::NextFrame();
    if (routine != _routines) co_return;
  }
  CloseTooltip(true);
}

void InspectableItem::OnHideOtherTooltipsEvent(HideOtherInspectableTooltipsEvent& event) {
  if (event.UnaffectedInspectable != this) CloseTooltip(false);
}

void InspectableItem::OnCloseAllTooltips(CloseAllTooltipsEvent&) { CloseTooltip(true); }

void InspectableItem::CloseTooltip(bool withEvent) {
  // Every show routine of this item stops at its next step.
  ++_routines;
  _tooltip.SetActive(false);
  if (withEvent && _eventAggregator) {
    // Sent whether or not this tooltip was open, so listeners can get several "closed" events from
    // one close-all request.
    _eventAggregator->SendEvent(TooltipsContextToggledEvent(_tooltipContext, false));
  }
}

}  // namespace core
