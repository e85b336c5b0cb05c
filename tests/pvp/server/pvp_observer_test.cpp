// The PVP messaging observer with the messaging controller and the game data source stood in:
// subscriptions, the numbering and retries of local moves, and the topics' effects.
#include <gtest/gtest.h>

#include <any>
#include <map>

#include "core/game_mode_utils.h"
#include "net/main_loop.h"
#include "net/messaging/game/messaging_service.h"
#include "pvp/server/pvp_messaging_observer.h"

namespace pvp {
namespace {

using net::testing::LogLines;
using net::testing::MainLoop;

/// Keeps the subscriptions by key and delivers payloads to them.
struct FakeController : net::messaging::IMessagingController {
  std::map<std::string, std::shared_ptr<net::messaging::IMessagingSubscription>> subscriptions;
  // Every call in order, "+" with the type for a subscription and "-" with the key for its end,
  // including subscriptions that the map then refuses.
  std::vector<std::string> calls;
  void Connect() override {}
  void Disconnect() override {}
  void Subscribe(std::shared_ptr<net::messaging::IMessagingSubscription> subscription) override {
    calls.push_back("+" + subscription->Type());
    // The map's emplace leaves an existing entry alone, so the first subscription under a key
    // stays the one that receives deliveries.
    subscriptions.emplace(subscription->Type(), subscription);  // a second one is refused
  }
  void Unsubscribe(const std::string& key) override {
    calls.push_back("-" + key);
    subscriptions.erase(key);
  }
  // The payload is copied into a std::any of exactly type T, so a test has to pass the type that
  // the topic's subscription expects. A key without a subscription throws std::out_of_range from
  // at(). Tests run the loop after a delivery before they look at its effects.
  template <class T>
  void Deliver(const std::string& key, const T& payload) {
    subscriptions.at(key)->Handle(std::any(payload), {});
  }
};

/// Records the posts; fails the next `failures` of them, after cancelling the next `cancels`.
struct FakeGames : engine::Owner, IPVPGameDataSource {
  // Holds only the posts that were accepted; attempts also counts the cancelled and failed ones.
  std::vector<level::PVPPlayerActionMessagePayload> posts;
  int failures = 0;
  int cancels = 0;
  int attempts = 0;
  void Initialize() override {}
  engine::Task<PVPGameReadyResponse> SendGameReady(std::string) override {
    co_return PVPGameReadyResponse{};
  }
  // The co_return makes this a coroutine, so both throws end up in the returned task and not at
  // the caller. Cancels are used up before failures: with one of each, the first try is cancelled,
  // the second fails and the third is recorded.
  engine::Task<PVPPostActionResponse> PostAction(
      std::string, level::PVPPlayerActionMessagePayload action) override {
    ++attempts;
    if (cancels > 0) {
      --cancels;
      throw engine::Cancelled();
    }
    if (failures > 0) {
      --failures;
      throw std::runtime_error("PVPPostActionRequest error: busy");
    }
    posts.push_back(action);
    co_return PVPPostActionResponse{};
  }
  engine::Task<PVPSubmitTurnResponse> SubmitTurn(std::string, PVPSubmitTurnParameters) override {
    co_return PVPSubmitTurnResponse{};
  }
  engine::Task<PVPSurrenderResponse> Surrender(std::string) override {
    co_return PVPSurrenderResponse{};
  }
};

// A created game on turn "t1" with two players, one of them "me", the id that the fixture gives
// the observer as the local player. The game's status keeps its default, which the observer
// accepts.
level::PVPGameCreatedMessagePayload Created(const std::string& gameId) {
  level::PVPGameCreatedMessagePayload created;
  created.GameId = gameId;
  created.GameState.CurrentTurn.Id = "t1";
  created.Players.Insert("me", std::make_shared<level::PVPPlayerData>());
  created.Players.Insert("rival", std::make_shared<level::PVPPlayerData>());
  return created;
}

// The observer is built from the bus, the controller and the games, so these are declared before
// it and, as members are destroyed in reverse, outlive it. Keep that order when adding members.
struct Fixture {
  MainLoop loop;
  core::EventAggregator bus;
  FakeController controller;
  FakeGames games;
  PVPMessagingObserver observer{bus, controller, [this]() -> IPVPGameDataSource& { return games; },
                                [] { return std::string("me"); }};
  engine::Owner listening;
  // What the observer sent over the bus, in order of arrival, as short words that a test can
  // compare in one go.
  std::vector<std::string> heard;

  Fixture() {
    // The moves come from the board of a PVP match.
    core::GameModeUtils::IsPVP = true;
    bus.Add<level::PVPGameModel>(listening,
                                 std::function<void(level::PVPGameModel&)>(
                                     [this](level::PVPGameModel&) { heard.push_back("model"); }));
    bus.Add<level::PVPGameStartedMessagePayload>(
        listening,
        std::function<void(level::PVPGameStartedMessagePayload&)>(
            [this](level::PVPGameStartedMessagePayload&) { heard.push_back("started"); }));
    bus.Add<level::PVPTurnSwitchedMessagePayload>(
        listening,
        std::function<void(level::PVPTurnSwitchedMessagePayload&)>(
            [this](level::PVPTurnSwitchedMessagePayload&) { heard.push_back("switched"); }));
    bus.Add<level::ValidSwipeStartEvent>(
        listening,
        std::function<void(level::ValidSwipeStartEvent&)>([this](level::ValidSwipeStartEvent& e) {
          // Only relayed swipes are noted, with their number; the swipes that a test makes itself
          // pass over the same bus and would otherwise fill the list.
          if (!e.IsLocalEvent) heard.push_back("rival swipe " + std::to_string(e.SequentialId));
        }));
  }
  // The flag is static and outlives the fixture, so it is reset here, or the next test in the
  // process would start inside a PVP match.
  ~Fixture() { core::GameModeUtils::IsPVP = false; }
  // Pumps once after the delivery, so the game's model is in place when this returns. Calling it
  // again with another id starts the next match on the same observer. It does not touch the IsPVP
  // flag.
  void StartGame(const std::string& gameId = "g") {
    observer.OnEnteringPVP();
    controller.Deliver(level::PVPTopics::GameCreated, Created(gameId));
    loop.scheduler.Pump();
  }
  // The event is a local that is gone when this returns, while its post may come much later, so
  // the observer has to keep a copy and not a reference.
  void Swipe(bool local = true) {
    level::ValidSwipeStartEvent swipe;
    swipe.IsLocalEvent = local;
    bus.SendEvent(swipe);
  }
};

TEST(PVPMessagingObserver, EnteringTwiceSubscribesOnceAndClearingUnsubscribesAll) {
  Fixture f;
  f.observer.OnEnteringPVP();
  f.observer.OnEnteringPVP();
  EXPECT_EQ(f.controller.subscriptions.size(), 5u);
  const std::vector<std::string> once = {"+GAME_CREATED", "+GAME_STARTED", "+PLAYER_ACTION",
                                         "+TURN_SWITCHED", "+GAME_FINISHED"};
  // Only the last five calls are compared, so what the first entering did is left open; the five
  // topics must be subscribed in this order.
  EXPECT_EQ(std::vector<std::string>(f.controller.calls.end() - 5, f.controller.calls.end()), once);
  f.controller.Deliver(level::PVPTopics::GameCreated, Created("g"));
  f.loop.scheduler.Pump();
  f.Swipe();
  f.loop.scheduler.Pump();
  EXPECT_EQ(f.games.posts.size(), 1u);  // one listener, not two
  // Clearing has to end both sides: the subscriptions at the controller and the listener on the
  // bus. The swipe that follows gets 0.1 of loop time and still adds no post.
  f.observer.OnClear();
  EXPECT_TRUE(f.controller.subscriptions.empty());
  f.Swipe();
  f.loop.RunFor(0.1);
  EXPECT_EQ(f.games.posts.size(), 1u);
  EXPECT_TRUE(f.observer.CurrentGameData());  // the model stays
}

TEST(PVPMessagingObserver, NumbersTheMovesOfATurnAndPostsNoRivalMove) {
  Fixture f;
  f.StartGame();
  level::ValidSwipeStartEvent first;
  f.bus.SendEvent(first);
  EXPECT_EQ(first.SequentialId, 1);  // stamped on the sender's event too
  f.Swipe();
  f.Swipe(false);  // a relayed rival move being replayed
  f.loop.RunUntil([&] { return f.games.posts.size() == 2; });
  ASSERT_EQ(f.games.posts.size(), 2u);
  EXPECT_EQ(f.games.posts[0].SequentialActionId, 1);
  // The event inside the post carries the same number as the action around it.
  EXPECT_EQ(f.games.posts[0].Payload.Event->SequentialId, 1);
  EXPECT_EQ(f.games.posts[1].SequentialActionId, 2);
  EXPECT_EQ(f.games.posts[1].TurnId, "t1");
  EXPECT_NE(f.games.posts[0].ActionId, f.games.posts[1].ActionId);
  EXPECT_EQ(f.games.posts[0].ActionId.size(), 36u);
  // Gives a wrongly queued third post time to appear before the count is checked again.
  f.loop.RunFor(0.1);
  EXPECT_EQ(f.games.posts.size(), 2u);
}

TEST(PVPMessagingObserver, AMoveBeforeAnyGameIsHandedOverOnceTheGameIsThere) {
  Fixture f;
  LogLines log;
  f.observer.OnEnteringPVP();
  f.Swipe();
  // Long enough for a retry to be due, so the log shows that the move is kept and tried again, not
  // lost.
  f.loop.RunFor(0.6);
  EXPECT_TRUE(f.games.posts.empty());
  EXPECT_NE(log.All().find("error Failed to SendGameActionToSocket. Retrying. "),
            std::string::npos);
  auto created = Created("g");
  f.controller.Deliver(level::PVPTopics::GameCreated, created);
  ASSERT_TRUE(f.loop.RunUntil([&] { return f.games.posts.size() == 1; }));
  // The number is fixed when the move is made. No game was there to count it in, so it stays 0,
  // whereas the first move of a created game gets 1.
  EXPECT_EQ(f.games.posts[0].SequentialActionId, 0);  // a retry does not count the move again
}

TEST(PVPMessagingObserver, AFailedPostIsSentAgainWhileItsTurnLasts) {
  Fixture f;
  LogLines log;
  f.StartGame();
  // Two failures and two moves make four attempts: move 1 fails twice and goes through on the
  // third try, and only then is move 2 posted on the fourth. The later move waits, so the server
  // sees them in order.
  f.games.failures = 2;
  f.Swipe();
  f.Swipe();
  ASSERT_TRUE(f.loop.RunUntil([&] { return f.games.posts.size() == 2; }));
  EXPECT_EQ(f.games.attempts, 4);
  EXPECT_EQ(f.games.posts[0].SequentialActionId, 1);  // in order, the first one resent
  EXPECT_EQ(f.games.posts[1].SequentialActionId, 2);
  EXPECT_NE(log.All().find("Failed to post PVP action 1. Retrying."), std::string::npos);

  // A post still failing when the turn switches is given up.
  f.games.failures = 1000;
  // The failures now outnumber any tries that fit into the run, so this move can leave the queue
  // only by being given up.
  f.Swipe();
  f.loop.RunFor(0.3);
  level::PVPTurnSwitchedMessagePayload switched;
  // The id has to be that of the current game, or the switch would be dropped and the post would
  // go on being retried.
  switched.GameId = "g";
  switched.GameState.CurrentTurn.Id = "t2";
  f.controller.Deliver(level::PVPTopics::TurnSwitched, switched);
  f.loop.RunFor(0.6);
  EXPECT_EQ(f.observer.PendingPostCount(), 0u);
  EXPECT_NE(log.All().find("the turn is over"), std::string::npos);
}

TEST(PVPMessagingObserver, ACancelledPostIsSentAgainAndTheMovesAfterItGoOut) {
  Fixture f;
  f.StartGame();
  // A cancelled post arrives as engine::Cancelled and not as an ordinary error. It has to count as
  // one more failed try: if it ended the posting, move 1 would be lost and move 2 would wait
  // behind it for ever.
  f.games.cancels = 1;
  f.Swipe();
  f.Swipe();
  ASSERT_TRUE(f.loop.RunUntil([&] { return f.games.posts.size() == 2; }, 3));
  EXPECT_EQ(f.games.posts[0].SequentialActionId, 1);
  EXPECT_EQ(f.games.posts[1].SequentialActionId, 2);
  // One more move after the queue has run empty, to show that posting still starts again after a
  // cancellation.
  f.Swipe();
  ASSERT_TRUE(f.loop.RunUntil([&] { return f.games.posts.size() == 3; }, 3));
}

TEST(PVPMessagingObserver, AnAdventureLevelsMovesAreNoMatchMoves) {
  // A cancelled search leaves the observer in PVP; the player then plays a level of the map.
  Fixture f;
  LogLines log;
  f.observer.OnEnteringPVP();
  // The observer is not told of the change: its listeners on the bus stay, so this flag alone has
  // to keep the moves below out.
  core::GameModeUtils::IsPVP = false;
  f.Swipe();
  // A second kind of local event, since the rule must hold for boosters as well as for swipes.
  level::PVPBoosterStartedUsingEvent booster;
  booster.IsLocalEvent = true;
  f.bus.SendEvent(booster);
  f.loop.RunFor(1);
  // With the flag on, a move without a game logs a retry error, so an empty log shows that these
  // moves were never queued.
  EXPECT_EQ(log.All(), "") << "no game to post to, retried for ever";

  // The same after a match: nothing goes to the last match's game.
  f.StartGame();
  core::GameModeUtils::IsPVP = false;
  f.Swipe();
  f.loop.RunFor(0.3);
  EXPECT_TRUE(f.games.posts.empty());
  // The move is not even counted: had it taken a number, the count of the turn would be 1.
  EXPECT_EQ(f.observer.CurrentGameData()->CurrentTurnActionCount, 0);
}

TEST(PVPMessagingObserver, AMoveAfterTheMatchEndedIsDroppedOnce) {
  Fixture f;
  LogLines log;
  f.StartGame();
  f.games.failures = 1000;  // the server takes no more moves of the ended match
  // This move's post fails at once and is still waiting for its next try when the match ends.
  f.Swipe();
  f.loop.RunFor(0.1);
  level::PVPGameFinishedMessagePayload finished;
  finished.GameId = "g";
  f.controller.Deliver(level::PVPTopics::GameFinished, finished);
  f.loop.scheduler.Pump();
  // Made after the end, so it is dropped with a warning and never becomes an attempt.
  f.Swipe();
  f.loop.RunFor(1);
  EXPECT_EQ(f.observer.PendingPostCount(), 0u);
  const std::string lines = log.All();
  EXPECT_NE(lines.find("warning Dropped a PVP move: the match g is over"), std::string::npos);
  // A post that went on being retried would pass 2 within the run above.
  EXPECT_LE(f.games.attempts, 2) << "the post of the move before the end is given up";

  // The next match's moves go out again.
  f.games.failures = 0;
  // A newly created game lifts the block that the finished one left. None of the earlier posts was
  // accepted, so a size of 1 can only be the move of this match.
  f.StartGame("h");
  f.Swipe();
  ASSERT_TRUE(f.loop.RunUntil([&] { return f.games.posts.size() == 1; }));
}

TEST(PVPMessagingObserver, TopicsOfAnotherGameOrTurnAreDropped) {
  Fixture f;
  f.observer.OnEnteringPVP();
  // Carries the id of the game created further down, so it is the lack of any game at this moment
  // that drops it, not a wrong id.
  level::PVPGameStartedMessagePayload early;
  early.GameId = "g";
  f.controller.Deliver(level::PVPTopics::GameStarted, early);
  f.loop.scheduler.Pump();
  EXPECT_TRUE(f.heard.empty());  // before any game was created

  auto notCreated = Created("x");
  // A creation that says the game has already started is not taken. If it were, "model" would be
  // heard twice below.
  notCreated.GameState.Status = level::GameStatus::Started;
  f.controller.Deliver(level::PVPTopics::GameCreated, notCreated);
  f.controller.Deliver(level::PVPTopics::GameCreated, Created("g"));
  level::PVPGameStartedMessagePayload started = early;
  started.GameState.CurrentTurn.Id = "t1";
  started.Players = Created("g").Players;
  started.DisconnectionGracePeriodMs = 9000;
  f.controller.Deliver(level::PVPTopics::GameStarted, started);
  f.loop.scheduler.Pump();
  // The creation and the start were delivered before a single pump, so this also shows that topics
  // take effect in the order they arrive.
  EXPECT_EQ(f.heard, (std::vector<std::string>{"model", "started"}));
  // The payload carries the grace period at its top level; the observer moves it into the current
  // turn of the state it keeps.
  EXPECT_EQ(f.observer.CurrentGameData()->GameState.CurrentTurn.DisconnectionGracePeriodMs, 9000);

  level::PVPPlayerActionMessagePayload action;
  // The current turn is "t1", so the first of the two deliveries is dropped and just one rival
  // swipe is heard.
  action.TurnId = "old";
  action.Payload.Event = std::make_shared<level::ValidSwipeStartEvent>();
  f.controller.Deliver(level::PVPTopics::PlayerAction, action);
  action.TurnId = "t1";
  // The payload is copied on delivery but its event is shared, so this number also reaches the
  // delivery above. Had that one not been dropped, "rival swipe 4" would be heard twice.
  action.Payload.Event->SequentialId = 4;
  f.controller.Deliver(level::PVPTopics::PlayerAction, action);

  level::PVPTurnSwitchedMessagePayload other;
  other.GameId = "x";
  f.controller.Deliver(level::PVPTopics::TurnSwitched, other);
  level::PVPTurnSwitchedMessagePayload switched;
  switched.GameId = "g";
  switched.GameState.CurrentTurn.Id = "t2";
  switched.DisconnectionGracePeriodMs = 15000;
  f.controller.Deliver(level::PVPTopics::TurnSwitched, switched);
  // The rival's move for "t1" and the switch to "t2" run in the same pump. The move comes through
  // because it is handled first, while its turn is still current.
  f.loop.scheduler.Pump();
  EXPECT_EQ(f.heard, (std::vector<std::string>{"model", "started", "rival swipe 4", "switched"}));
  EXPECT_EQ(f.observer.CurrentGameData()->GameState.CurrentTurn.Id, "t2");
  // The new turn takes the grace period of the switch, 15000, in place of the 9000 from the start.
  EXPECT_EQ(f.observer.CurrentGameData()->GameState.CurrentTurn.DisconnectionGracePeriodMs, 15000);
  EXPECT_TRUE(f.games.posts.empty());  // the replayed rival move was not posted back
}

TEST(PVPFeatureHealthStatus, FollowsTheMessagingConnection) {
  // Only IsConnected matters here; the other calls are there to satisfy the interface and do
  // nothing.
  struct Service : net::messaging::IMessagingService {
    bool connected = false;
    void Connect(ConnectSuccess, Failure) override {}
    engine::Task<> Disconnect(Success, Failure) override { return engine::CompletedTask(); }
    void Subscribe(std::shared_ptr<net::messaging::IMessagingSubscription>) override {}
    void Unsubscribe(const std::string&) override {}
    bool IsConnected() const override { return connected; }
  } service;
  MessagingServiceWebSocketReporter reporter(service);
  PVPFeatureHealthStatus health(reporter);
  EXPECT_FALSE(health.IsHealthy());
  // The same reporter and health objects are asked again, so the connection has to be read at each
  // call and not remembered from when they were built.
  service.connected = true;
  EXPECT_TRUE(health.IsHealthy());
}

}  // namespace
}  // namespace pvp
