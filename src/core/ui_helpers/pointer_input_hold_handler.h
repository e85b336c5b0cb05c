#pragma once

#include "engine/input.h"
#include "engine/node.h"
#include "engine/signal.h"

namespace core {

/// Passes the presses and releases over its rectangle on to whoever listens (a booster that
/// shows its tip while held).
class PointerInputHoldHandler : public engine::Node {
 public:
  explicit PointerInputHoldHandler(std::string name = "PointerInputHoldHandler");

  using PointerSignal = engine::Signal<const engine::PointerEvent&>;
  PointerSignal DownEvent;
  PointerSignal UpEvent;

 protected:
  // Taken only when someone listens; otherwise the parent sees the event.
  bool OnPointerDown(const engine::PointerEvent& event) override;
  bool OnPointerUp(const engine::PointerEvent& event) override;
};

}  // namespace core
