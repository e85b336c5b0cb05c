#include "battle/outcome/loose_components.h"

#include "battle/loop/battle_events.h"
#include "battle/moves/move_events.h"
#include "battle/outcome/outcome_events.h"
#include "battle/outcome/outcome_services.h"
#include "core/events/battle_events.h"
#include "core/pause.h"
#include "level/economy/level_economy.h"
#include "level/elements/element_events.h"
#include "level/model/level_model.h"
#include "level/model/loose_by_turns_data.h"
#include "level/model/temporary_data_container.h"

namespace battle {

LooseCheckComponent::LooseCheckComponent(level::LooseByTurnsData& looseProvider)
    : _looseProvider(looseProvider) {}

engine::Task<> LooseCheckComponent::Run() {
  if (_looseProvider.TurnsCount < 1) SetResult(GameState::Loose);
  return BaseComponent::Run();
}

BuyNewStepsComponent::BuyNewStepsComponent(level::LooseByTurnsData& looseProvider, int levelNumber,
                                           core::Awaiter<>& awaiter)
    : _looseProvider(looseProvider), _levelNumber(levelNumber), _awaiter(awaiter) {
  _eventAggregator.Add(*this, &BuyNewStepsComponent::OnContinue);
}

void BuyNewStepsComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &BuyNewStepsComponent::OnContinue);
}

engine::Task<> BuyNewStepsComponent::Run() {
  // An earlier offer (or the rams' gate-fix offer) still waits for its answer.
  if (_awaiter.IsLocked()) co_await _awaiter;
  // The shuffle found no way out: the level is lost without an offer.
  if (_looseProvider.IsLoose) co_return;

  _awaiter.AddRef();
  PreLooseStageEntered offer;
  offer.MovesBuy = _looseProvider.GetMovesBuyData(_levelNumber);
  offer.BuyCount = _looseProvider.CountOfBuys;
  offer.LevelNumber = _levelNumber;
  _eventAggregator.SendEvent(offer);
  // The gate completes only once for good, so a second offer watches the count itself. The
  // plain timer runs on while the game is paused, so the answer is seen at once after it.
  while (_awaiter.IsLocked()) co_await engine::DelayMs(kPollMilliseconds);
}

void BuyNewStepsComponent::OnContinue(core::PreLooseMessage& message) {
  // The rams' gate-fix offer answers through the same message.
  if (message.IsGateFixed) return;
  // Only an answer to an open offer releases the gate; a stray one would unbalance it.
  if (!_awaiter.IsLocked()) return;
  _looseProvider.IsLoose = !message.HasContinue;
  _awaiter.Release();
}

LooseComponent::LooseComponent(level::LevelModel& levelModel) : _levelModel(levelModel) {
  // One set of counters per battle: the level's telemetry starts here.
  OutcomeServices::ActionPhaseAnalytics() = {};
  _eventAggregator.Add(*this, &LooseComponent::OnTurnCountChanges);
  _eventAggregator.Add(*this, &LooseComponent::OnAddedTurns);
  _eventAggregator.Add(*this, &LooseComponent::OnRestart);
}

void LooseComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &LooseComponent::OnTurnCountChanges);
  _eventAggregator.Remove(*this, &LooseComponent::OnAddedTurns);
  _eventAggregator.Remove(*this, &LooseComponent::OnRestart);
}

void LooseComponent::OnTurnCountChanges(PlayerSwipedEvent&) {
  level::LooseByTurnsData& moves = _levelModel.LooseProvider();
  moves.TurnsCount -= 1;
  TurnsCountChangedEvent changed;
  changed.Count = moves.TurnsCount;
  changed.WasTurnsAdded = false;
  _eventAggregator.SendEvent(changed);
  ActionPhaseAnalyticsData& analytics = OutcomeServices::ActionPhaseAnalytics();
  analytics.TurnsCount = moves.TurnsCount;
  analytics.UsedTurnsCount += 1;
}

void LooseComponent::OnAddedTurns(level::AddedStepsEvent& event) {
  // A purchase counts before anything hears of the moves; the sender does not wait for the
  // counter's update.
  if (event.isBought) _levelModel.LooseProvider().CountOfBuys += 1;
  AddTurns(event.Count, event.AnimDelayMilliseconds);
}

engine::Task<> LooseComponent::AddTurns(int count, int animDelayMilliseconds) {
  level::LooseByTurnsData& moves = _levelModel.LooseProvider();
  moves.TurnsCount += count;
  ActionPhaseAnalyticsData& analytics = OutcomeServices::ActionPhaseAnalytics();
  analytics.TurnsCount = moves.TurnsCount;
  analytics.AddedTurnsCount += count;
  co_await core::Pause::Delay(*this, animDelayMilliseconds);
  TurnsCountChangedEvent changed;
  changed.Count = moves.TurnsCount;
  changed.WasTurnsAdded = true;
  _eventAggregator.SendEvent(changed);
}

engine::Task<> LooseComponent::Run() {
  level::LooseByTurnsData& moves = _levelModel.LooseProvider();
  // The player bought a continue: the Loose state's default, Fall, goes on with the moves.
  if (!moves.IsLoose) co_return;

  _awaiter.AddRef();
  level::TemporaryDataContainer& data = _levelModel.TemporaryDataContainer();
  data.ExperienceData.clear();

  GameEnded ended;
  ended.LevelId = _levelModel.LevelId;
  ended.Win = false;
  if (data.LevelData) {
    ended.EnergyCost = data.LevelData->EnergyCost();
    ended.LevelName = data.LevelData->Name();
  }
  ended.Missions = _levelModel.GetMissionsForView();
  _eventAggregator.SendEvent(ended);

  co_await _awaiter;
  SetResult(GameState::Exit);
}

void LooseComponent::OnRestart(core::RestartMessage&) {
  if (_awaiter.IsLocked()) _awaiter.Release();
}

}  // namespace battle
