#pragma once

#include "core/event_aggregator.h"
#include "core/event_data.h"
#include "engine/node.h"
#include "engine/task.h"

namespace core {

/// Which screen a tooltip belongs to.
enum class TooltipContext { PVP_RewardProgression = 0 };

class InspectableItem;

/// Another item opened its tooltip; every other one closes.
class HideOtherInspectableTooltipsEvent : public EventData {
 public:
  InspectableItem* UnaffectedInspectable = nullptr;
};

/// A screen asks every tooltip to close.
class CloseAllTooltipsEvent : public EventData {};

/// The tooltips of a context opened or closed (a screen shows a back button while they are open).
class TooltipsContextToggledEvent : public EventData {
 public:
  TooltipsContextToggledEvent() = default;
  TooltipsContextToggledEvent(TooltipContext context, bool isOpen)
      : Context(context), IsOpen(isOpen) {}
  TooltipContext Context = TooltipContext::PVP_RewardProgression;
  bool IsOpen = false;
};

/// Shows its tooltip while the player presses and holds it: the tooltip opens on the press, stays
/// at least `_tooltipDuration` seconds of game time, and closes once the finger is up after that.
/// Only one tooltip is open at a time.
class InspectableItem : public engine::Node {
 public:
  InspectableItem(std::string name, TooltipContext context, engine::Node& tooltip,
                  float tooltipDuration = 2);
  ~InspectableItem() override;

  void RegisterEvents(EventAggregator* bus);
  void UnregisterEvents(EventAggregator* bus);

 protected:
  void Start() override;
  void OnDestroy() override;
  bool OnPointerDown(const engine::PointerEvent& event) override;
  bool OnPointerUp(const engine::PointerEvent& event) override;
  virtual void OnHideOtherTooltipsEvent(HideOtherInspectableTooltipsEvent& event);

 private:
  void OnCloseAllTooltips(CloseAllTooltipsEvent& event);
  engine::Task<> ShowTooltip();
  void CloseTooltip(bool withEvent);

  TooltipContext _tooltipContext;
  engine::Node& _tooltip;
  float _tooltipDuration;
  EventAggregator* _eventAggregator = nullptr;
  bool _isBeingHeld = false;
  /// Raised by every close; a show routine that sees it change stops.
  int _routines = 0;
};

}  // namespace core
