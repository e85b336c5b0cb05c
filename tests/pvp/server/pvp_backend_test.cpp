// A PVP match between two clients over the real local backend: match-making, the game service
// and the messaging node, with the game's own messaging service, observer and clients.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/event_aggregator.h"
#include "core/game_mode_utils.h"
#include "engine/files.h"
#include "engine/json.h"
#include "engine/main_thread_dispatcher.h"
#include "engine/scheduler.h"
#include "net/api/dto_formatter.h"
#include "net/backend_process.h"
#include "net/main_loop.h"
#include "net/messaging/game/messaging_observers.h"
#include "net/messaging/game/messaging_service.h"
#include "pvp/server/pvp_game_service.h"
#include "pvp/server/pvp_matchmaking.h"
#include "pvp/server/pvp_messaging_observer.h"

namespace pvp {
namespace {

using net::testing::BackendProcess;
using net::testing::MainLoop;

/// One player's game: a session, the messaging service connected to the node, the observer and
/// the online clients of match-making and the game service.
struct Client {
  // Connects before it returns: the observer enters PVP only once the messaging service is up, and
  // then the listeners below start counting what arrives on this player's own bus.
  Client(BackendProcess& backend, MainLoop& loop)
      : token(backend.NewSession(&userId)),
        platform(std::make_shared<wallet::ServerPlatform>(net::testing::MakeSessionService(token),
                                                          std::make_shared<net::JsonDtoFormatter>(),
                                                          backend.BaseUrl())),
        messaging(net::messaging::MessagingServiceHost{
                      [&backend] { return backend.BaseUrl(); },
                      [this] { return std::optional<std::string>(token); },
                      {"1.0.0", "Desktop", "Android", "Android OS 4.4", std::nullopt}},
                  std::make_shared<net::messaging::TarnwickMessagingMatchingApiObserver>(),
                  std::make_shared<net::messaging::TarnwickMessagingClientObserver>(bus)),
        controller([] { return true; }, [](std::string_view) { return true; }, messaging),
        games(gameService),
        gameService(platform),
        matchmakingService(platform),
        matchmaking(matchmakingService),
        observer(
            bus, controller, [this]() -> IPVPGameDataSource& { return games; },
            [this] { return std::to_string(userId); }) {
    controller.Connect();
    EXPECT_TRUE(loop.RunUntil([&] { return messaging.IsConnected(); }));
    observer.OnEnteringPVP();
    // The counters let a test wait for a message on one client and also prove that it came once.
    bus.Add<level::PVPGameModel>(listening, std::function<void(level::PVPGameModel&)>(
                                                [this](level::PVPGameModel&) { ++created; }));
    bus.Add<level::PVPGameStartedMessagePayload>(
        listening, std::function<void(level::PVPGameStartedMessagePayload&)>(
                       [this](level::PVPGameStartedMessagePayload&) { ++started; }));
    bus.Add<level::PVPTurnSwitchedMessagePayload>(
        listening, std::function<void(level::PVPTurnSwitchedMessagePayload&)>(
                       [this](level::PVPTurnSwitchedMessagePayload&) { ++switched; }));
    bus.Add<level::PVPGameFinishedMessagePayload>(
        listening, std::function<void(level::PVPGameFinishedMessagePayload&)>(
                       [this](level::PVPGameFinishedMessagePayload& event) {
                         finished.push_back(event.Outcome);
                       }));
    // The player's own swipes travel on the same bus as the rival's, so the local ones are left
    // out and the list holds just what came through the server.
    bus.Add<level::ValidSwipeStartEvent>(listening,
                                         std::function<void(level::ValidSwipeStartEvent&)>(
                                             [this](level::ValidSwipeStartEvent& event) {
                                               if (!event.IsLocalEvent)
                                                 relayed.push_back(event.SequentialId);
                                             }));
  }
  // The PVP flag is shared by the whole process and must not stay set for the next test. The
  // observer is cleared before the messaging it works with is disposed of.
  ~Client() {
    core::GameModeUtils::IsPVP = false;
    observer.OnClear();
    messaging.Dispose();
  }

  std::string Id() const { return std::to_string(userId); }
  std::shared_ptr<level::PVPGameModel> Game() { return observer.CurrentGameData(); }
  /// A swipe made on this player's board of the match.
  void Swipe(int x, int y) {
    // The flag is set for both clients at once, since they live in one process. Which of them
    // moves is decided by the bus the event is sent on.
    core::GameModeUtils::IsPVP = true;
    level::ValidSwipeStartEvent swipe;
    swipe.MapIndex = {x, y};
    swipe.Direction = {1, 0};
    bus.SendEvent(swipe);
  }
  // Each player claims 10 points for itself and 5 for the rival, so two submissions disagree on
  // the scores. The tests vary the played count alone, and it is the count that decides whether
  // the turn switches.
  PVPSubmitTurnParameters Submission(int played, const Client& rival) {
    PVPSubmitTurnParameters parameters;
    // The turn is read from the client's current model, so the submission must be built after any
    // switch it is meant to follow.
    parameters.TurnId = Game()->GameState.CurrentTurn.Id;
    parameters.TurnSubmission.Type = TurnSubmissionType::Regular;
    parameters.TurnSubmission.TotalScores.Insert(Id(), 10);
    parameters.TurnSubmission.TotalScores.Insert(rival.Id(), 5);
    parameters.TurnSubmission.PlayedActionsCount = played;
    return parameters;
  }

  // Must stay declared before the token: NewSession writes the id while the token is initialised,
  // and a later initialiser would set it back to 0.
  long long userId = 0;
  std::string token;
  std::shared_ptr<wallet::ServerPlatform> platform;
  // Declared before the messaging service and the observer, which use it, and so destroyed after
  // them.
  core::EventAggregator bus;
  net::messaging::MessagingService messaging;
  net::messaging::MessagingController controller;
  PVPGameDataSourceKIV games;
  PVPGameServiceKIV gameService;
  PVPMatchMakingKIVService matchmakingService;
  PVPMatchMakingKIVDataSource matchmaking;
  PVPMessagingObserver observer;
  engine::Owner listening;
  int created = 0;
  int started = 0;
  int switched = 0;
  std::vector<int> relayed;
  std::vector<level::PVPGameFinishedOutcome> finished;
};

/// A raw POST of the session's user: the status and the body of the answer.
std::pair<int, std::string> Post(MainLoop& loop, BackendProcess& backend, const std::string& token,
                                 const std::string& path, const std::string& body) {
  // Goes around the game's clients, which could not send a malformed body or post in a stranger's
  // name.
  auto http = net::testing::MakeSessionService(token);
  auto request = net::MakeRequest(net::HttpMethod::Post, backend.Url(path));
  // With an empty body the request is sent without content, not with an empty JSON text.
  if (!body.empty()) request->WithJsonContent(body);
  const auto answer = loop.Wait(http->GetStringResponseAsync(request, engine::CancellationToken()));
  return {answer->StatusCode(), answer->Content()};
}

/// Two players paired and, unless told otherwise, their game started. `backendArguments` go to
/// the backend.
struct Match {
  // The loop and the backend come before the clients, which refer to both. Destruction runs the
  // other way, so the clients disconnect while the backend is still up.
  MainLoop loop;
  BackendProcess backend;
  Client first{backend, loop};
  Client second{backend, loop};
  std::string gameId;

  // With start set to false the players are paired but neither has said it is ready, which the
  // time-out test needs.
  explicit Match(std::vector<std::string> backendArguments = {}, bool start = true)
      : backend(std::move(backendArguments)) {
    Pair(start);
  }
  // A method of its own because ASSERT macros return from the function they are in and cannot be
  // used in a constructor.
  void Pair(bool start) {
    // The first search finds an empty queue and gets a session id to ask again with; the second
    // one finds the first player waiting and is answered at once.
    const PVPMatchingState waiting = loop.Wait(first.matchmaking.StartMatchMaking("", false));
    EXPECT_EQ(waiting.MatchingStatus, MatchingStatus::PENDING);
    EXPECT_EQ(waiting.StatusCode, 200);
    EXPECT_GT(waiting.NextMatchCallDelayMs, 0);
    ASSERT_TRUE(waiting.MatchmakingSessionId);
    const PVPMatchingState found = loop.Wait(second.matchmaking.StartMatchMaking("", false));
    EXPECT_EQ(found.MatchingStatus, MatchingStatus::OPPONENT_FOUND);
    // The first player learns of the rival only by asking again with its session id.
    const PVPMatchingState checked =
        loop.Wait(first.matchmaking.CheckMatchMaking(*waiting.MatchmakingSessionId));
    EXPECT_EQ(checked.MatchingStatus, MatchingStatus::OPPONENT_FOUND);

    // The game itself is not in the match-making answers: it reaches both clients as a message, so
    // the models may be read only after this wait.
    ASSERT_TRUE(loop.RunUntil([&] { return first.created == 1 && second.created == 1; }));
    gameId = first.Game()->Game.GameId;
    EXPECT_EQ(second.Game()->Game.GameId, gameId);
    // Each client sees itself as the local player; both models describe the same game.
    EXPECT_EQ(first.Game()->LocalPlayer->UserId, first.Id());
    EXPECT_EQ(first.Game()->RemotePlayer->UserId, second.Id());
    EXPECT_EQ(first.Game()->LocalPlayer->Captain().RawItem.SkuId, "4500401");
    EXPECT_EQ(first.Game()->LocalPlayer->Inventory->Cats.size(), 6u);
    EXPECT_FALSE(first.Game()->Game.LevelId.empty());
    // Both squads fight as the bot match's: the boards are made for attack 45.
    for (const auto& player : {first.Game()->LocalPlayer, first.Game()->RemotePlayer}) {
      for (int colour = 1; colour <= 6; ++colour) {
        EXPECT_EQ(player->GetCatDamage(static_cast<level::ColorType>(colour)), 45);
      }
      EXPECT_EQ(player->Booster().MetaData.Attack, 2.0f);
      EXPECT_EQ(player->Booster().MetaData.MaxPointsToFill, 6);
      EXPECT_EQ(player->Booster().MetaData.MatchPointsTable.At("3"), 3);
      EXPECT_EQ(player->SpecialBooster().MetaData.MaxPointsToFill, 60);
      EXPECT_EQ(player->SpecialBooster().MetaData.MatchPointsTable.At("5"), 7);
    }
    if (!start) return;

    // One ready player is not enough to start; the second one's call sets off the message to both.
    EXPECT_EQ(loop.Wait(first.games.SendGameReady(gameId)).StatusCode, 200);
    EXPECT_EQ(first.started, 0);  // the rival is not ready yet
    EXPECT_EQ(loop.Wait(second.games.SendGameReady(gameId)).StatusCode, 200);
    ASSERT_TRUE(loop.RunUntil([&] { return first.started == 1 && second.started == 1; }));
    EXPECT_EQ(first.Game()->GameState.Status, level::GameStatus::Started);
    EXPECT_EQ(first.Game()->GameState.CurrentTurn.Id, second.Game()->GameState.CurrentTurn.Id);
  }
  // Answers for the turn of the moment. Tests keep the reference they got at the start, so after a
  // switch their active player is the one who moved first, not the one whose turn it is.
  Client& Active() {
    return first.Game()->GameState.CurrentTurn.ActivePlayerId == first.Id() ? first : second;
  }
  Client& Waiting() { return &Active() == &first ? second : first; }
};

TEST(PVPBackend, TwoPlayersArePairedAndTheMovesReachOnlyTheRivalInOrder) {
  Match match;
  Client& active = match.Active();
  Client& waiting = match.Waiting();
  active.Swipe(1, 2);
  active.Swipe(3, 4);
  active.Swipe(5, 6);
  ASSERT_TRUE(match.loop.RunUntil([&] { return waiting.relayed.size() == 3; }));
  // The numbers count the moves within the turn from 1, so the list shows both that nothing is
  // missing and that the order was kept.
  EXPECT_EQ(waiting.relayed, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(active.Game()->CurrentTurnActionCount, 3);
  // A condition that stays false makes the loop run its full half second, which gives an unwanted
  // echo the time to arrive.
  match.loop.RunUntil([] { return false; }, 0.5);
  EXPECT_TRUE(active.relayed.empty());  // never echoed to its sender
  EXPECT_EQ(waiting.relayed.size(), 3u);

  // A different played count holds the switch; the same count switches the turn for both.
  const std::string turn = active.Game()->GameState.CurrentTurn.Id;
  // The active player reports 3 moves, the rival first 2 and then 3. The rival may submit again
  // for the same turn, and the second report replaces the first.
  match.loop.Wait(active.games.SubmitTurn(match.gameId, active.Submission(3, waiting)));
  match.loop.Wait(waiting.games.SubmitTurn(match.gameId, waiting.Submission(2, active)));
  match.loop.RunUntil([] { return false; }, 0.3);
  EXPECT_EQ(active.switched, 0);
  match.loop.Wait(waiting.games.SubmitTurn(match.gameId, waiting.Submission(3, active)));
  ASSERT_TRUE(match.loop.RunUntil([&] { return active.switched == 1 && waiting.switched == 1; }));
  EXPECT_NE(active.Game()->GameState.CurrentTurn.Id, turn);
  // The turn has passed to the other player, and the first mover's own model knows it.
  EXPECT_EQ(active.Game()->GameState.CurrentTurn.ActivePlayerId, waiting.Id());
  EXPECT_EQ(active.Game()->GameState.CurrentTurn.DisconnectionGracePeriodMs, 12000);
}

TEST(PVPBackend, APostThatFailsIsSentAgainAndArrivesOnce) {
  Match match;
  Client& active = match.Active();
  Client& waiting = match.Waiting();
  // The next two requests are answered with 503, so the first swipe's post has to be repeated
  // while the second swipe is already waiting.
  match.backend.Hook("fail?count=2&status=503");
  active.Swipe(2, 2);
  active.Swipe(2, 3);
  ASSERT_TRUE(match.loop.RunUntil([&] { return waiting.relayed.size() == 2; }));
  EXPECT_EQ(waiting.relayed, (std::vector<int>{1, 2}));  // the second waited for the first
  // The rival may hear of the move before the sender's post has its answer.
  EXPECT_TRUE(match.loop.RunUntil([&] { return active.observer.PendingPostCount() == 0; }));

  // A repeat of an action the server has (an answer lost on the way) is dropped.
  level::PVPPlayerActionMessagePayload again;
  // Posted past the observer, which would give it a fresh number. It has the number 2 of the
  // second swipe but another direction, so the server must be dropping it by its number and not by
  // comparing the moves.
  again.ActionId = "repeat";
  again.TurnId = active.Game()->GameState.CurrentTurn.Id;
  again.SequentialActionId = 2;
  auto swipe = std::make_shared<level::ValidSwipeStartEvent>();
  swipe->MapIndex = {2, 3};
  swipe->Direction = {0, 1};
  again.Payload.Event = swipe;
  match.loop.Wait(active.games.PostAction(match.gameId, again));
  // Half a second for a wrongly relayed repeat to show up.
  match.loop.RunUntil([] { return false; }, 0.5);
  EXPECT_EQ(waiting.relayed.size(), 2u);
}

TEST(PVPBackend, OnlyTheGamesPlayersPostAndMalformedActionsAreRefused) {
  Match match;
  Client& active = match.Active();
  Client& waiting = match.Waiting();
  const std::string path = "tarnwick-pvp-service/public/games/" + match.gameId + "/action/";
  const std::string turn = active.Game()->GameState.CurrentTurn.Id;
  // The event is pasted in as it stands, so a row of the table can put any JSON there while the
  // rest of the action stays valid.
  const auto action = [&](const std::string& event, int number = 1) {
    return R"({"actionId": "x", "turnId": ")" + turn + R"(", "sequentialActionId": )" +
           std::to_string(number) + R"(, "payload": {"Event": )" + event + "}}";
  };
  const std::string swipe =
      R"({"EventDataType": "ValidSwipeStartEvent", "MapIndex": {"x": 1, "y": 1},
          "Direction": {"x": 0, "y": 1}})";

  long long strangerId = 0;
  const std::string stranger = match.backend.NewSession(&strangerId);
  // The body is a valid move, so the refusals here can come only from who sends it: 403 for
  // someone outside the game, 409 for the player whose turn it is not.
  auto [status, body] = Post(match.loop, match.backend, stranger, path, action(swipe));
  EXPECT_EQ(status, 403) << body;
  EXPECT_EQ(Post(match.loop, match.backend, waiting.token, path, action(swipe)).first, 409)
      << "not this player's turn";

  // Each row breaks one thing, and its last field is a part of the answer's text that names the
  // fault. That tells the refusals apart, as all of them have the status 400.
  const struct {
    const char* name;
    std::string body;
    const char* says;
  } kRefused[] = {
      {"not JSON", "{[", ""},
      {"no move", R"({"turnId": ")" + turn + R"(", "sequentialActionId": 1})", "payload.Event"},
      {"number 0", action(swipe, 0), "sequentialActionId is out of range"},
      {"number far out", action(swipe, 100000), "sequentialActionId is out of range"},
      {"cell off the board",
       action(R"({"EventDataType": "ValidSwipeStartEvent", "MapIndex": {"x": -1, "y": 1},
                  "Direction": {"x": 0, "y": 1}})"),
       "MapIndex.x is out of range"},
      {"a diagonal",
       action(R"({"EventDataType": "ValidSwipeStartEvent", "MapIndex": {"x": 1, "y": 1},
                  "Direction": {"x": 1, "y": 1}})"),
       "no direction"},
      {"cell of text",
       action(R"({"EventDataType": "ValidSwipeStartEvent", "MapIndex": {"x": "1", "y": 1},
                  "Direction": {"x": 0, "y": 1}})"),
       "must be an integer"},
      {"another class", action(R"({"EventDataType": "BoosterClickEvent"})"), "names no move"},
      {"booster without item",
       action(R"({"EventDataType": "PVPBoosterStartedUsingEvent", "TilePositions": []})"),
       "BoosterItem is missing"},
  };
  for (const auto& c : kRefused) {
    // Sent as the active player, whose turn it is, so that nothing but the body can be the reason.
    const auto [refusal, text] = Post(match.loop, match.backend, active.token, path, c.body);
    EXPECT_EQ(refusal, 400) << c.name;
    EXPECT_NE(text.find(c.says), std::string::npos) << c.name << ": " << text;
  }
  // Nothing of that reached the rival, and the game goes on.
  active.Swipe(4, 4);
  ASSERT_TRUE(match.loop.RunUntil([&] { return waiting.relayed.size() == 1; }));
  // The move gets the number 1: the refused posts have used up none of the turn's numbers.
  EXPECT_EQ(waiting.relayed, std::vector<int>{1});
}

/// A data folder whose game rules are the built-in ones with `changes` applied.
struct GameRulesFolder {
  // Together with the process id it gives every folder its own name, both within one run and
  // between test processes running side by side.
  static inline int made = 0;
  std::filesystem::path folder;
  explicit GameRulesFolder(const engine::json::Value& changes)
      : folder(std::filesystem::temp_directory_path() /
               ("tarnwick-rules-" + std::to_string(::getpid()) + "-" + std::to_string(++made))) {
    std::filesystem::create_directories(folder / "rules");
    // Starts from the rules the backend ships with, so a test names just the values it changes and
    // the others keep their usual ones.
    engine::json::Value rules =
        engine::json::Value::parse(engine::files::Read("src/backend/rules/pvp_games.json").value());
    rules.update(changes);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before a backend is started on it.
    std::ofstream(folder / "rules" / "pvp_games.json") << rules.dump();
  }
  // The folder goes with this object, so it has to be declared before the match whose backend
  // reads it.
  ~GameRulesFolder() { std::filesystem::remove_all(folder); }
  std::vector<std::string> Arguments() const { return {"--data-dir", folder.string()}; }
};

TEST(PVPBackend, AGameWhoseRivalIsNeverReadyIsCancelledForBoth) {
  {
    // A time-out of 1.5 seconds instead of the built-in one keeps the test short.
    const GameRulesFolder rules({{"opponentReadyTimeoutMs", 1500}});
    Match match(rules.Arguments(), false);
    EXPECT_EQ(match.first.Game()->Game.OpponentReadyTimeoutMs, 1500);
    // Only the first player reports ready; the time-out then ends the game for both, including the
    // one who said nothing.
    EXPECT_EQ(match.loop.Wait(match.first.games.SendGameReady(match.gameId)).StatusCode, 200);
    ASSERT_TRUE(match.loop.RunUntil(
        [&] { return match.first.finished.size() == 1 && match.second.finished.size() == 1; }));
    for (const Client* client : {&match.first, &match.second}) {
      const level::PVPGameFinishedOutcome& outcome = client->finished.front();
      EXPECT_EQ(outcome.OutcomeType, level::GameOutcomeType::Cancel);
      // The lists are there but empty: a cancelled game neither pays nor costs anything.
      EXPECT_TRUE(outcome.Rewards && outcome.Rewards->empty());
      EXPECT_TRUE(outcome.Deductions && outcome.Deductions->empty());
    }
    EXPECT_EQ(match.first.started + match.second.started, 0);
    // The late one is refused, which makes its client end the match too.
    EXPECT_EQ(match.loop.Wait(match.second.games.SendGameReady(match.gameId)).StatusCode, 409);
  }
  // Both ready in time: the game goes on past the time-out.
  const GameRulesFolder rules({{"opponentReadyTimeoutMs", 1500}});
  // This match starts with both players ready. Two seconds take it past the 1.5 of the time-out,
  // which must no longer apply.
  Match match(rules.Arguments());
  match.loop.RunFor(2);
  EXPECT_TRUE(match.first.finished.empty());
  EXPECT_TRUE(match.second.finished.empty());
}

TEST(PVPBackend, APlayerSilentThroughTheGraceLosesAndTwoDifferentCountsSwitch) {
  // The grace for the rival's submission is cut to one second.
  const GameRulesFolder rules({{"opponentTurnSubmissionTimeoutMs", 1000}});
  {
    // Both submitted, their counts apart: the grace switches the turn.
    Match match(rules.Arguments());
    Client& active = match.Active();
    Client& waiting = match.Waiting();
    // Counts of 2 and 1 hold the switch at first, but as both players have answered, the end of
    // the grace moves the turn on and nobody loses.
    match.loop.Wait(active.games.SubmitTurn(match.gameId, active.Submission(2, waiting)));
    match.loop.Wait(waiting.games.SubmitTurn(match.gameId, waiting.Submission(1, active)));
    ASSERT_TRUE(match.loop.RunUntil([&] { return active.switched == 1 && waiting.switched == 1; }));
    EXPECT_TRUE(active.finished.empty());
  }
  // The rival never submits: once the grace is over the one who did wins, with the medals.
  Match match(rules.Arguments());
  // The silent one is the player whose turn it is, so the win goes to the one who submitted,
  // whoever was to move.
  Client& present = match.Waiting();
  Client& gone = match.Active();
  match.loop.Wait(present.games.SubmitTurn(match.gameId, present.Submission(0, gone)));
  // Half of the one-second grace: the game must not be decided yet.
  match.loop.RunFor(0.5);
  EXPECT_TRUE(present.finished.empty());
  ASSERT_TRUE(match.loop.RunUntil(
      [&] { return present.finished.size() == 1 && gone.finished.size() == 1; }));
  EXPECT_EQ(present.finished.front().OutcomeType, level::GameOutcomeType::Win);
  EXPECT_EQ(gone.finished.front().OutcomeType, level::GameOutcomeType::Loss);
  ASSERT_TRUE(present.finished.front().Rewards);
  EXPECT_EQ(present.finished.front().Rewards->size(), 1u);
  // The game ended instead of passing the turn.
  EXPECT_EQ(present.switched + gone.switched, 0);
}

TEST(PVPBackend, ACancelledSearchLeavesTheQueue) {
  MainLoop loop;
  BackendProcess backend;
  Client first(backend, loop);
  const PVPMatchingState waiting = loop.Wait(first.matchmaking.StartMatchMaking("", false));
  ASSERT_TRUE(waiting.MatchmakingSessionId);
  // The call gives nothing to wait on, so the test waits until the backend has seen the request.
  // Otherwise the second search could come first and be paired with the one being cancelled.
  first.matchmaking.CancelMatchMaking();
  ASSERT_TRUE(loop.RunUntil([&] {
    return backend.Seen("/tarnwick-matchmaking-service/public/matchmaking/cancel") == 1;
  }));
  Client second(backend, loop);
  // Still pending: the cancelled player is not offered as a rival.
  EXPECT_EQ(loop.Wait(second.matchmaking.StartMatchMaking("", false)).MatchingStatus,
            MatchingStatus::PENDING);
  // The old session id is still known to the server, which now answers that there is no opponent;
  // an id it has not given out gets a 404 below.
  EXPECT_EQ(
      loop.Wait(first.matchmaking.CheckMatchMaking(*waiting.MatchmakingSessionId)).MatchingStatus,
      MatchingStatus::NO_MATCHING_OPPONENTS);
  EXPECT_EQ(first.created + second.created, 0);
  // An unknown search is a refusal that the screen counts down on.
  EXPECT_EQ(loop.Wait(first.matchmaking.CheckMatchMaking("mm-unknown")).StatusCode, 404);
}

}  // namespace
}  // namespace pvp
