/*
 * Drives a match turn by turn. Run carries out one step for the state in _currentState and is
 * entered again for the next, while server messages and board events change that state between
 * steps or during their waits, so a step checks it again after waiting. The usual path is ready,
 * start, active turn, submit and wait for the switch, with late moves played before the switch.
 * The match data holds the active player and the moves left, the state machine holds the timer and
 * the finish flag, and a separate loop watches the timer.
 */
#include "pvp/engine/pvp_turn_and_round_component.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "battle/attacks/attack_events.h"
#include "battle/boosters/booster_component.h"
#include "battle/loop/battle_services.h"
#include "battle/moves/move_events.h"
#include "core/audio/audio_manager.h"
#include "engine/localization.h"
#include "level/constants/audio_constants.h"
#include "level/elements/enum_names.h"
#include "level/pvp/pvp_game_data_io.h"
#include "level/pvp/pvp_level_model.h"
#include "level/tiles/tile.h"
#include "net/messaging/game/messaging_observers.h"
#include "platform/device_facts.h"
#include "player_data/ntp_client.h"
#include "player_data/time_utils.h"
#include "pvp/engine/pvp_engine_services.h"
#include "pvp/engine/pvp_event_log.h"
#include "pvp/engine/pvp_game_end_component.h"
#include "pvp/engine/pvp_game_settings.h"
#include "pvp/engine/pvp_game_state_machine.h"
#include "pvp/engine/pvp_replay_components.h"
#include "pvp/server/pvp_game_service.h"

namespace pvp {

using battle::GameState;
using net::messaging::MessagingClientState;
using State = PVPTurnAndRoundComponent::ComponentState;

namespace {

constexpr int kRetryMilliseconds = 250;
constexpr int kTickMilliseconds = 10;
// Four checks have three waits of 250 ms between them, so a step that stays offline fails after
// about 750 ms.
constexpr int kOfflineChecks = 4;
constexpr double kRivalGraceSeconds = -1.0;
constexpr double kSilentRivalSeconds = -3.0;
constexpr float kClockRatio = 0.25f;
constexpr std::string_view kClockSound = level::AudioConstants::clock_1;
constexpr float kSoundVolume = 1.0f;
constexpr float kVoiceVolume = 2.0f;

std::string_view StateName(State state) {
  static constexpr std::string_view kNames[] = {
      "SendingGameReady", "WaitingForGameReady",  "TurnActive",
      "SubmitTurn",       "SubmitTurnExpired",    "SubmitTurnNoAction",
      "WaitAfterTurn",    "HandleMovesAfterTurn", "PostGameFinished"};
  // The table is indexed by the enumerator's value, so it must keep the order of ComponentState
  // and grow with it.
  return kNames[static_cast<int>(state)];
}

std::string Upper(std::string text) {
  // The lambda takes an unsigned char because std::toupper is undefined for a negative char, which
  // the bytes of accented text can be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string Text(std::string_view key) { return engine::Localization::Current().Get(key); }

// Without telemetry the line is dropped, so handlers can log without a check of their own.
void PvpTurnAndRoundComponentClientLog(std::string_view handler, const std::string& text = {}) {
  if (battle::IBattleTelemetry* telemetry = battle::BattleServices::Current().Telemetry) {
    telemetry->AddClientLog(fmt::format("PvPTurnAndRoundComponent.{}", handler), text);
  }
}

/// A handler's event as the client log takes it: the whole event as one line of JSON.
std::string ClientLogLine(const battle::PlayerSwipedEvent& event) {
  engine::json::Value json = EventLogBase(event);
  json["CatColor"] = level::NameOrNumber(event.CatColor);
  json["CatsMatched"] = event.CatsMatched;
  return json.dump();
}

std::string ClientLogLine(const battle::UnitMatchedEventData& event) {
  engine::json::Value json = EventLogBase(event);
  EventLogFields(json, event);
  return json.dump();
}

void PlaySound(std::string_view id) {
  core::AudioManager::PlayAudio(id, core::AudioPlayMode::Overlay, kSoundVolume);
}

void PlayVoice(std::string_view id) {
  core::AudioManager::PlayVO(id, core::AudioPlayMode::Overlay, kVoiceVolume,
                             core::PlaybackType::Sound);
}

// Dividing by 1000.0 keeps the fraction: 250 becomes 0.25 s, where whole-number division would
// give 0.
engine::Delay Plain(int milliseconds) { return engine::Delay(milliseconds / 1000.0); }

}  // namespace

PVPTurnAndRoundComponent::PVPTurnAndRoundComponent(PVPGameStateMachine& stateMachine,
                                                   level::PVPLevelModel& levelModel)
    : _stageModel(levelModel), _stateMachine(stateMachine) {
  // Without settings the component is still built; the ready and submit steps then throw for want
  // of a data source, and Run keeps retrying them.
  if (const PVPGameSettingsController* settings = PVPEngineServices::Current().Settings) {
    _currentGameSettings = settings->Settings();
  }
  if (auto game = Game()) game->RemainingMoves = game->Game.GameConfig.MovesPerTurn;
  _stateMachine.IsGameFinished = false;
  _stateMachine.SecondsLeftWhenSubmittingTurn = 0;
  SetState(State::SendingGameReady);

  _eventAggregator.Add(*this, &PVPTurnAndRoundComponent::OnManualMatched);
  _eventAggregator.Add(*this, &PVPTurnAndRoundComponent::OnUnitMatched);
  _eventAggregator.Add(*this, &PVPTurnAndRoundComponent::OnGameStarted);
  _eventAggregator.Add(*this, &PVPTurnAndRoundComponent::OnTurnSwitched);
  _eventAggregator.Add(*this, &PVPTurnAndRoundComponent::OnGameFinished);
  _eventAggregator.Add(*this, &PVPTurnAndRoundComponent::OnTimerPausedEventTriggered);
  _eventAggregator.Add(*this, &PVPTurnAndRoundComponent::OnReceivedMessagingServiceStatusChanged);
  _eventAggregator.Add(*this, &PVPTurnAndRoundComponent::OnSwipeAction);
  _eventAggregator.Add(*this, &PVPTurnAndRoundComponent::OnBoosterAction);
  _eventAggregator.Add(*this, &PVPTurnAndRoundComponent::OnTurnStartHeld);
  // Lets UnSubscribe be called twice without removing handlers twice. A handler added above needs
  // its matching Remove there.
  _subscribed = true;

  SetRemotePlayerDisconnectedValue(false);
  SetLocalPlayerDisconnectedValue(false);
}

void PVPTurnAndRoundComponent::UnSubscribe() {
  BaseComponent::UnSubscribe();
  if (_subscribed) {
    _eventAggregator.Remove(*this, &PVPTurnAndRoundComponent::OnManualMatched);
    _eventAggregator.Remove(*this, &PVPTurnAndRoundComponent::OnUnitMatched);
    _eventAggregator.Remove(*this, &PVPTurnAndRoundComponent::OnGameStarted);
    _eventAggregator.Remove(*this, &PVPTurnAndRoundComponent::OnTurnSwitched);
    _eventAggregator.Remove(*this, &PVPTurnAndRoundComponent::OnGameFinished);
    _eventAggregator.Remove(*this, &PVPTurnAndRoundComponent::OnTimerPausedEventTriggered);
    _eventAggregator.Remove(*this,
                            &PVPTurnAndRoundComponent::OnReceivedMessagingServiceStatusChanged);
    _eventAggregator.Remove(*this, &PVPTurnAndRoundComponent::OnSwipeAction);
    _eventAggregator.Remove(*this, &PVPTurnAndRoundComponent::OnBoosterAction);
    _eventAggregator.Remove(*this, &PVPTurnAndRoundComponent::OnTurnStartHeld);
    _subscribed = false;
  }
  // Ends the tick loop. Its frame may never resume (the component goes at the end of the
  // frame), so its clock stops here.
  _stateMachine.TurnTimer.reset();
  // A changed number makes a loop that does resume see itself as outdated and leave.
  ++_timerLoop;
  StopClock();
}

// _clockLoop holds the number of the timer loop that started the clock sound, and 0 means that no
// clock is playing, so repeated calls do nothing.
void PVPTurnAndRoundComponent::StopClock() {
  if (!_clockLoop) return;
  _clockLoop = 0;
  core::AudioManager::StopAudio(kClockSound, core::PlaybackType::Sound);
}

std::shared_ptr<level::PVPGameModel> PVPTurnAndRoundComponent::Game() const {
  return _stateMachine.CurrentGameData();
}

const std::string& PVPTurnAndRoundComponent::LocalUserId() const {
  // Static, because the function returns a reference and the empty id must outlive the call. The
  // other branch refers into the match data, so the result should not be kept beyond that data's
  // life.
  static const std::string kNone;
  const auto game = Game();
  return game && game->LocalPlayer ? game->LocalPlayer->UserId : kNone;
}

bool PVPTurnAndRoundComponent::IsLocalPlayerTurn() const {
  const auto game = Game();
  return game && game->GameState.CurrentTurn.ActivePlayerId == LocalUserId();
}

// Looks the active id up among the players. The result is null without a game or when the id is
// not in the map, and callers have to allow for that.
std::shared_ptr<level::PVPPlayerData> PVPTurnAndRoundComponent::CurrentPlayer() const {
  const auto game = Game();
  if (!game) return nullptr;
  for (const auto& [id, player] : game->Players) {
    if (id == game->GameState.CurrentTurn.ActivePlayerId) return player;
  }
  return nullptr;
}

int32_t PVPTurnAndRoundComponent::CurrentActionInTurn() const {
  const auto game = Game();
  if (!game) return 0;
  // Counts from 1. With 2 moves per turn, 2 left gives action 1, 1 left gives action 2, and 0 left
  // gives 3, one past the maximum. An extra move lowers the number again.
  return game->Game.GameConfig.MovesPerTurn - game->RemainingMoves + 1;
}

void PVPTurnAndRoundComponent::SetState(State state) {
  _currentState = state;
  spdlog::debug("PVPTurnAndroundComponent CurrentState {}", StateName(state));
}

void PVPTurnAndRoundComponent::BlockInput(bool blocked) {
  battle::InputBlockerEvent event;
  event.IsBlocked = blocked;
  _eventAggregator.SendEvent(event);
}

// One call performs one step, not the whole match. A step that neither changes the state nor sets
// a result is simply entered again on the next run.
engine::Task<> PVPTurnAndRoundComponent::Run() {
  _stateMachine.HasGivenExtraMove = false;
  _stateMachine.IsManualMatch = false;
  // The default keeps the match in this state. It also replaces a result left by a message handler
  // between runs, so the step below has to set PlayerAction or Win again where it applies.
  SetResult(GameState::PVPGameLogic);
  if (_currentRound == 0 && !_currentState) SetState(State::SendingGameReady);
  bool failed = false;
  try {
    switch (*_currentState) {
      case State::SendingGameReady:
        co_await State_SendingGameReady();
        break;
      case State::WaitingForGameReady:
        State_WaitingForGameReady();
        break;
      case State::TurnActive:
        co_await State_TurnActive();
        break;
      case State::SubmitTurn:
        co_await State_Generic_SubmitTurn(State::SubmitTurn, TurnSubmission_Regular);
        break;
      case State::SubmitTurnExpired:
        co_await State_Generic_SubmitTurn(State::SubmitTurnExpired, TurnSubmission_Timeout);
        break;
      case State::SubmitTurnNoAction:
        co_await State_Generic_SubmitTurn(State::SubmitTurnNoAction, TurnSubmission_NoAction);
        break;
      case State::WaitAfterTurn:
        State_WaitAfterTurn();
        break;
      case State::HandleMovesAfterTurn:
        State_HandleMovesAfterTurn();
        break;
      case State::PostGameFinished:
        State_PostGameFinished();
        break;
    }
  } catch (const engine::Cancelled&) {
    // Cancellation must leave the coroutine; treated like the failures below, it would be logged
    // and the step retried.
    throw;
  } catch (const std::exception& failure) {
    spdlog::warn("PVPTurnAndRoundComponent caught Exception in Run(). Will retry on next frame.{}",
                 failure.what());
    // Only a flag is set here because C++ does not allow co_await inside a catch block; the wait
    // follows after it.
    failed = true;
  }
  // The failed step is repeated on the next run.
  if (failed) co_await Plain(kRetryMilliseconds);
}

// ---- The turn machine ---------------------------------------------------------------------

engine::Task<> PVPTurnAndRoundComponent::State_SendingGameReady() {
  // Input stays blocked from here until OnGameStarted decides whose turn it is.
  BlockInput(true);
  co_await CheckForInternet("SendGameReady");
  const auto game = Game();
  if (!game || !_currentGameSettings || !_currentGameSettings->PVPGameDataSource) {
    // Thrown rather than returned, so that Run logs it and tries again after its pause.
    throw std::logic_error("No game data source for the match");
  }
  const PVPGameReadyResponse answer =
      co_await _currentGameSettings->PVPGameDataSource->SendGameReady(game->Game.GameId);
  // Only codes from 400 to 499 count as a refusal. Another code, such as 500, falls through to the
  // wait for the start message.
  if (answer.StatusCode >= 400 && answer.StatusCode <= 499) {
    // Refused: the match ends as Cancel, as if the server had said so.
    level::PVPGameFinishedMessagePayload cancel;
    cancel.GameId = game->Game.GameId;
    cancel.Outcome.OutcomeType = level::GameOutcomeType::Cancel;
    cancel.Outcome.WinType = level::WinType::Regular;
    // Rewards and Deductions are optional members; they are filled with empty values so that a
    // reader finds them present.
    cancel.Outcome.Rewards.emplace();
    cancel.Outcome.Deductions.emplace();
    if (const auto& finish = PVPEngineServices::Current().FinishGame) finish(cancel);
  }
  // A start or finish message may have been handled during the request. Its state must stand,
  // since going back to waiting would undo it.
  if (_currentState == State::SendingGameReady) {
    // The starting point for the waiting time measured in State_WaitingForGameReady, so it is
    // taken after the answer, not before the request.
    _dateTimeGameReadySent = _stateMachine.MatchTime();
    SetState(State::WaitingForGameReady);
  }
}

// Does not leave the state by itself; a message handler does that. Once the allowed time has
// passed, each further run marks the rival as disconnected again, until a start message clears the
// mark.
void PVPTurnAndRoundComponent::State_WaitingForGameReady() {
  const engine::TimeSpan left = player_data::TimeUtils::TimeLeftToPassDuration(
      _dateTimeGameReadySent,
      engine::TimeSpan::FromMilliseconds(TimeBeforeShowingWaitingForOpponent),
      _stateMachine.MatchTime());
  if (left <= engine::TimeSpan{}) SetRemotePlayerDisconnectedValue(true);
}

// Only the starting player's id is taken from the payload. Whose turn it is comes from the match
// data, which therefore has to hold the new turn before this handler runs.
void PVPTurnAndRoundComponent::OnGameStarted(level::PVPGameStartedMessagePayload& payload) {
  PvpTurnAndRoundComponentClientLog("OnGameStarted", level::WriteEventRecord(payload).dump());
  if (_currentState == State::PostGameFinished) return;
  // Kept for the whole match: OnTurnSwitched recognises a new round by this id, and the notices
  // use it to find the final round.
  _startingPlayerId = payload.GameState.CurrentTurn.ActivePlayerId;
  SetState(State::TurnActive);
  SetLocalPlayerDisconnectedValue(false);
  SetRemotePlayerDisconnectedValue(false);
  BlockInput(!IsLocalPlayerTurn());
  StartNewRound();
}

bool PVPTurnAndRoundComponent::IsTurnNoticeUp() const {
  const IPVPMatchHud* hud = PVPEngineServices::Current().Hud;
  // Without a HUD there is no notice to wait for, so the answer is false.
  return hud && !hud->IsTurnNotificationMessageQueueEmpty();
}

void PVPTurnAndRoundComponent::StartNewRound() {
  // Raised before SwitchPlayer, which puts the number into its event and gives the opening notice
  // only in round 1.
  ++_currentRound;
  SwitchPlayer(true);
  PVPNewRoundStartedEvent event;
  event.Player = CurrentPlayer();
  _eventAggregator.SendEvent(event);
  spdlog::info("PVPTurnAndRoundComponent : Starting round {}", _currentRound);
}

// Sets up the turn of the player who is now active in the match data, for a new round and for the
// second turn of a round alike. Without a game nothing is reset and no event is sent.
void PVPTurnAndRoundComponent::SwitchPlayer(bool isNewRound) {
  const auto game = Game();
  if (!game) return;
  _hasShownTimesUp = false;
  InitializeTimer();
  if (IPVPMatchHud* hud = PVPEngineServices::Current().Hud) {
    hud->SetDarkOverlayVisible(!IsLocalPlayerTurn());
  }
  game->CurrentTurnActionCount = 0;
  // Reset before the event is built, because CurrentActionInTurn is worked out from it and must
  // read 1 at the start of a turn.
  game->RemainingMoves = game->Game.GameConfig.MovesPerTurn;

  PVPTurnSwitchedEvent event;
  event.Player = CurrentPlayer();
  event.CurrentTurnNumber = _currentRound;
  event.MaxTurnCount = game->Game.GameConfig.RoundNumber;
  event.CurrentActionInTurn = CurrentActionInTurn();
  event.MaxActionInTurn = game->Game.GameConfig.MovesPerTurn;
  event.IsInitializingRound = isNewRound;
  _eventAggregator.SendEvent(event);

  GotoStatePlayerAction();
  // Only the first turn of the match is announced here. State_TurnActive announces a following
  // turn ahead of time, when the current one ends, so a notice here as well would show it twice.
  if (isNewRound && _currentRound == 1 && event.Player) {
    SendNewTurnNotification(true, 1, event.Player->UserId);
  }
}

void PVPTurnAndRoundComponent::GotoStatePlayerAction() {
  // Only the result changes; _currentState stays as it is, so the turn machine resumes at the same
  // step when the player's state returns.
  SetResult(GameState::PlayerAction);
  const auto player = CurrentPlayer();
  spdlog::debug("PVPTurnAndRoundComponent : Player {} Playing his move {}",
                player ? player->UserId : std::string(), CurrentActionInTurn());
}

// Decides what follows each pass of the player's state, for the rival's turn as well as the local
// one. The order counts: a turn with no possible action comes first, then one with no moves left,
// then the timer. A last move made as time runs out thus ends the turn as a regular one.
engine::Task<> PVPTurnAndRoundComponent::State_TurnActive() {
  if (_currentState == State::PostGameFinished) co_return;
  const auto game = Game();
  if (!game) co_return;
  if (PVPGameEndComponent::IsNoActions) {
    // Gives the board two seconds before the skip notice; the half second further down separates
    // the notices from the submission.
    co_await Plain(2000);
    SendTurnNotificationMessage(Upper(Text("pvp_turn_skipped_notification")), false, false, true,
                                NotificationType::None);
    ShowEarlyTurnNotification();
    co_await Plain(500);
    // A GAME_FINISHED heard during the notices has the last word, as after any other wait.
    if (_currentState == State::TurnActive) SetState(State::SubmitTurnNoAction);
  } else if (game->RemainingMoves < 1) {
    ShowEarlyTurnNotification();
    SetState(State::SubmitTurn);
  } else if (IsPastTimerGracePeriod()) {
    // The state moves on before the notices, so this branch is not taken again for the same turn.
    SetState(State::SubmitTurnExpired);
    if (!_hasShownTimesUp) {
      // SwitchPlayer clears this flag, which limits the time's-up sound, voice and notice to one
      // showing per turn.
      _hasShownTimesUp = true;
      PlaySound(level::AudioConstants::negative_feedback_1);
      PlayVoice(level::AudioConstants::vo_timesup);
      SendTurnNotificationMessage(Upper(Text("pvp_game_times_up")), false, false, true,
                                  NotificationType::None);
    }
    ShowEarlyTurnNotification();
  } else {
    GotoStatePlayerAction();
  }
}

// Shared by the three submit states, which differ only in the type they send. If SubmitTurn
// throws, the state stays as it was and Run repeats the whole step, including the switching event.
// The string is taken by value so that it lives in the coroutine's frame across the waits.
engine::Task<> PVPTurnAndRoundComponent::State_Generic_SubmitTurn(State stateType,
                                                                  std::string submissionType) {
  BlockInput(true);
  _eventAggregator.SendEvent(PVPTurnSwitchingEvent{});
  co_await SubmitTurn(submissionType);
  // The switch to the next turn, or the end of the match, may be handled while the request is
  // under way. Moving to WaitAfterTurn then would leave the new turn waiting for a switch that had
  // already come.
  if (_currentState == stateType) {
    const engine::TimeSpan left =
        _stateMachine.TurnTimer ? _stateMachine.TurnTimer->TimeLeft() : engine::TimeSpan{};
    // The mark from which State_WaitAfterTurn measures the rival's silence.
    _stateMachine.SecondsLeftWhenSubmittingTurn = left.TotalSeconds();
    SetState(State::WaitAfterTurn);
  }
  SendActionCountEvent();
}

engine::Task<> PVPTurnAndRoundComponent::SubmitTurn(std::string submissionType) {
  co_await CheckForInternet("SubmitTurn");
  const auto game = Game();
  if (!game || !_currentGameSettings || !_currentGameSettings->PVPGameDataSource) {
    throw std::logic_error("No game data source for the match");
  }
  // Moves can run out after the timer sent the turn here, for instance during an earlier attempt's
  // waits. A turn with all its moves used is reported as regular.
  if (submissionType == TurnSubmission_Timeout && game->RemainingMoves < 1) {
    submissionType = TurnSubmission_Regular;
  }
  PVPSubmitTurnParameters parameters;
  parameters.TurnId = game->GameState.CurrentTurn.Id;
  parameters.TurnSubmission.Type = submissionType;
  parameters.TurnSubmission.PlayedActionsCount = game->CurrentTurnActionCount;
  // The local player's score first, then the rival's.
  for (const auto& player : {game->LocalPlayer, game->RemotePlayer}) {
    // A missing player is left out of the scores instead of failing the submission.
    if (!player) continue;
    parameters.TurnSubmission.TotalScores[player->UserId] =
        _stageModel.ModelForPlayer(player->UserId).TemporaryDataContainer.ScoreCount;
  }
  co_await _currentGameSettings->PVPGameDataSource->SubmitTurn(game->Game.GameId, parameters);
}

// Waits for the turn switch. Actions found in the queue belong to moves that still have to be
// shown, so they are played first and both players count as connected again.
void PVPTurnAndRoundComponent::State_WaitAfterTurn() {
  if (!PVPActionsQueueHandlerComponent::Actions.empty()) {
    BlockInput(true);
    SetState(State::HandleMovesAfterTurn);
    SetRemotePlayerDisconnectedValue(false);
    SetLocalPlayerDisconnectedValue(false);
    GotoStatePlayerAction();
    return;
  }
  if (_stateMachine.TurnTimer) {
    const double sinceSubmission = _stateMachine.TurnTimer->TimeLeftUnclamped().TotalSeconds() -
                                   _stateMachine.SecondsLeftWhenSubmittingTurn;
    // The timer runs on below zero, hence the unclamped reading. Submitted with 12 s left, the
    // rival is marked as disconnected when 9 s are left: 9 - 12 = -3. A frozen timer does not add
    // to this silence.
    if (sinceSubmission <= kSilentRivalSeconds) SetRemotePlayerDisconnectedValue(true);
  }
}

// Plays the queue to its end before it looks at moves or time, so that no queued move is cut off.
// With the queue empty, moves left and time remaining, it changes nothing and is entered again. A
// turn that ends here is submitted once more with its new scores and action count.
void PVPTurnAndRoundComponent::State_HandleMovesAfterTurn() {
  const auto game = Game();
  if (!PVPActionsQueueHandlerComponent::Actions.empty()) {
    BlockInput(true);
    GotoStatePlayerAction();
  } else if (game && game->RemainingMoves < 1) {
    SetState(State::SubmitTurn);
  } else if (IsPastTimerGracePeriod()) {
    SetState(State::SubmitTurnExpired);
  }
}

// The action is started without being awaited, so the handler returns at once. Only the bool is
// passed on, because the event itself may be gone by the next frame.
void PVPTurnAndRoundComponent::OnSwipeAction(level::ValidSwipeStartEvent& event) {
  PvpTurnAndRoundComponentClientLog("OnReceivedPlayerAction",
                                    level::WriteRelayedEvent(&event).dump());
  OnReceivedPlayerAction(event.IsLocalEvent);
}

void PVPTurnAndRoundComponent::OnBoosterAction(level::PVPBoosterStartedUsingEvent& event) {
  PvpTurnAndRoundComponentClientLog("OnReceivedPlayerAction",
                                    level::WriteRelayedEvent(&event).dump());
  OnReceivedPlayerAction(event.IsLocalEvent);
}

engine::Task<> PVPTurnAndRoundComponent::OnReceivedPlayerAction(bool isLocal) {
  // Deferred to a later frame, after the move's own handling.
  co_await engine::NextFrame();
  // Only the rival's actions can revive a turn that has already been submitted.
  if (isLocal) co_return;
  // The state is read after the frame's wait, so a switch or finish handled meanwhile is
  // respected. In either waiting state the player's state is asked to play the move, but only
  // WaitAfterTurn still has to change to HandleMovesAfterTurn.
  if (_currentState == State::WaitAfterTurn || _currentState == State::HandleMovesAfterTurn) {
    GotoStatePlayerAction();
  }
  if (_currentState == State::WaitAfterTurn) {
    SetState(State::HandleMovesAfterTurn);
    SetRemotePlayerDisconnectedValue(false);
    SetLocalPlayerDisconnectedValue(false);
  }
}

void PVPTurnAndRoundComponent::OnTurnSwitched(level::PVPTurnSwitchedMessagePayload& payload) {
  PvpTurnAndRoundComponentClientLog("OnTurnSwitched", level::WriteEventRecord(payload).dump());
  if (_currentState == State::PostGameFinished) return;
  // With players A and B and A starting, a switch to B stays in the same round, and the next
  // switch to A opens a new one.
  const bool newRound = payload.GameState.CurrentTurn.ActivePlayerId == _startingPlayerId;
  SetState(State::TurnActive);
  SetRemotePlayerDisconnectedValue(false);
  SetLocalPlayerDisconnectedValue(false);
  if (newRound) {
    StartNewRound();
  } else {
    SwitchPlayer(false);
  }
  // A lesson that speaks at this turn's start keeps the input until it has spoken: opened here,
  // the player's first move came before the lesson's words, half a second after the notice.
  BlockInput(!IsLocalPlayerTurn() || _isTurnStartHeld);
}

// The flag is stored as well as acted on, because the hold may arrive before the turn switch, and
// OnTurnSwitched would otherwise open the input.
void PVPTurnAndRoundComponent::OnTurnStartHeld(core::PVPTurnStartHeldEvent& event) {
  _isTurnStartHeld = event.IsHeld;
  if (event.IsHeld) {
    BlockInput(true);
    return;
  }
  // The lesson has spoken. A banner still up opens the input as it leaves; without one, the
  // player's turn is open now.
  if (IsLocalPlayerTurn() && !IsTurnNoticeUp()) BlockInput(false);
}

void PVPTurnAndRoundComponent::OnGameFinished(level::PVPGameFinishedMessagePayload& payload) {
  PvpTurnAndRoundComponentClientLog("OnGameFinished", level::WriteEventRecord(payload).dump());
  if (const auto game = Game()) {
    // Must be read before the two calls below clear the disconnected flags, or it would be false
    // in each case.
    _stateMachine.WasPlayerGoneAtFinish =
        (game->LocalPlayer && game->LocalPlayer->IsDisconnected) ||
        (game->RemotePlayer && game->RemotePlayer->IsDisconnected);
  }
  SetRemotePlayerDisconnectedValue(false);
  SetLocalPlayerDisconnectedValue(false);
  spdlog::info("PVPTurnAndRoundComponent: Setting Result State to Win");
  // Win is the state that follows any finished match here; the outcome in the payload does not
  // affect the choice.
  SetResult(GameState::Win);
  BlockInput(true);
  // Read by the player's state, to drop a move started in the same pass, and by the timer loop, to
  // keep the clock sound from starting after the end.
  _stateMachine.IsGameFinished = true;
  SetState(State::PostGameFinished);
  // The match is over: its last turn's clock no longer ticks under the result.
  StopClock();
}

// Needed on each run, since Run first resets the result to PVPGameLogic and would otherwise keep a
// finished match in the turn machine.
void PVPTurnAndRoundComponent::State_PostGameFinished() { SetResult(GameState::Win); }

// ---- Timer, move count, notices, connection ------------------------------------------------

void PVPTurnAndRoundComponent::InitializeTimer() {
  const auto game = Game();
  if (!game) return;
  // A turn of no length (a broken configuration) still gets a timer that can end.
  const engine::TimeSpan rate{std::max<int64_t>(
      engine::TimeSpan::FromSeconds(game->Game.GameConfig.TurnDurationSec).Ticks, 1)};
  _stateMachine.TurnTimer.emplace(_stateMachine.MakeTurnTimer(rate, _stateMachine.MatchTime(), 1));
  // Set before the loop starts: if the timer is frozen on its first tick, this full value is what
  // it is put back to.
  _lastTimeLeft = _stateMachine.TurnTimer->TimeLeft();
  _currentTimerRatio = 0.01f;
  // One loop: the new turn's loop ends the old one (and its clock sound).
  RunTimerAsync(++_timerLoop);
}

// Time stands still during a pause, outside the two timed states, while a turn notice is up in
// TurnActive, while the tutorial blocks the field, and before the match starts. Notices do not
// freeze it in the submit and waiting states, so the rival's silence can still be measured.
bool PVPTurnAndRoundComponent::IsTimerRunningNow() const {
  if (_isTimerPaused || !_stateMachine.IsTurnTimerActive) return false;
  if (_currentState == State::TurnActive) {
    const IPVPMatchHud* hud = PVPEngineServices::Current().Hud;
    if (hud && !hud->IsTurnNotificationMessageQueueEmpty()) return false;
  }
  if (_stageModel.TemporaryDataContainer().TutorialTemporaryData.IsFieldBlocked) return false;
  return _currentState != State::SendingGameReady && _currentState != State::WaitingForGameReady;
}

// Ticks about every 10 ms until its number is outdated or its timer is gone or has ended. It is
// not awaited by its caller, so the number is its only link to the turn it serves.
engine::Task<> PVPTurnAndRoundComponent::RunTimerAsync(uint64_t loop) {
  bool startedClock = false;
  while (true) {
    if (loop != _timerLoop || !_stateMachine.TurnTimer || _stateMachine.IsTurnTimerEnded()) break;
    player_data::Timer& timer = *_stateMachine.TurnTimer;
    // Copied out, because replacing the timer below ends the life of the object that the reference
    // names.
    const engine::TimeSpan timeLeft = timer.TimeLeft();
    if (IsTimerRunningNow()) {
      _lastTimeLeft = timeLeft;
    } else {
      // Frozen: a fresh timer that reads the last running value again. Its interval is at least
      // one tick, so that a timer frozen at zero still counts.
      const engine::TimeSpan rate{std::max<int64_t>(timeLeft.Ticks, 1)};
      // Start plus interval always comes to now plus _lastTimeLeft. With 20 s last seen and 19.99
      // s now, the start is now + 0.01 s and the interval 19.99 s, which gives 20 s again. At zero
      // left the interval is one tick and the start is one tick earlier, so the sum still holds.
      const engine::DateTime last =
          _stateMachine.MatchTime() + (_lastTimeLeft - timeLeft) + (timeLeft - rate);
      _stateMachine.TurnTimer.emplace(_stateMachine.MakeTurnTimer(rate, last, 100));
    }
    const auto game = Game();
    const int duration = game ? game->Game.GameConfig.TurnDurationSec : 0;
    // A duration of 0 gives a ratio of 0 instead of a division by zero.
    const float ratio =
        duration > 0 ? static_cast<float>(timeLeft.TotalSeconds()) / static_cast<float>(duration)
                     : 0.0f;
    _currentTimerRatio = std::clamp(ratio, 0.0f, 1.0f);
    // In a 40 s turn the clock starts at 10 s left. The local flag limits it to one start per
    // loop, even if the sound has been stopped since.
    if (_currentTimerRatio <= kClockRatio && !startedClock && !_stateMachine.IsGameFinished) {
      startedClock = true;
      _clockLoop = loop;
      core::AudioManager::PlayAudioLoop(kClockSound, false, false, core::PlaybackType::Sound);
    }
    // No updates go out once the moves are used up, so listeners keep the last value while the
    // turn is submitted.
    if (game && game->RemainingMoves > 0) {
      PVPTimerUpdated update;
      // The sign tells whose time it is: half the time left is 0.5 on the local player's turn and
      // -0.5 on the rival's.
      update.TimerRatio = IsLocalPlayerTurn() ? _currentTimerRatio : -_currentTimerRatio;
      update.TimeLeft =
          std::chrono::milliseconds(static_cast<int64_t>(timeLeft.TotalMilliseconds()));
      _eventAggregator.SendEvent(update);
    }
    co_await Plain(kTickMilliseconds);
  }
  // A newer loop may have started its own clock by now; only the loop whose number is stored may
  // stop the sound.
  if (_clockLoop == loop) StopClock();
}

bool PVPTurnAndRoundComponent::IsPastTimerGracePeriod() const {
  // A triggered booster holds off the time-out until it is resolved, even at zero.
  if (battle::BoosterClickComponent::HasTriggeredBooster) return false;
  if (!_stateMachine.IsTurnTimerEnded()) return false;
  // The local player's turn ends at zero. The rival gets one more second for moves still on their
  // way, and queued ones hold the end off further: at -0.4 s the turn goes on, at -1.2 s it ends
  // if the queue is empty.
  if (IsLocalPlayerTurn()) return true;
  return _stateMachine.TurnTimer->TimeLeftUnclamped().TotalSeconds() <= kRivalGraceSeconds &&
         PVPActionsQueueHandlerComponent::Actions.empty();
}

void PVPTurnAndRoundComponent::OnManualMatched(battle::PlayerSwipedEvent& event) {
  PvpTurnAndRoundComponentClientLog("OnManualMatched", ClientLogLine(event));
  // A swipe that matches two or fewer costs no move and does not open the way to an extra one.
  if (event.CatsMatched <= 2) return;
  const auto game = Game();
  if (!game) return;
  // Has to be set before the resulting match reaches OnUnitMatched, which gives no extra move
  // without it.
  _stateMachine.IsManualMatch = true;
  --game->RemainingMoves;
  SendActionCountEvent();
}

void PVPTurnAndRoundComponent::OnUnitMatched(battle::UnitMatchedEventData& event) {
  PvpTurnAndRoundComponentClientLog("OnUnitMatched", ClientLogLine(event));
  const auto game = Game();
  // One extra move at most for each player move. Both flags are cleared when the turn machine runs
  // and when the player's state starts, so matches not led by a counted swipe earn nothing.
  if (!game || !_stateMachine.IsManualMatch || _stateMachine.HasGivenExtraMove) return;
  // A match of exactly the threshold earns the move: with a threshold of 5, a count of 5 passes
  // and 4 does not.
  if (event.Count < game->Game.GameConfig.ExtraMoveMatchThreshold) return;
  _stateMachine.HasGivenExtraMove = true;
  PlayVoice(level::AudioConstants::vo_extramove);
  // Gives back the move that OnManualMatched took: with 2 moves per turn, the swipe leaves 1 and
  // the extra move makes it 2 again.
  ++game->RemainingMoves;
  GiveExtraMove(event.CenterTile);
}

// Runs on by itself after the handler returns. The tile pointer is used only before the wait, so
// it need not stay valid for the second that follows.
engine::Task<> PVPTurnAndRoundComponent::GiveExtraMove(level::Tile* centre) {
  PVPExtraMoveMessageEvent message;
  message.Message = Text("pvp_game_extra_move");
  message.CenterMatchTile = centre;
  message.MovesLeftAfterExtraMove = CurrentActionInTurn();
  _eventAggregator.SendEvent(message);
  co_await Plain(1000);
  // The count is sent a second later, so the extra move message is seen before the counter
  // changes.
  SendActionCountEvent();
}

void PVPTurnAndRoundComponent::SendActionCountEvent() {
  const auto game = Game();
  if (!game) return;
  PVPActionCountChanged event;
  event.Player = CurrentPlayer();
  event.CurrentActionInTurn = CurrentActionInTurn();
  event.MaxActionInTurn = game->Game.GameConfig.MovesPerTurn;
  _eventAggregator.SendEvent(event);
}

void PVPTurnAndRoundComponent::SendTurnNotificationMessage(std::string message, bool finalRound,
                                                           bool isLocalTurn, bool isTimeUp,
                                                           NotificationType type) {
  PVPTurnNotificationMessageEvent event;
  event.Message = std::move(message);
  event.FinalRoundOfMatch = finalRound;
  event.IsPlayer1Turn = isLocalTurn;
  event.IsTimeUp = isTimeUp;
  event.Type = type;
  _eventAggregator.SendEvent(event);
}

void PVPTurnAndRoundComponent::SendNewTurnNotification(bool isNewRound, int round,
                                                       std::string nextPlayerId) {
  const auto game = Game();
  if (!game) return;
  const int rounds = game->Game.GameConfig.RoundNumber;
  // The early notice at the end of the last round asks for a round that does not exist: after
  // round 3 of 3 it passes 4, and nothing is shown or played.
  if (isNewRound && round == rounds + 1) return;
  const bool local = nextPlayerId == LocalUserId();
  // Not awaited; it begins with a wait of its own, so the text below goes out before the sound.
  NewTurnSFX(isNewRound, round, local);
  const std::string turn = Upper(Text(local ? "pvp_game_your_turn" : "pvp_game_rivals_turn"));
  std::string text;
  bool finalRound = false;
  // Tested before isNewRound, because the starting player's turn in the last round is also a new
  // round and would otherwise get the round text. The second player's turn in that round gets the
  // plain turn text.
  if (round == rounds && nextPlayerId == _startingPlayerId) {
    text = turn;
    finalRound = true;
  } else if (isNewRound) {
    text = Upper(Text("pvp_game_round")) + fmt::format(" {} ", round) + " \n " + turn;
  } else {
    text = turn;
  }
  SendTurnNotificationMessage(text, finalRound, local, false,
                              local ? NotificationType::YourTurn : NotificationType::RivalTurn);
}

// Announces the next turn before the server has switched it, by working out who follows. With A
// starting, the end of A's turn in round 2 announces B in round 2, and the end of B's turn
// announces A in round 3.
void PVPTurnAndRoundComponent::ShowEarlyTurnNotification() {
  const auto game = Game();
  const auto current = CurrentPlayer();
  // The match data must still hold the turn that is ending; after the switch, the same reckoning
  // would name the wrong player.
  if (!game || !current) return;
  std::string next;
  for (const auto& [id, player] : game->Players) {
    if (player && player->UserId != current->UserId) {
      next = player->UserId;
      break;
    }
  }
  const bool isNewRound = current->UserId != _startingPlayerId;
  SendNewTurnNotification(isNewRound, isNewRound ? _currentRound + 1 : _currentRound, next);
}

engine::Task<> PVPTurnAndRoundComponent::NewTurnSFX(bool isNewRound, int round, bool isLocalTurn) {
  co_await Plain(500);
  // Only a new round has a spoken number: round 2 of 3 appends 2 to the round voice's id, and
  // round 3 uses the final round voice. The second's wait keeps it apart from the turn voice.
  if (isNewRound) {
    const auto game = Game();
    const int rounds = game ? game->Game.GameConfig.RoundNumber : 0;
    PlayVoice(round == rounds ? std::string(level::AudioConstants::vo_finalround)
                              : fmt::format("{}{}", level::AudioConstants::vo_round, round));
    co_await Plain(1000);
  }
  PlaySound(isLocalTurn ? level::AudioConstants::movement_3 : level::AudioConstants::movement_2);
  PlayVoice(isLocalTurn ? level::AudioConstants::vo_yourturn
                        : level::AudioConstants::vo_rivalsturn);
}

void PVPTurnAndRoundComponent::SetRemotePlayerDisconnectedValue(bool value) {
  const auto game = Game();
  if (game && game->RemotePlayer) game->RemotePlayer->IsDisconnected = value;
  // Sent even when the value is unchanged or the player is missing, so listeners have to cope with
  // repeats.
  _eventAggregator.SendEvent(PlayerConnectionChangedEvent{});
}

void PVPTurnAndRoundComponent::SetLocalPlayerDisconnectedValue(bool value) {
  // CheckForInternet reads this flag, so marking the local player as connected also lets the ready
  // and submit requests go ahead.
  _isConnectedToSocket = !value;
  const auto game = Game();
  if (game && game->LocalPlayer) game->LocalPlayer->IsDisconnected = value;
  _eventAggregator.SendEvent(PlayerConnectionChangedEvent{});
}

void PVPTurnAndRoundComponent::OnReceivedMessagingServiceStatusChanged(
    net::messaging::PVPMessagingServiceStatusChanged& event) {
  PvpTurnAndRoundComponentClientLog("OnReceivedMessagingServiceStatusChanged",
                                    level::WriteEventRecord(event).dump());
  switch (event.Status) {
    case MessagingClientState::Connected:
    case MessagingClientState::Reconnected:
      SetLocalPlayerDisconnectedValue(false);
      break;
    case MessagingClientState::ConnectionInterrupted:
    case MessagingClientState::Disconnected:
      SetLocalPlayerDisconnectedValue(true);
      break;
    // The remaining statuses say nothing final about the connection, so the last known value
    // stays.
    default:
      break;
  }
}

void PVPTurnAndRoundComponent::OnTimerPausedEventTriggered(PVPTimerPausedEvent& event) {
  PvpTurnAndRoundComponentClientLog("OnTimerPausedEventTriggered",
                                    level::WriteEventRecord(event).dump());
  // Only the flag changes here; the timer loop sees it at its next tick and holds the time from
  // there.
  _isTimerPaused = event.IsCurrentPlayerTimerPaused;
}

engine::Task<> PVPTurnAndRoundComponent::CheckForInternet(std::string actionName) {
  // A bot game is never treated as offline, so its steps pass without any wait.
  const bool isBotGame = _currentGameSettings && _currentGameSettings->IsBotGame;
  for (int check = 0; check < kOfflineChecks; ++check) {
    const bool offline =
        !isBotGame && (!_isConnectedToSocket || platform::CurrentReachability() ==
                                                    platform::NetworkReachability::NotReachable);
    // An online check goes on to the next without waiting, so with a steady connection all four
    // pass at once. Only being offline at the last check makes the step fail.
    if (!offline) continue;
    if (check == kOfflineChecks - 1) {
      // Run catches this, pauses and repeats the step, so a lost connection delays the ready call
      // or the submission instead of losing it.
      throw std::runtime_error("Cannot " + actionName + ". User is offline.");
    }
    co_await Plain(kRetryMilliseconds);
  }
}

}  // namespace pvp
