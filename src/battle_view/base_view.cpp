/*
 * Holds what the board views share: switching on and off, a delayed departure, and sending touches
 * to the board's bus. A view that ends with an animation calls BeginLeave from SwitchOff and
 * EndLeave when it is done, and WhenLeft holds the follow-up in between. Input for a board without
 * a bus is dropped.
 */
#include "battle_view/base_view.h"

#include "battle_view/board_input_events.h"
#include "core/event_aggregator.h"
#include "engine/visual.h"
#include "level/elements/board_services.h"

namespace battle_view {

void layers::UseBoardLayers() {
  engine::sorting_layers::Set({"Default", kFloor, kElements, kOverlay, kAction, kTutorial});
}

BaseView::BaseView(std::string name) : engine::Node(std::move(name)) {}

void BaseView::SetPosition(glm::vec3 target) { PlaceAt({target.x, target.y, target.y}); }

void BaseView::SetViewActive(bool isActive) {
  // Must come before the hooks: BeginLeave, called from SwitchOff, turns the node on again, and a
  // later SetActive(false) would hide the ending.
  SetActive(isActive);
  if (isActive) {
    SwitchOn();
  } else {
    SwitchOff();
  }
}

void BaseView::BeginLeave() {
  _leaving = true;
  // Switched off by now: the end plays only on an active node.
  SetActive(true);
}

void BaseView::EndLeave() {
  if (!_leaving) return;
  _leaving = false;
  if (std::function<void()> then = std::move(_whenLeft)) {
    // Cleared before the call, so that the callback may itself start a new leave and register
    // another follow-up.
    _whenLeft = nullptr;
    then();
  }
}

void BaseView::WhenLeft(std::function<void()> then) {
  if (!_leaving) {
    if (then) then();
    return;
  }
  // One follow-up is held: a second call during the same leave replaces the first.
  _whenLeft = std::move(then);
}

core::EventAggregator* BaseView::Bus() { return level::BoardServices::Current().Bus; }

namespace {
void SendPointer(level::GridCell cell, ItemPointerEvent::PointerType type) {
  core::EventAggregator* bus = level::BoardServices::Current().Bus;
  if (!bus) return;
  ItemPointerEvent event;
  event.MapIndex = cell;
  event.Type = type;
  bus->SendEvent(event);
}
}  // namespace

void BoardPointerInput::Click(level::GridCell cell) {
  core::EventAggregator* bus = level::BoardServices::Current().Bus;
  if (!bus) return;
  ItemClickEvent event;
  event.MapIndex = cell;
  bus->SendEvent(event);
}
void BoardPointerInput::Enter(level::GridCell cell) {
  SendPointer(cell, ItemPointerEvent::PointerType::Enter);
}
void BoardPointerInput::Down(level::GridCell cell) {
  SendPointer(cell, ItemPointerEvent::PointerType::Down);
}
void BoardPointerInput::Up(level::GridCell cell) {
  SendPointer(cell, ItemPointerEvent::PointerType::Up);
}

}  // namespace battle_view
