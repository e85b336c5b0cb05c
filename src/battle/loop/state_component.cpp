#include "battle/loop/state_component.h"

#include "level/elements/board_services.h"

namespace battle {

core::EventAggregator& BattleBus() {
  if (core::EventAggregator* bus = level::BoardServices::Current().Bus) return *bus;
  // Without a bound bus the battle still runs; its events reach nobody outside it.
  static core::EventAggregator* const kPrivateBus = new core::EventAggregator();
  return *kPrivateBus;
}

BaseComponent::BaseComponent() : _eventAggregator(BattleBus()) {}

engine::Task<> BaseComponent::StartRun() {
  _isComponentAlive = true;
  return engine::CompletedTask();
}

engine::Task<> BaseComponent::Run() { return engine::CompletedTask(); }

engine::Task<> BaseComponent::EndRun() {
  _isComponentAlive = false;
  return engine::CompletedTask();
}

}  // namespace battle
