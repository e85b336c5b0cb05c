#pragma once

#include <boost/describe/enum.hpp>

#include "core/event_aggregator.h"
#include "core/event_data.h"
#include "engine/node.h"
#include "engine/task.h"

namespace core {

/// Which screen a tooltip belongs to.
enum class TooltipContext { PVP_RewardProgression = 0 };
BOOST_DESCRIBE_ENUM(TooltipContext, PVP_RewardProgression)

class InspectableItem;

/// Another item opened its tooltip; every other one closes.
class HideOtherInspectableTooltipsEvent : public EventData {
 public:
  HideOtherInspectableTooltipsEvent() = default;
  explicit HideOtherInspectableTooltipsEvent(InspectableItem* unaffected)
      : UnaffectedInspectable(unaffected) {}
  InspectableItem* UnaffectedInspectable = nullptr;
};
// The sending item is a live object, not data: it is left out of the JSON form.
BOOST_DESCRIBE_STRUCT(HideOtherInspectableTooltipsEvent, (EventData), ())

/// A screen asks every tooltip to close.
class CloseAllTooltipsEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(CloseAllTooltipsEvent, (EventData), ())

/// The tooltips of a context opened or closed (a screen shows a back button while they are open).
class TooltipsContextToggledEvent : public EventData {
 public:
  TooltipsContextToggledEvent() = default;
  TooltipsContextToggledEvent(TooltipContext context, bool tooltipsAreActive)
      : Context(context), TooltipsAreActive(tooltipsAreActive) {}
  TooltipContext Context = TooltipContext::PVP_RewardProgression;
  bool TooltipsAreActive = false;
};
BOOST_DESCRIBE_STRUCT(TooltipsContextToggledEvent, (EventData), (Context, TooltipsAreActive))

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
