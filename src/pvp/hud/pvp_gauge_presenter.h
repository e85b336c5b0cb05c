#pragma once

#include <memory>

#include "engine/owner.h"
#include "engine/task.h"
#include "level/boosters/booster_type.h"
#include "level/elements/color_type.h"

namespace battle {
class GameStateChangedEvent;
}
namespace core {
class BoosterActionChanged;
class EventAggregator;
}  // namespace core
namespace level {
class BoostersSpriteResolver;
class IPVPGameSource;
class UnitSpriteResolver;
class PVPTurnSwitchedEvent;
}  // namespace level

namespace pvp {

class PVPGaugeChangedEvent;
class PVPGaugeView;

/// Drives the four power gauges of a match's HUD from the engine's gauge events: each fills,
/// becomes usable a moment after it is full, and drains when used. Only the local player's full
/// gauges can be tapped, and only on the local turn while the board waits for a move; a tap
/// selects the item for use on the board. One for the app's life; bound to each match.
class PVPGaugePresenter : public engine::Owner {
 public:
  /// The full gauge becomes consumable this long after its filled event.
  static constexpr int kConsumableDelayMs = 1250;

  /// The resolvers may be null (no icons).
  /// `games` may be null while no match can run.
  PVPGaugePresenter(core::EventAggregator& bus, level::IPVPGameSource* games,
                    const level::BoostersSpriteResolver* boosterSprites,
                    const level::UnitSpriteResolver* unitSprites);

  void Init(PVPGaugeView& colorBombGaugePlayer, PVPGaugeView& colorBombGaugeOpponent,
            PVPGaugeView& boosterGaugePlayer, PVPGaugeView& boosterGaugeOpponent);
  /// Every gauge back to empty and not usable (at each level start).
  void SetupGauges();
  void DeInit();

 private:
  void OnTurnSwitched(level::PVPTurnSwitchedEvent& event);
  void OnGaugeFilling(PVPGaugeChangedEvent& event);
  void OnGaugeFilled(PVPGaugeChangedEvent& event);
  void OnGaugeDrained(PVPGaugeChangedEvent& event);
  void OnBoosterActionChanged(core::BoosterActionChanged& event);
  void OnGameStateChanged(battle::GameStateChangedEvent& event);
  void HandleGaugeClicked(level::BoosterType type);
  PVPGaugeView* GaugeFor(const PVPGaugeChangedEvent& event) const;
  engine::Task<> MakeConsumableLater(PVPGaugeView* gauge, bool consumable, int generation);

  core::EventAggregator& _eventAggregator;
  level::IPVPGameSource* _games;
  const level::BoostersSpriteResolver* _boosterSpriteResolver;
  const level::UnitSpriteResolver* _unitSpriteResolver;
  PVPGaugeView* _colorBombGaugePlayer = nullptr;
  PVPGaugeView* _colorBombGaugeOpponent = nullptr;
  PVPGaugeView* _boosterGaugePlayer = nullptr;
  PVPGaugeView* _boosterGaugeOpponent = nullptr;
  level::ColorType _captainPlayer = level::ColorType::None;
  level::ColorType _captainOpponent = level::ColorType::None;
  bool _isPlayerTurn = false;
  /// The local turn's board waits for a move (PlayerAction or the turn machine's state).
  bool _isWaitingForMove = false;
  bool _hasPlayedSFX = false;
  bool _subscribed = false;
  bool _tapsAttached = false;
  /// Rises at each binding: a late consumable delay of an earlier match does nothing.
  int _generation = 0;
};

}  // namespace pvp
