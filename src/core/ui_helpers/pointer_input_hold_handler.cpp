/*
 * Counts a signal's listeners before invoking it. Presses and releases are judged separately, so
 * with a listener for presses alone the release still returns false and is not taken.
 */
#include "core/ui_helpers/pointer_input_hold_handler.h"

namespace core {

PointerInputHoldHandler::PointerInputHoldHandler(std::string name) : Node(std::move(name)) {
  SetHitTarget(true);
}

bool PointerInputHoldHandler::OnPointerDown(const engine::PointerEvent& event) {
  if (DownEvent.Count() == 0) return false;
  DownEvent.Invoke(event);
  return true;
}

bool PointerInputHoldHandler::OnPointerUp(const engine::PointerEvent& event) {
  if (UpEvent.Count() == 0) return false;
  UpEvent.Invoke(event);
  return true;
}

}  // namespace core
