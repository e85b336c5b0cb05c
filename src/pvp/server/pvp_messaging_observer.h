#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/event_aggregator.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "level/pvp/pvp_game_data.h"
#include "level/pvp/relayed_events.h"
#include "net/messaging/client/messaging_subscription.h"
#include "net/messaging/game/messaging_controller.h"
#include "pvp/server/pvp_game_service.h"

namespace net::messaging {
class IMessagingService;
}

namespace pvp {

/// The bridge between a match and the messaging client. While the player is in PVP (from the
/// opening of the match-making screen until the match is left) it subscribes the five topics,
/// keeps the current game model and publishes the topics on the bus, on the main thread; and
/// it posts each local move (a valid swipe, a booster use) as a numbered action through the
/// current match's game data source.
///
/// Posts go out one at a time, in the order of the moves. A post that fails (a server error, no
/// answer) is sent again every 250 ms, with the same action, while in PVP and while its turn
/// lasts, so that a move is never lost and never overtaken by a later one. Only the moves of a
/// PVP board are posted, and none once the match is over.
class PVPMessagingObserver : public engine::Owner, public level::IPVPGameSource {
 public:
  using ConfirmAction = net::messaging::ConfirmAction;
  /// Between two attempts to hand over or post a move.
  static constexpr double kRetryDelaySeconds = 0.25;

  /// `gameDataSource` gives the current match's data source; `localUserId` the player's id.
  PVPMessagingObserver(core::EventAggregator& bus, net::messaging::IMessagingController& messaging,
                       std::function<IPVPGameDataSource&()> gameDataSource,
                       std::function<std::string()> localUserId);
  ~PVPMessagingObserver() override;

  /// Starts forwarding moves and subscribes the topics; a repeated call clears first.
  void OnEnteringPVP();
  /// Stops forwarding and unsubscribes the topics. The game model stays.
  void OnClear();

  /// The match in progress; none before the first accepted game-created message.
  std::shared_ptr<level::PVPGameModel> CurrentGameData() override { return _currentGameData; }

  // The topic handlers. Callable from any thread: each hands the payload to the main thread,
  // where it takes effect in arrival order. The simulations of the server call them directly.
  void OnReceivedGameCreated(const level::PVPGameCreatedMessagePayload& payload,
                             const ConfirmAction& confirm = {});
  void OnReceivedGameStarted(const level::PVPGameStartedMessagePayload& payload,
                             const ConfirmAction& confirm = {});
  void OnReceivedPlayerActionFromSocket(const level::PVPPlayerActionMessagePayload& payload,
                                        const ConfirmAction& confirm = {});
  void OnReceivedTurnSwitched(const level::PVPTurnSwitchedMessagePayload& payload,
                              const ConfirmAction& confirm = {});
  void OnReceivedGameFinished(const level::PVPGameFinishedMessagePayload& payload,
                              const ConfirmAction& confirm = {});

  /// Actions handed over and not yet accepted by the data source.
  size_t PendingPostCount() const { return _posts.size(); }

 private:
  struct PendingPost {
    std::string GameId;
    level::PVPPlayerActionMessagePayload Action;
  };

  void OnLocalSwipe(level::ValidSwipeStartEvent& event);
  void OnLocalBooster(level::PVPBoosterStartedUsingEvent& event);
  /// A local move on the board of a PVP match.
  static bool IsMatchMove(const core::EventData& event);
  void Forward(std::shared_ptr<core::EventData> event, core::EventData& original);
  engine::Task<> SendWithRetry(std::shared_ptr<core::EventData> event, bool retry);
  /// Numbers the move and queues its post; throws while there is no game model.
  void SendGameActionToSocket(core::EventData& event, bool retry);
  /// Posts the queued actions one at a time, in order, each until accepted: the rival replays a
  /// turn's moves in the order they arrive, and posts sent side by side could overtake each
  /// other, or a failed one be retried behind a later move.
  engine::Task<> DrainPosts();
  bool IsCurrentGame(const std::string& gameId) const;
  /// Runs `action` on the main thread, unless the observer is gone by then.
  void OnMainThread(std::function<void()> action);

  void HandleGameCreated(level::PVPGameCreatedMessagePayload payload);
  void HandleGameStarted(level::PVPGameStartedMessagePayload payload);
  void HandlePlayerAction(level::PVPPlayerActionMessagePayload payload);
  void HandleTurnSwitched(level::PVPTurnSwitchedMessagePayload payload);
  void HandleGameFinished(level::PVPGameFinishedMessagePayload payload);

  core::EventAggregator& _bus;
  net::messaging::IMessagingController& _messaging;
  std::function<IPVPGameDataSource&()> _gameDataSource;
  std::function<std::string()> _localUserId;
  std::shared_ptr<level::PVPGameModel> _currentGameData;
  /// The current game's end has been heard: its moves are posted no more.
  bool _currentGameFinished = false;
  bool _inPVP = false;
  std::deque<PendingPost> _posts;
  bool _draining = false;
  /// Expires with the observer: payloads handed to the main thread after that are dropped.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

/// One view of whether PVP can start.
class IPVPHealthStatusReporter {
 public:
  virtual ~IPVPHealthStatusReporter() = default;
  virtual bool IsHealthy() const = 0;
};

/// Whether PVP can start: the lobby refuses to search for a rival while this is false.
class IPVPFeatureHealthStatus {
 public:
  virtual ~IPVPFeatureHealthStatus() = default;
  virtual bool IsHealthy() const = 0;
};

/// Marks the reporter of the messaging connection.
class IMessagingServiceWebSocketReporter : public IPVPHealthStatusReporter {};

/// Healthy while the messaging client is connected.
class MessagingServiceWebSocketReporter final : public IMessagingServiceWebSocketReporter {
 public:
  explicit MessagingServiceWebSocketReporter(net::messaging::IMessagingService& service)
      : _service(service) {}
  bool IsHealthy() const override;

 private:
  net::messaging::IMessagingService& _service;
};

/// Healthy when every reporter is, in order (and with none).
class PVPFeatureHealthStatus final : public IPVPFeatureHealthStatus {
 public:
  explicit PVPFeatureHealthStatus(IMessagingServiceWebSocketReporter& messaging)
      : _reporters{&messaging} {}
  bool IsHealthy() const override;

 private:
  std::vector<const IPVPHealthStatusReporter*> _reporters;
};

}  // namespace pvp
