#pragma once

#include <optional>
#include <string>

#include <boost/describe/class.hpp>
#include <glm/vec3.hpp>

#include "core/event_data.h"

// Battle events whose fields need no board types, so that the level UI, the HUD popups and the
// tutorials can hear them as well as the battle.

namespace core {

/// The turns left changed.
class TurnsCountChangedEvent : public EventData {
 public:
  /// Turns left.
  int Count = 0;
  /// Turns were just added.
  bool WasTurnsAdded = false;
  bool ThiefPhase = false;
  /// Where the added turns fly in from, when they do.
  std::optional<glm::vec3> StartPos;
};
BOOST_DESCRIBE_STRUCT(TurnsCountChangedEvent, (EventData), (Count, WasTurnsAdded, ThiefPhase))

/// One of the thief phase's strikes paid by a booster unit: the booster's button shows `Count`
/// boosters of type `item` left. Heard apart from its base, since the bus is keyed by class.
class BoosterCountChangedEvent : public TurnsCountChangedEvent {
 public:
  int item = 0;
};
BOOST_DESCRIBE_STRUCT(BoosterCountChangedEvent, (TurnsCountChangedEvent), (item))

/// The score reached a star threshold (sent once per level, with 3).
class LevelStarsUpdatedEvent : public EventData {
 public:
  int Stars = 0;
};
BOOST_DESCRIBE_STRUCT(LevelStarsUpdatedEvent, (EventData), (Stars))

/// Restart was pressed in a level.
class RestartMessage : public EventData {};
BOOST_DESCRIBE_STRUCT(RestartMessage, (EventData), ())

/// Restart was cancelled.
class CancelRestartMessage : public EventData {};
BOOST_DESCRIBE_STRUCT(CancelRestartMessage, (EventData), ())

/// The player answered the continue offer, or the fix-the-gate offer.
class PreLooseMessage : public EventData {
 public:
  bool HasContinue = false;
  bool IsGateFixed = false;
};
BOOST_DESCRIBE_STRUCT(PreLooseMessage, (EventData), (HasContinue, IsGateFixed))

/// The autoplay button was pressed.
class AutoplayClickedEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(AutoplayClickedEvent, (EventData), ())

/// The board's input is blocked or released.
class InputBlockerEvent : public EventData {
 public:
  bool IsBlocked = false;
};
BOOST_DESCRIBE_STRUCT(InputBlockerEvent, (EventData), (IsBlocked))

/// Units started or stopped matching.
class MatchUnitsEvent : public EventData {
 public:
  bool IsStarted = false;
};
BOOST_DESCRIBE_STRUCT(MatchUnitsEvent, (EventData), (IsStarted))

/// A boss attacked.
class BossAttackEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(BossAttackEvent, (EventData), ())

/// An enemy took its turn.
class EnemyActionEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(EnemyActionEvent, (EventData), ())

/// A dragon nest hatched a baby dragon.
class SpawnBabyDragonEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(SpawnBabyDragonEvent, (EventData), ())

/// A firework was destroyed.
class FireworkDestroyEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(FireworkDestroyEvent, (EventData), ())

/// The booster's target selection changed.
class BoosterActionChanged : public EventData {};
BOOST_DESCRIBE_STRUCT(BoosterActionChanged, (EventData), ())

/// The booster's highlight on the board changed.
class BoosterHighlightChanged : public EventData {
 public:
  bool IsInitialHighlight = false;
  bool CanApplyBooster = false;
  bool IsAdditionalBooster = false;
  std::string CantApplyReason;
};
BOOST_DESCRIBE_STRUCT(BoosterHighlightChanged, (EventData),
                      (IsInitialHighlight, CanApplyBooster, IsAdditionalBooster, CantApplyReason))

/// The colour bomb's filling was switched on or off.
class ColorBombSwitchActiveEvent : public EventData {
 public:
  bool IsActive = false;
};
BOOST_DESCRIBE_STRUCT(ColorBombSwitchActiveEvent, (EventData), (IsActive))

/// The colour bomb's fill changed.
class ColorBombFilledEvent : public EventData {
 public:
  int MaxValue = 0;
  float CurrentValue = 0;
};
BOOST_DESCRIBE_STRUCT(ColorBombFilledEvent, (EventData), (MaxValue, CurrentValue))

/// The colour bomb is filling; its view waits `TimeForWait` seconds.
class ColorBombFillingEvent : public EventData {
 public:
  /// 0.75 times the fill animation's time.
  float TimeForWait = 0;
};
BOOST_DESCRIBE_STRUCT(ColorBombFillingEvent, (EventData), (TimeForWait))

/// The thief's skip button was pressed.
class SkipThiefEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(SkipThiefEvent, (EventData), ())

/// The thief is shown.
class ThiefDisplayedEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(ThiefDisplayedEvent, (EventData), ())

/// The thief jumped.
class ThiefJumpEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(ThiefJumpEvent, (EventData), ())

/// The hits on the thief were counted at the win.
class ThiefHitsCounted : public EventData {
 public:
  int Count = 0;
};
BOOST_DESCRIBE_STRUCT(ThiefHitsCounted, (EventData), (Count))

// The level-start slot machine.

/// The slot machine is set up.
class SlotsInitializedEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(SlotsInitializedEvent, (EventData), ())
/// The slot popup is shown.
class SlotsOpenEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(SlotsOpenEvent, (EventData), ())
/// A bet was played.
class SlotsSpinEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(SlotsSpinEvent, (EventData), ())
/// A spin paid by a video starts.
class SlotsAdsSpinStartEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(SlotsAdsSpinStartEvent, (EventData), ())
/// An additional spin starts.
class SlotsAdditionalSpinStartEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(SlotsAdditionalSpinStartEvent, (EventData), ())
/// An additional spin finished.
class SlotsAdditionalSpinFinishEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(SlotsAdditionalSpinFinishEvent, (EventData), ())
/// A spin hit the jackpot.
class SlotJackpotEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(SlotJackpotEvent, (EventData), ())
/// A spin showed a wild.
class SlotWildEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(SlotWildEvent, (EventData), ())
/// The slot machine started closing.
class SlotsClosePressedEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(SlotsClosePressedEvent, (EventData), ())
/// The slot machine is closed.
class SlotsCloseEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(SlotsCloseEvent, (EventData), ())

}  // namespace core
