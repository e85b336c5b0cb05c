#pragma once

#include <memory>
#include <optional>

#include "battle/loop/game_state_machine.h"
#include "level/constants/game_constants.h"
#include "level/elements/damage_calculator.h"
#include "level/pvp/pvp_game_data.h"
#include "player_data/timer.h"

namespace level {
class PVPLevelModel;
}

namespace pvp {

/// The clock that a match's timers read: the turn timer, the wait for the rival's ready and the
/// disconnection countdown.
enum class MatchClock {
  /// The server-synchronised time, on which the rival and the game service count the turns. A
  /// window's loop drops the time of frames too slow to catch up (a slow device, a stall), so a
  /// turn counted in its steps would still run when the server has given up on it.
  Synchronised,
  /// The synchronised time at the machine's start carried on by the game loop's fixed steps:
  /// windowless play on a sped-up virtual clock, which both sides of a test match share, gets
  /// turns of game time.
  GameSteps,
};

/// The synchronised time while the app draws a window; the fixed steps windowless or without an
/// app.
MatchClock MatchClockOfThisApp();

/// The battle loop of one PVP match. The PVP stage makes one per match, calls Start with the
/// match's level model, sets IsGameFinished when it leaves for the map and calls UnSubscribe
/// when it tears the stage down.
///
/// Start rolls the board from the server's seed (so both clients get one board), builds the PVP
/// states (the turn and round machine in PVPGameLogic, the PVP player state, the PVP variants of
/// shuffle, analysis, cameras and score, the gauges, the replay of the rival's moves and the
/// bot's autoplay), drops the components the level never needs and runs the loop until the
/// game end answers Exit. The flags below are shared by the turn machine, the PVP components,
/// the game end and the HUD.
///
/// It derives from the single-player machine rather than standing beside it: a match runs the
/// same loop, states and components, which are written against that machine, so sharing it
/// keeps one loop to mend instead of two copies that would drift apart.
class PVPGameStateMachine final : public battle::GameStateMachine {
 public:
  explicit PVPGameStateMachine(MatchClock clock = MatchClockOfThisApp());
  /// Switches the PVP damage rules off when they are this match's.
  ~PVPGameStateMachine() override;

  /// Fire-and-forget. The level must outlive the machine. Fails with std::logic_error when no
  /// game is running.
  engine::Task<> Start(level::PVPLevelModel* levelModel);

  float UnitMoveDurationMultiplier() const override {
    return level::PVPConstants::UnitMoveDurationMultiplier;
  }

  /// The running game: GAME_CREATED's record, kept current by the topics.
  std::shared_ptr<level::PVPGameModel> CurrentGameData() const override;
  level::PVPLevelModel* LevelModel() const { return _pvpLevelModel; }

  /// The timer of the current turn; none before the first turn and after the turn machine lets
  /// go (which ends the tick loop).
  std::optional<player_data::Timer> TurnTimer;
  /// The match rests in PVPGameLogic or PlayerAction; the turn timer stands otherwise.
  bool IsTurnTimerActive = false;
  /// The turn timer's time left when the last turn submission completed.
  double SecondsLeftWhenSubmittingTurn = 0;
  /// An extra move was granted during the current move.
  bool HasGivenExtraMove = false;
  /// The current move began with a swipe that lined up three or more units.
  bool IsManualMatch = false;
  /// GAME_FINISHED has arrived, or the stage has left the match.
  bool IsGameFinished = false;
  /// A player was marked gone when GAME_FINISHED arrived (the turn machine then marks both
  /// connected): the result tells of a match decided without them.
  bool WasPlayerGoneAtFinish = false;

  /// False without a timer; otherwise true once its time left is zero or an interval has passed.
  bool IsTurnTimerEnded();

  /// The match's clock for its turn timer and waits (see MatchClock).
  engine::DateTime MatchTime() const;
  /// A new turn timer of `rate` on the match clock.
  player_data::Timer MakeTurnTimer(engine::TimeSpan rate, engine::DateTime lastEvent,
                                   int maxExceededNum) const;

 protected:
  void BuildGameStages(level::LevelModel& levelModel) override;
  battle::IGameUiController* Ui() const override;

 private:
  level::PVPLevelModel* _pvpLevelModel = nullptr;
  MatchClock _clock;
  engine::DateTime _clockStart;
  double _clockStartSeconds = 0;
  std::unique_ptr<battle::IGameUiController> _ui;
  std::shared_ptr<level::IPvpDamageRules> _damageRules;
};

}  // namespace pvp
