#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "battle/attacks/attack_events.h"
#include "battle/loop/state_component.h"
#include "battle/moves/move_events.h"
#include "engine/dates.h"
#include "level/pvp/relayed_events.h"
#include "pvp/engine/pvp_events.h"

namespace level {
class PVPLevelModel;
}
namespace net::messaging {
class PVPMessagingServiceStatusChanged;
}

namespace pvp {

class PVPGameStateMachine;
class PVPGameSettings;

/// Drives one client through a match, one step per run of the PVPGameLogic state: reports the
/// client ready, waits for the start, lets the active player act (or replays the rival's moves),
/// decides when a turn is over, submits every turn (both clients submit each turn), waits for the
/// switch and hands over to Win once the server finishes the match. Also keeps the turn timer
/// with its tick loop, the moves left and the extra move, the turn notices and the two
/// players' connection flags.
///
/// The server decides the start, the turns and the end; the client never ends a match itself,
/// except for a refused ready request, which it ends as Cancel.
class PVPTurnAndRoundComponent final : public battle::BaseComponent {
 public:
  static constexpr int TimeBeforeShowingWaitingForOpponent = 3000;
  static constexpr const char* TurnSubmission_Regular = "REGULAR";
  static constexpr const char* TurnSubmission_Timeout = "TIMEOUT";
  static constexpr const char* TurnSubmission_NoAction = "NO_ACTIONS";

  enum class ComponentState : int32_t {
    SendingGameReady = 0,
    WaitingForGameReady = 1,
    TurnActive = 2,
    SubmitTurn = 3,
    SubmitTurnExpired = 4,
    SubmitTurnNoAction = 5,
    WaitAfterTurn = 6,
    HandleMovesAfterTurn = 7,
    PostGameFinished = 8,
  };

  PVPTurnAndRoundComponent(PVPGameStateMachine& stateMachine, level::PVPLevelModel& levelModel);

  engine::Task<> Run() override;
  void UnSubscribe() override;

  std::optional<ComponentState> CurrentState() const { return _currentState; }
  int CurrentRound() const { return _currentRound; }
  bool IsLocalPlayerTurn() const;
  /// The 1-based number of the move being played in the turn.
  int32_t CurrentActionInTurn() const;
  /// The current turn's time is up: its timer ended with no booster in flight; on the rival's
  /// turn also a second of grace has passed and no replayed move waits.
  bool IsPastTimerGracePeriod() const;

 private:
  // The turn machine's steps.
  engine::Task<> State_SendingGameReady();
  void State_WaitingForGameReady();
  engine::Task<> State_TurnActive();
  engine::Task<> State_Generic_SubmitTurn(ComponentState state, std::string submissionType);
  void State_WaitAfterTurn();
  void State_HandleMovesAfterTurn();
  void State_PostGameFinished();
  engine::Task<> SubmitTurn(std::string submissionType);
  void StartNewRound();
  void SwitchPlayer(bool isNewRound);
  void GotoStatePlayerAction();
  void SetState(ComponentState state);

  // The server's game events and the relayed moves.
  void OnGameStarted(level::PVPGameStartedMessagePayload& payload);
  void OnTurnSwitched(level::PVPTurnSwitchedMessagePayload& payload);
  void OnGameFinished(level::PVPGameFinishedMessagePayload& payload);
  void OnSwipeAction(level::ValidSwipeStartEvent& event);
  void OnBoosterAction(level::PVPBoosterStartedUsingEvent& event);
  engine::Task<> OnReceivedPlayerAction(bool isLocal);

  // The timer, the move count, the notices and the connection flags.
  void InitializeTimer();
  engine::Task<> RunTimerAsync(uint64_t loop);
  /// Stops the clock of the last quarter of a turn, when one plays.
  void StopClock();
  bool IsTimerRunningNow() const;
  void OnManualMatched(battle::PlayerSwipedEvent& event);
  void OnUnitMatched(battle::UnitMatchedEventData& event);
  engine::Task<> GiveExtraMove(level::Tile* centre);
  void SendActionCountEvent();
  void ShowEarlyTurnNotification();
  void SendNewTurnNotification(bool isNewRound, int round, std::string nextPlayerId);
  void SendTurnNotificationMessage(std::string message, bool finalRound, bool isLocalTurn,
                                   bool isTimeUp, NotificationType type);
  engine::Task<> NewTurnSFX(bool isNewRound, int round, bool isLocalTurn);
  void SetRemotePlayerDisconnectedValue(bool value);
  void SetLocalPlayerDisconnectedValue(bool value);
  void OnReceivedMessagingServiceStatusChanged(net::messaging::PVPMessagingServiceStatusChanged& e);
  void OnTimerPausedEventTriggered(PVPTimerPausedEvent& event);
  void OnTurnStartHeld(core::PVPTurnStartHeldEvent& event);
  engine::Task<> CheckForInternet(std::string actionName);
  void BlockInput(bool blocked);
  /// A turn notice waits or shows on the HUD.
  bool IsTurnNoticeUp() const;

  std::shared_ptr<level::PVPGameModel> Game() const;
  std::shared_ptr<level::PVPPlayerData> CurrentPlayer() const;
  const std::string& LocalUserId() const;

  level::PVPLevelModel& _stageModel;
  PVPGameStateMachine& _stateMachine;
  std::shared_ptr<PVPGameSettings> _currentGameSettings;
  int _currentRound = 0;
  float _currentTimerRatio = 0;
  engine::TimeSpan _lastTimeLeft{};
  std::string _startingPlayerId;
  bool _hasShownTimesUp = false;
  bool _isConnectedToSocket = true;
  std::optional<ComponentState> _currentState;
  engine::DateTime _dateTimeGameReadySent{};
  bool _isTimerPaused = false;
  /// A lesson holds the input at the start of the turn until it has spoken.
  bool _isTurnStartHeld = false;
  /// The tick loop in charge: a new turn's loop ends the old one.
  uint64_t _timerLoop = 0;
  /// The tick loop whose "clock_1" plays; 0 while none does.
  uint64_t _clockLoop = 0;
  bool _subscribed = false;
};

}  // namespace pvp
