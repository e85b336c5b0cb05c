/*
 * Links the messaging connection, the event bus and the game service during a match. Server
 * messages are passed to the main thread, checked, applied to _currentGameData where they change
 * it, and sent on the bus. Local swipes and boosters go the other way: they are copied, numbered,
 * queued in _posts and posted one after another by a single drain, which repeats failed posts
 * while the turn lasts. OnEnteringPVP must run first to subscribe, and HandleGameCreated must have
 * set a game before a move can be queued.
 */
#include "pvp/server/pvp_messaging_observer.h"

#include <exception>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "core/game_mode_utils.h"
#include "engine/main_thread_dispatcher.h"
#include "level/pvp/pvp_game_data_io.h"
#include "net/messaging/common/uuid.h"
#include "net/messaging/game/messaging_service.h"
#include "net/messaging/game/messaging_service_io.h"
#include "pvp/server/pvp_server_records_io.h"

namespace pvp {

using level::PVPTopics;

// Construction subscribes to nothing. The two functions are kept and called when needed: the data
// source for each post, the user id for each created or started game.
PVPMessagingObserver::PVPMessagingObserver(core::EventAggregator& bus,
                                           net::messaging::IMessagingController& messaging,
                                           std::function<IPVPGameDataSource&()> gameDataSource,
                                           std::function<std::string()> localUserId)
    : _bus(bus),
      _messaging(messaging),
      _gameDataSource(std::move(gameDataSource)),
      _localUserId(std::move(localUserId)) {}

PVPMessagingObserver::~PVPMessagingObserver() {
  // Released first, so that actions already posted to the main thread find the weak pointer
  // expired and do not touch the destroyed observer.
  _alive.reset();
  if (_inPVP) OnClear();
}

void PVPMessagingObserver::OnEnteringPVP() {
  // Clearing first keeps a second entry from subscribing twice. It must come before _inPVP is set,
  // because OnClear resets that flag.
  OnClear();
  _inPVP = true;
  _bus.Add(*this, &PVPMessagingObserver::OnLocalBooster);
  _bus.Add(*this, &PVPMessagingObserver::OnLocalSwipe);
  _messaging.Subscribe<level::PVPGameCreatedMessagePayload>(
      PVPTopics::GameCreated, [this](const auto& payload, const ConfirmAction& confirm) {
        OnReceivedGameCreated(payload, confirm);
      });
  _messaging.Subscribe<level::PVPGameStartedMessagePayload>(
      PVPTopics::GameStarted, [this](const auto& payload, const ConfirmAction& confirm) {
        OnReceivedGameStarted(payload, confirm);
      });
  _messaging.Subscribe<level::PVPPlayerActionMessagePayload>(
      PVPTopics::PlayerAction, [this](const auto& payload, const ConfirmAction& confirm) {
        OnReceivedPlayerActionFromSocket(payload, confirm);
      });
  _messaging.Subscribe<level::PVPTurnSwitchedMessagePayload>(
      PVPTopics::TurnSwitched, [this](const auto& payload, const ConfirmAction& confirm) {
        OnReceivedTurnSwitched(payload, confirm);
      });
  _messaging.Subscribe<level::PVPGameFinishedMessagePayload>(
      PVPTopics::GameFinished, [this](const auto& payload, const ConfirmAction& confirm) {
        OnReceivedGameFinished(payload, confirm);
      });
}

// Ends both directions, but leaves _currentGameData and _currentGameFinished as they are. With
// _inPVP false, queued posts are dropped at the drain's next check and waiting moves stop being
// retried.
void PVPMessagingObserver::OnClear() {
  _inPVP = false;
  _bus.Remove(*this, &PVPMessagingObserver::OnLocalBooster);
  _bus.Remove(*this, &PVPMessagingObserver::OnLocalSwipe);
  for (const char* key : {PVPTopics::GameCreated, PVPTopics::GameStarted, PVPTopics::PlayerAction,
                          PVPTopics::TurnSwitched, PVPTopics::GameFinished}) {
    _messaging.Unsubscribe(key);
  }
}

// --- received topics ---------------------------------------------------------------------------

void PVPMessagingObserver::OnMainThread(std::function<void()> action) {
  // The action captures a bare this, so it is guarded by a weak pointer to _alive. It runs only if
  // the observer still exists when the main thread gets to it.
  std::weak_ptr<bool> alive = _alive;
  engine::EngineMainThreadDispatcher::Post([alive, action = std::move(action)] {
    if (alive.lock()) action();
  });
}

void PVPMessagingObserver::OnReceivedGameCreated(const level::PVPGameCreatedMessagePayload& payload,
                                                 const ConfirmAction&) {
  // The payload is captured by value, since the reference received here need not last until the
  // main thread runs the action. The other topics do the same.
  OnMainThread([this, payload] { HandleGameCreated(payload); });
}

void PVPMessagingObserver::OnReceivedGameStarted(const level::PVPGameStartedMessagePayload& payload,
                                                 const ConfirmAction&) {
  OnMainThread([this, payload] { HandleGameStarted(payload); });
}

void PVPMessagingObserver::OnReceivedPlayerActionFromSocket(
    const level::PVPPlayerActionMessagePayload& payload, const ConfirmAction&) {
  OnMainThread([this, payload] { HandlePlayerAction(payload); });
}

void PVPMessagingObserver::OnReceivedTurnSwitched(
    const level::PVPTurnSwitchedMessagePayload& payload, const ConfirmAction&) {
  OnMainThread([this, payload] { HandleTurnSwitched(payload); });
}

void PVPMessagingObserver::OnReceivedGameFinished(
    const level::PVPGameFinishedMessagePayload& payload, const ConfirmAction&) {
  OnMainThread([this, payload] { HandleGameFinished(payload); });
}

// False when there is no game, so a handler that gets true may dereference _currentGameData.
bool PVPMessagingObserver::IsCurrentGame(const std::string& gameId) const {
  return _currentGameData && gameId == _currentGameData->Game.GameId;
}

void PVPMessagingObserver::HandleGameCreated(level::PVPGameCreatedMessagePayload payload) {
  spdlog::warn("Received {} {}", PVPTopics::GameCreated, level::WriteEventRecord(payload).dump());
  // A created message with another status is ignored. One that passes replaces whatever game was
  // current, with no id check, and clears the finished flag so that moves can be queued again.
  if (payload.GameState.Status != level::GameStatus::Created) return;
  _currentGameData = payload.GetPVPGameModel(_localUserId());
  _currentGameFinished = false;
  _bus.SendEvent(*_currentGameData);
}

void PVPMessagingObserver::HandleGameStarted(level::PVPGameStartedMessagePayload payload) {
  spdlog::warn("Received {} {}", PVPTopics::GameStarted, level::WriteEventRecord(payload).dump());
  if (!IsCurrentGame(payload.GameId)) return;
  _currentGameData = payload.GetPVPGameModel(_localUserId());
  // The grace period is a field of the payload itself, so it is copied into the turn by hand, and
  // only after the model has been replaced, which would overwrite it.
  _currentGameData->GameState.CurrentTurn.DisconnectionGracePeriodMs =
      payload.DisconnectionGracePeriodMs;
  _bus.SendEvent(payload);
}

void PVPMessagingObserver::HandleTurnSwitched(level::PVPTurnSwitchedMessagePayload payload) {
  spdlog::warn("Received {} {}", PVPTopics::TurnSwitched, level::WriteEventRecord(payload).dump());
  if (!IsCurrentGame(payload.GameId)) return;
  // Replacing the state also changes the current turn's id. Posts still queued for the previous
  // turn no longer match it, and DrainPosts drops them.
  _currentGameData->GameState = payload.GameState;
  _currentGameData->GameState.CurrentTurn.DisconnectionGracePeriodMs =
      payload.DisconnectionGracePeriodMs;
  _bus.SendEvent(payload);
}

void PVPMessagingObserver::HandleGameFinished(level::PVPGameFinishedMessagePayload payload) {
  spdlog::warn("Received {} {}", PVPTopics::GameFinished, level::WriteEventRecord(payload).dump());
  if (!IsCurrentGame(payload.GameId)) return;
  // Set before the event goes out, so that a move made by a listener in response is already
  // dropped. The game data stays, and later code can still read its id.
  _currentGameFinished = true;
  _bus.SendEvent(payload);
}

void PVPMessagingObserver::HandlePlayerAction(level::PVPPlayerActionMessagePayload payload) {
  spdlog::warn("Received {} {}", PVPTopics::PlayerAction, level::WriteEventRecord(payload).dump());
  // Matched by turn id, not game id: an action of an earlier turn is dropped even when it belongs
  // to this match.
  if (!_currentGameData || payload.TurnId != _currentGameData->GameState.CurrentTurn.Id) return;
  const std::shared_ptr<core::EventData> event = payload.Payload.Event;
  if (!event) return;
  // Must be cleared before the event is sent: OnLocalSwipe and OnLocalBooster listen on the same
  // bus and would otherwise post the rival's move back to the server.
  event->IsLocalEvent = false;
  // The event is held by its base type, so it is cast back to send it as its concrete kind. Any
  // other kind is ignored.
  if (auto swipe = std::dynamic_pointer_cast<level::ValidSwipeStartEvent>(event)) {
    _bus.SendEvent(*swipe);
  } else if (auto booster = std::dynamic_pointer_cast<level::PVPBoosterStartedUsingEvent>(event)) {
    _bus.SendEvent(*booster);
  }
}

// --- local moves -------------------------------------------------------------------------------

void PVPMessagingObserver::OnLocalSwipe(level::ValidSwipeStartEvent& event) {
  if (!IsMatchMove(event)) return;
  // A copy is sent on, because a retry can outlive the reference that the bus passed in.
  Forward(std::make_shared<level::ValidSwipeStartEvent>(event), event);
}

void PVPMessagingObserver::OnLocalBooster(level::PVPBoosterStartedUsingEvent& event) {
  if (!IsMatchMove(event)) return;
  Forward(std::make_shared<level::PVPBoosterStartedUsingEvent>(event), event);
}

bool PVPMessagingObserver::IsMatchMove(const core::EventData& event) {
  // A rival's move being replayed goes back to nobody. Nor does a move on an adventure level's
  // board: the observer stays in PVP after a cancelled search, and such a move belongs to no
  // match (it would be posted to the last match, or find no game and be retried for ever).
  return event.IsLocalEvent && core::GameModeUtils::IsPVP;
}

void PVPMessagingObserver::Forward(std::shared_ptr<core::EventData> event,
                                   core::EventData& original) {
  SendWithRetry(event, false);
  // The first attempt ran at once: the sender's event carries the number it was posted with.
  original.SequentialId = event->SequentialId;
}

// Repeats the hand-over to the queue, not the HTTP post. A move made before any game exists throws
// in SendGameActionToSocket and is tried again after each delay, until a game is there, the match
// is over or PVP is left. A failed post does not come back here, as DrainPosts deals with it.
engine::Task<> PVPMessagingObserver::SendWithRetry(std::shared_ptr<core::EventData> event,
                                                   bool retry) {
  while (true) {
    if (!event->IsLocalEvent) co_return;
    // The flag is set only once a current game has been matched, so the log line can read
    // _currentGameData without a null check.
    if (_inPVP && _currentGameFinished) {
      // A move made as the match ended, or still waiting for its hand-over then, is of no turn.
      spdlog::warn("Dropped a PVP move: the match {} is over", _currentGameData->Game.GameId);
      co_return;
    }
    // The message is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and the delay has to be awaited.
    std::string failure;
    try {
      SendGameActionToSocket(*event, retry);
      co_return;
    } catch (const std::exception& error) {
      failure = error.what();
    }
    if (!_inPVP) co_return;
    spdlog::error("Failed to SendGameActionToSocket. Retrying. {}", failure);
    co_await engine::Delay(kRetryDelaySeconds, engine::TimeKind::Unscaled);
    retry = true;
  }
}

// Numbers the move and queues it. If the count is 2, a first attempt stores 3 and stamps the event
// with 3; a retry takes the stored count without raising it.
void PVPMessagingObserver::SendGameActionToSocket(core::EventData& event, bool retry) {
  if (!_currentGameData) throw std::logic_error("There is no PVP game to post the move to");
  std::int32_t count = _currentGameData->CurrentTurnActionCount;
  if (!retry) {
    count += 1;
    _currentGameData->CurrentTurnActionCount = count;
  }
  event.SequentialId = count;
  level::PVPPlayerActionMessagePayload action;
  // Created once per queued move, so every repeat of its post carries the same id.
  action.ActionId = net::messaging::NewUuid();
  // Copies the event as its concrete type, after SequentialId was set, so that the copy carries
  // the number. The queued action then no longer depends on the caller's event.
  action.Payload.Event = [&]() -> std::shared_ptr<core::EventData> {
    if (auto* swipe = dynamic_cast<level::ValidSwipeStartEvent*>(&event)) {
      return std::make_shared<level::ValidSwipeStartEvent>(*swipe);
    }
    if (auto* booster = dynamic_cast<level::PVPBoosterStartedUsingEvent*>(&event)) {
      return std::make_shared<level::PVPBoosterStartedUsingEvent>(*booster);
    }
    throw std::invalid_argument("Only swipes and booster uses are relayed");
  }();
  // The turn is fixed at queueing time; DrainPosts later compares it with the turn then current.
  action.TurnId = _currentGameData->GameState.CurrentTurn.Id;
  action.SequentialActionId = event.SequentialId;
  _posts.push_back({_currentGameData->Game.GameId, std::move(action)});
  // One drain at a time keeps the posts in order. A drain already running finds the new entry when
  // it next tests the queue.
  if (!_draining) DrainPosts();
}

// Posts the queue from the front and starts on the next move only when the one before was
// accepted, refused or dropped. Action 4 thus waits while action 3 is being retried.
engine::Task<> PVPMessagingObserver::DrainPosts() {
  _draining = true;
  while (!_posts.empty()) {
    // This reference is used across the awaits while new moves may be appended, so _posts must be
    // a container whose push_back keeps references valid, as std::deque does.
    PendingPost& head = _posts.front();
    // Only while the move's turn lasts: after a switch the server takes no more of it.
    const bool turnLasts = _inPVP && _currentGameData && IsCurrentGame(head.GameId) &&
                           !_currentGameFinished &&
                           _currentGameData->GameState.CurrentTurn.Id == head.Action.TurnId;
    if (!turnLasts) {
      spdlog::warn("Dropped the post of action {} of turn {}: the turn is over",
                   head.Action.SequentialActionId, head.Action.TurnId);
      _posts.pop_front();
      continue;
    }
    std::string failure;
    try {
      // A normal return, which includes a refusal that the online service logged, removes the
      // move. An exception leaves it at the front for the next round.
      co_await _gameDataSource().PostAction(head.GameId, head.Action);
      _posts.pop_front();
      continue;
    } catch (const std::exception& error) {
      // A cancelled post is one more failed one: had the drain stopped here, no later move of
      // the match would ever be posted. (When the observer itself ends, this frame goes with
      // it and is never resumed.)
      failure = error.what();
    }
    spdlog::error("Failed to post PVP action {}. Retrying. {}", head.Action.SequentialActionId,
                  failure);
    // After the wait the loop tests the turn again, so a failing post is repeated only until its
    // turn or match ends.
    co_await engine::Delay(kRetryDelaySeconds, engine::TimeKind::Unscaled);
  }
  // Nothing is awaited between finding the queue empty and this line, so a move queued on the same
  // thread either is seen by the loop or starts a new drain.
  _draining = false;
}

// --- health ------------------------------------------------------------------------------------

bool MessagingServiceWebSocketReporter::IsHealthy() const { return _service.IsConnected(); }

// Healthy only if every reporter is; the first unhealthy one ends the search. An empty list counts
// as healthy, and the pointers must not be null.
bool PVPFeatureHealthStatus::IsHealthy() const {
  for (const IPVPHealthStatusReporter* reporter : _reporters) {
    if (!reporter->IsHealthy()) return false;
  }
  return true;
}

}  // namespace pvp
