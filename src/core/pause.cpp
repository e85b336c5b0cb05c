#include "core/pause.h"

#include "core/event_aggregator.h"
#include "engine/container.h"

namespace core {

namespace {

EventAggregator* ProjectBus() {
  engine::ContainerHost* host = engine::ContainerHost::Project();
  if (!host || !host->HasContainer()) return nullptr;
  return host->Current().TryResolve<EventAggregator>();
}

}  // namespace

void Pause::Set(bool isPaused) {
  if (isPaused) {
    if (!IsPaused()) s_pauseTCS.emplace();
    return;
  }
  if (s_pauseTCS && !s_pauseTCS->IsDone()) s_pauseTCS->SetResult(true);
}

bool Pause::IsPaused() { return s_pauseTCS && !s_pauseTCS->IsDone(); }

void Pause::PublishStopCheck() {
  // Looked up at each use: a soft relaunch replaces the bus.
  EventAggregator* bus = s_aggregator ? s_aggregator : ProjectBus();
  if (bus) bus->SendEvent(NeedToCheckGsmShouldStopEvent{});
}

engine::Task<bool> Pause::HandlePause() {
  PublishStopCheck();
  if (!s_pauseTCS) {
    // The gate is made on first use, when a main loop exists to resume its waiters.
    s_pauseTCS.emplace();
    s_pauseTCS->SetResult(true);
  }
  return s_pauseTCS->GetTask();
}

engine::Task<> Pause::Delay(engine::Owner& owner, int milliseconds) {
  engine::Task<bool> gate = HandlePause();
  return Wait(owner, milliseconds, std::move(gate));
}

engine::Task<> Pause::Wait(engine::Owner&, int milliseconds, engine::Task<bool> gate) {
  // The timer starts here, before the first suspension, so time and pause overlap.
  co_await engine::Delay(milliseconds / 1000.0);
  co_await gate;
}

}  // namespace core
