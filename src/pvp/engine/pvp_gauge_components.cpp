/*
 * Turns matched figures into gauge points for the player on the move and reports the changes with
 * PVPGaugeChangedEvent. A Match pass goes through ProcessGauge, which asks the subclass for the
 * figures and the gauge, adds the points and announces the result. Draining takes two steps: using
 * a full gauge's item only records the gauge and its owner, and the next PlayerAction state or
 * turn switch empties it. That record lives in _usedGauge and _usedBy, and it outlasts a stage
 * change, so only the drain itself, a newer use or UnSubscribe ends it.
 */
#include "pvp/engine/pvp_gauge_components.h"

#include "core/pause.h"
#include "level/pvp/pvp_level_model.h"
#include "pvp/engine/pvp_engine_services.h"
#include "pvp/engine/pvp_game_settings.h"
#include "pvp/engine/pvp_game_state_machine.h"

namespace pvp {

using Action = PVPGaugeChangedEvent::ActionType;

PVPAbstractGaugeComponent::PVPAbstractGaugeComponent(level::PVPLevelModel& levelModel,
                                                     PVPGameStateMachine& stateMachine,
                                                     int fillingMilliseconds)
    : _levelModel(levelModel),
      _stateMachine(stateMachine),
      _fillingMilliseconds(fillingMilliseconds) {}

void PVPAbstractGaugeComponent::EnableComponent() {
  BaseComponent::EnableComponent();
  // Enabled again at every stage change: one subscription however often.
  if (_subscribed) return;
  _subscribed = true;
  _eventAggregator.Add(*this, &PVPAbstractGaugeComponent::OnGaugeItemUsed);
  _eventAggregator.Add(*this, &PVPAbstractGaugeComponent::OnGaugeDataUpdated);
}

// Leaves the two drain subscriptions alone. An item used in one stage is drained in a later one,
// when this component may already be disabled, so removing them here would leave the gauge full.
void PVPAbstractGaugeComponent::DisableComponent() {
  BaseComponent::DisableComponent();
  if (!_subscribed) return;
  _subscribed = false;
  _eventAggregator.Remove(*this, &PVPAbstractGaugeComponent::OnGaugeItemUsed);
  _eventAggregator.Remove(*this, &PVPAbstractGaugeComponent::OnGaugeDataUpdated);
}

// Drops a pending drain without emptying the gauge or announcing anything.
void PVPAbstractGaugeComponent::UnSubscribe() {
  DisableComponent();
  RemoveReset();
}

void PVPAbstractGaugeComponent::Announce(Action action,
                                         const std::shared_ptr<level::PVPPlayerData>& player,
                                         const level::PVPAbstractGaugeModel& gauge) {
  PVPGaugeChangedEvent event;
  event.Player = player;
  event.Target = gauge.GaugeType();
  event.Action = action;
  // Each action fills in only its own fields: Filling carries the duration, Filled the points, and
  // Drained neither, so a listener must look at Action before it reads them.
  if (action == Action::Filling) {
    event.ProcessTime = static_cast<float>(_fillingMilliseconds);
  } else if (action == Action::Filled) {
    event.MaxPts = gauge.MaxPts();
    event.CurrentPts = gauge.CurrentPts();
  }
  _eventAggregator.SendEvent(event);
}

engine::Task<> PVPAbstractGaugeComponent::ProcessGauge() {
  const std::vector<level::MatchForm> figures = GetEffectiveMatches();
  if (figures.empty()) co_return;
  level::PVPAbstractGaugeModel& gauge = GetGaugeModel();
  const int before = gauge.CurrentPts();
  // A pass that leaves the points as they were, for example on a gauge that takes no more, stays
  // silent.
  if (gauge.UpdatePts(figures) == before) co_return;
  // Player and gauge are both fetched before the wait, so Filled names the same pair as Filling
  // even if the turn passes on in between.
  const std::shared_ptr<level::PVPPlayerData> player = _levelModel.CurrentPlayer();
  Announce(Action::Filling, player, gauge);
  if (_fillingMilliseconds > 0) co_await core::Pause::Delay(*this, _fillingMilliseconds);
  Announce(Action::Filled, player, gauge);
}

void PVPAbstractGaugeComponent::OnGaugeItemUsed(battle::BoosterUsedEvent& event) {
  level::PVPAbstractGaugeModel& gauge = GetGaugeModel();
  // Fullness is checked at the moment of use. The same item used while the gauge is not full arms
  // no drain and keeps the points.
  if (event.BoosterUsed != gauge.ItemType() || !gauge.IsFull()) return;
  // Clears an earlier use that has not drained yet, so the two handlers below are never subscribed
  // twice.
  RemoveReset();
  _usedGauge = &gauge;
  // The owner is stored now because the current player may be another one by the time the drain
  // runs.
  _usedBy = _levelModel.CurrentPlayer();
  _eventAggregator.Add(*this, &PVPAbstractGaugeComponent::OnStateChanged);
  _eventAggregator.Add(*this, &PVPAbstractGaugeComponent::OnTurnSwitching);
}

void PVPAbstractGaugeComponent::OnStateChanged(battle::GameStateChangedEvent& event) {
  // The states between the use and PlayerAction pass by without effect. Points gained during them
  // are wiped by the drain as well, since it sets the gauge to 0.
  if (event.State != battle::GameState::PlayerAction) return;
  ResetGauge();
}

void PVPAbstractGaugeComponent::OnTurnSwitching(PVPTurnSwitchingEvent&) { ResetGauge(); }

// Copies both fields first because RemoveReset clears them. It unsubscribes before announcing, so
// of the two possible triggers the first one drains and the other finds nothing left to do.
void PVPAbstractGaugeComponent::ResetGauge() {
  level::PVPAbstractGaugeModel* gauge = _usedGauge;
  const std::shared_ptr<level::PVPPlayerData> player = _usedBy;
  RemoveReset();
  if (!gauge) return;
  gauge->SetCurrentPts(0);
  Announce(Action::Drained, player, *gauge);
}

void PVPAbstractGaugeComponent::RemoveReset() {
  // _usedGauge doubles as the mark that the two drain handlers are subscribed: it is set just
  // before they are added and cleared together with them.
  if (!_usedGauge) return;
  _usedGauge = nullptr;
  _usedBy.reset();
  _eventAggregator.Remove(*this, &PVPAbstractGaugeComponent::OnStateChanged);
  _eventAggregator.Remove(*this, &PVPAbstractGaugeComponent::OnTurnSwitching);
}

void PVPAbstractGaugeComponent::OnGaugeDataUpdated(PVPUpdateGaugeDataEvent& event) {
  if (!event.GaugeModel) return;
  UpdateGauge(event.GaugeModel, event.Amount);
}

// Takes the shared pointer by value, so the coroutine keeps the gauge alive through the delay
// after the event that brought it is gone.
engine::Task<> PVPAbstractGaugeComponent::UpdateGauge(
    std::shared_ptr<level::PVPAbstractGaugeModel> gauge, int amount) {
  const int before = gauge->CurrentPts();
  if (gauge->UpdatePts(amount) == before) co_return;
  const std::shared_ptr<level::PVPPlayerData> player = _levelModel.CurrentPlayer();
  Announce(Action::Filling, player, *gauge);
  if (_fillingMilliseconds > 0) co_await core::Pause::Delay(*this, _fillingMilliseconds);
  Announce(Action::Filled, player, *gauge);
}

namespace {

/// The pass's figures that a swipe made, optionally of one colour only.
std::vector<level::MatchForm> SwipeFigures(level::PVPLevelModel& levelModel,
                                           const PVPGameStateMachine& machine,
                                           std::optional<level::ColorType> colour) {
  std::vector<level::MatchForm> figures;
  // The flag describes how the whole move began. A move begun with a booster therefore fills
  // nothing, not even from the figures that fall into place after it.
  if (!machine.IsManualMatch) return figures;
  for (const level::MatchForm& figure : levelModel.TemporaryDataContainer().MatchForms) {
    if (figure.FromBooster) continue;
    // Without a colour all swipe figures pass. With red asked for, a red figure, a blue one and a
    // red one made by a booster yield just the first.
    if (colour && figure.Color != *colour) continue;
    figures.push_back(figure);
  }
  return figures;
}

}  // namespace

PVPColorBombGaugeComponent::PVPColorBombGaugeComponent(level::PVPLevelModel& levelModel,
                                                       PVPGameStateMachine& stateMachine)
    : PVPAbstractGaugeComponent(levelModel, stateMachine, 0) {}

// Looked up anew on each call, so it follows the turn. The player's gauge model must exist, as it
// is dereferenced unchecked.
level::PVPAbstractGaugeModel& PVPColorBombGaugeComponent::GetGaugeModel() {
  return *_levelModel.GetCurrentPlayerModel().ColorBombGaugeModel;
}

std::vector<level::MatchForm> PVPColorBombGaugeComponent::GetEffectiveMatches() {
  return SwipeFigures(_levelModel, _stateMachine, std::nullopt);
}

PVPBoosterGaugeComponent::PVPBoosterGaugeComponent(level::PVPLevelModel& levelModel,
                                                   PVPGameStateMachine& stateMachine)
    : PVPAbstractGaugeComponent(levelModel, stateMachine, 0) {}

engine::Task<> PVPBoosterGaugeComponent::Run() {
  // The first scripted match keeps the booster gauge still. Only a match played on this device
  // can be that match: against a real rival both boards fill it, whatever step this player's
  // save holds.
  const PVPEngineServices& services = PVPEngineServices::Current();
  const bool playedHere = services.Settings && services.Settings->Settings() &&
                          services.Settings->Settings()->IsBotGame;
  if (playedHere && services.FirstTime && services.FirstTime->IsInMatchA()) {
    // Only the filling from figures stops here. A PVPUpdateGaugeDataEvent still changes the gauge,
    // because its handler does not go through Run.
    return engine::CompletedTask();
  }
  return ProcessGauge();
}

level::PVPAbstractGaugeModel& PVPBoosterGaugeComponent::GetGaugeModel() {
  return *_levelModel.GetCurrentPlayerModel().BoosterGaugeModel;
}

std::vector<level::MatchForm> PVPBoosterGaugeComponent::GetEffectiveMatches() {
  return SwipeFigures(_levelModel, _stateMachine, _levelModel.GetCurrentPlayerModel().CaptainColor);
}

}  // namespace pvp
