/*
 * Opens the slot machine and suspends the coroutine until a SlotsCloseEvent releases the awaiter.
 * StartRun hands over the level before Run calls Init, and without a slots service Run ends at
 * once.
 */
#include "battle/outcome/slots_component.h"

#include "battle/outcome/outcome_services.h"
#include "core/events/battle_events.h"

namespace battle {

SlotsComponent::SlotsComponent(level::LevelModel& levelModel) : _levelModel(levelModel) {
  _eventAggregator.Add(*this, &SlotsComponent::OnSlotsClose);
  if (IOutcomeUser* user = OutcomeServices::Current().User) user->ResetBoosters();
}

void SlotsComponent::UnSubscribe() {
  const OutcomeServices& services = OutcomeServices::Current();
  if (services.Slots) services.Slots->SetInitialized(false);
  if (services.User) services.User->ResetBoosters();
  _eventAggregator.Remove(*this, &SlotsComponent::OnSlotsClose);
}

engine::Task<> SlotsComponent::StartRun() {
  if (ISlotsController* slots = OutcomeServices::Current().Slots) slots->PreInit(_levelModel);
  return BaseComponent::StartRun();
}

engine::Task<> SlotsComponent::Run() {
  ISlotsController* slots = OutcomeServices::Current().Slots;
  if (!slots) co_return;
  // Kept alive by this frame: a close that comes after the wait has ended changes nothing.
  const std::shared_ptr<core::Awaiter<>> closed = std::make_shared<core::Awaiter<>>();
  _awaiter = closed;
  // Locked before Init, so a close event sent from inside Init already finds an awaiter to
  // release.
  closed->AddRef();
  slots->Init();
  co_await *closed;
}

void SlotsComponent::OnSlotsClose(core::SlotsCloseEvent&) {
  // A close that arrives before Run, or a second one after the release, is ignored.
  if (_awaiter && _awaiter->IsLocked()) _awaiter->Release();
}

}  // namespace battle
