#pragma once

#include <memory>
#include <vector>

#include "battle/boosters/booster_events.h"
#include "battle/loop/game_state.h"
#include "battle/loop/state_component.h"
#include "level/model/match_form.h"
#include "pvp/engine/pvp_events.h"

namespace level {
class PVPLevelModel;
}

namespace pvp {

class PVPGameStateMachine;

/// Fills the current player's gauge from the figures of each Match pass of a swipe and
/// announces it (Filling, then Filled); drains it once its full item was used, when the battle
/// next enters the player's state or the turn is about to switch. Runs for the local player's
/// moves and for the rival's replayed ones alike, so both clients keep both players' gauges.
class PVPAbstractGaugeComponent : public battle::BaseComponent {
 public:
  PVPAbstractGaugeComponent(level::PVPLevelModel& levelModel, PVPGameStateMachine& stateMachine,
                            int fillingMilliseconds);

  void EnableComponent() override;
  void DisableComponent() override;
  void UnSubscribe() override;

  /// The current player's gauge of this kind.
  virtual level::PVPAbstractGaugeModel& GetGaugeModel() = 0;
  /// The figures of this Match pass that fill the gauge.
  virtual std::vector<level::MatchForm> GetEffectiveMatches() = 0;

 protected:
  engine::Task<> ProcessGauge();

  level::PVPLevelModel& _levelModel;
  PVPGameStateMachine& _stateMachine;

 private:
  void OnGaugeItemUsed(battle::BoosterUsedEvent& event);
  void OnGaugeDataUpdated(PVPUpdateGaugeDataEvent& event);
  engine::Task<> UpdateGauge(std::shared_ptr<level::PVPAbstractGaugeModel> gauge, int amount);
  void OnStateChanged(battle::GameStateChangedEvent& event);
  void OnTurnSwitching(PVPTurnSwitchingEvent& event);
  void ResetGauge();
  void Announce(PVPGaugeChangedEvent::ActionType action,
                const std::shared_ptr<level::PVPPlayerData>& player,
                const level::PVPAbstractGaugeModel& gauge);
  void RemoveReset();

  int _fillingMilliseconds;
  bool _subscribed = false;
  /// The used gauge and its owner, until the reset drains it.
  level::PVPAbstractGaugeModel* _usedGauge = nullptr;
  std::shared_ptr<level::PVPPlayerData> _usedBy;
};

class PVPColorBombGaugeComponent final : public PVPAbstractGaugeComponent {
 public:
  PVPColorBombGaugeComponent(level::PVPLevelModel& levelModel, PVPGameStateMachine& stateMachine);

  engine::Task<> Run() override { return ProcessGauge(); }
  level::PVPAbstractGaugeModel& GetGaugeModel() override;
  /// The pass's figures not made by a booster, while the move began with a swipe.
  std::vector<level::MatchForm> GetEffectiveMatches() override;
};

/// Only figures of the current player's captain colour count. Stands still during the first
/// scripted match (a match played on this device while the player is at that step).
class PVPBoosterGaugeComponent final : public PVPAbstractGaugeComponent {
 public:
  PVPBoosterGaugeComponent(level::PVPLevelModel& levelModel, PVPGameStateMachine& stateMachine);

  engine::Task<> Run() override;
  level::PVPAbstractGaugeModel& GetGaugeModel() override;
  std::vector<level::MatchForm> GetEffectiveMatches() override;
};

}  // namespace pvp
