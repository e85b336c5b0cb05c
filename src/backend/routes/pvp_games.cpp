// The PVP game service. The server holds no board: both clients play the same level from the
// same seed, and the service relays each move to the other player, switches the turns and ends
// the match. A game's state is one JSON record per game in the database.
//
// - GAME_STARTED goes to both once both are ready; who begins is drawn. A game whose players are
//   not both ready within "opponentReadyTimeoutMs" is cancelled for both (nobody wins or loses),
//   and a ready for a game that is over is refused, so that a late client ends the match too.
// - A move is taken only from the game's player whose turn it is, for the current turn, once per
//   (turn id, number); it reaches only the other player, rebuilt from the members that the
//   other's client reads (whatever else a sender adds is not relayed).
// - A turn switches when both players have submitted the same count of played actions, or when
//   the grace for the submissions ("opponentTurnSubmissionTimeoutMs") has run out after the first
//   submission. Submitting again replaces the earlier submission. A player who has not submitted
//   at all when that grace runs out is taken to have left: the match ends at once as their loss
//   and the other's technical win.
// - After the last round, or a surrender, GAME_FINISHED goes to each player with that player's
//   outcome, medals and rewards.
#include <spdlog/spdlog.h>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <utility>

#include "backend/messaging/messaging_node.h"
#include "backend/services.h"

namespace backend {
namespace {

const std::string kPvpGamesRoot = "/tarnwick-pvp-service/public/games/";
constexpr std::int64_t kPvpGamesMedalSku = 4500009;
constexpr int kNotYourGame = 4301;
constexpr int kNotRunning = 4302;
constexpr int kNotYourTurn = 4303;
constexpr int kStaleTurn = 4304;
constexpr int kBadAction = 4305;
constexpr std::int64_t kMaxScore = std::numeric_limits<std::int32_t>::max();

const Json& GameRules(const Services& services) { return services.Rule.Get("pvp_games"); }

std::string RandomId(const char* prefix) {
  static thread_local std::mt19937_64 random(std::random_device{}());
  static const char* kPvpGamesDigits = "0123456789abcdef";
  std::string id = prefix;
  for (int i = 0; i < 24; ++i) id += kPvpGamesDigits[random() % 16];
  return id;
}

struct Game {
  std::string Id;
  Json State;  // see NewState

  std::int64_t Player(int index) const { return State["players"][index].get<std::int64_t>(); }
  int IndexOf(std::int64_t userId) const {
    for (int i = 0; i < 2; ++i) {
      if (Player(i) == userId) return i;
    }
    return -1;
  }
  std::int64_t Other(std::int64_t userId) const {
    return Player(0) == userId ? Player(1) : Player(0);
  }
  std::string Status() const { return State.value("status", ""); }
};

std::optional<Game> LoadGame(Services& services, const std::string& gameId) {
  const auto rows = services.Db.Query("SELECT state FROM pvp_games WHERE game_id = ?", {gameId});
  if (rows.empty()) return std::nullopt;
  Game game{gameId, ParseJsonOrDiscarded(AsText(rows.front()[0]))};
  if (!game.State.is_object()) return std::nullopt;
  return game;
}

void StoreGame(Services& services, const Game& game) {
  services.Db.Run(
      "INSERT INTO pvp_games (game_id, state, finished) VALUES (?, ?, ?) ON CONFLICT (game_id)"
      " DO UPDATE SET state = excluded.state, finished = excluded.finished",
      {game.Id, game.State.dump(), static_cast<std::int64_t>(game.Status() == "FINISHED")});
}

/// The game of the route, with the session's user as one of its two players; else a 404 or 403.
Game RequireGame(Services& services, const ApiRequest& request, std::int64_t userId) {
  const auto found = LoadGame(services, request.Params.at("gameId"));
  if (!found) throw ApiError(404, 404, "No such game");
  if (found->IndexOf(userId) < 0) throw ApiError(403, kNotYourGame, "Not a player of this game");
  return *found;
}

void Publish(Services& services, std::int64_t userId, const char* type, const Json& body) {
  if (services.Messaging) services.Messaging->Publish(userId, type, body.dump());
}

Json GameStateJson(const Game& game) {
  const Json& state = game.State;
  return Json{
      {"status", state.value("status", "CREATED") == "CREATED" ? "CREATED" : "STARTED"},
      {"currentRound", state.value("round", 1)},
      {"currentTurn",
       {{"id", state.value("turnId", "")},
        {"activePlayerId",
         state["active"].is_null() ? "" : std::to_string(state["active"].get<std::int64_t>())}}}};
}

/// The game-created and game-started message: the game, its state and both players.
Json GameMessage(Services& services, const Game& game) {
  const Json& state = game.State;
  Json players = Json::object();
  for (int i = 0; i < 2; ++i) {
    const std::int64_t userId = game.Player(i);
    players[std::to_string(userId)] = Json{
        {"profile", {{"avatarUrl", ""}, {"displayName", ""}}},
        {"inventory", PVPInventoryOf(services, userId)},
        {"economy",
         {{std::to_string(kPvpGamesMedalSku), GetBalance(services, userId, kPvpGamesMedalSku)}}}};
  }
  return Json{
      {"gameId", game.Id},
      {"gameConfig",
       {{"levelId", state["levelId"]},
        {"randomSeed", state["seed"]},
        {"battlefieldConfig", state["config"]}}},
      {"gameState", GameStateJson(game)},
      {"players", std::move(players)},
      {"opponentReadyTimeoutMs", GameRules(services).value("opponentReadyTimeoutMs", 30000)},
      {"opponentTurnSubmissionTimeoutMs", state["graceMs"]}};
}

Json TurnSwitchedMessage(const Game& game) {
  return Json{{"gameId", game.Id},
              {"gameState", GameStateJson(game)},
              {"opponentTurnSubmissionTimeoutMs", game.State["graceMs"]}};
}

void StartTurn(Game& game, std::int64_t activeUser) {
  Json& state = game.State;
  state["turnId"] = RandomId("turn-");
  state["active"] = activeUser;
  state["submissions"] = Json::object();
  state["firstSubmissionMs"] = nullptr;
  state["seenActions"] = Json::array();
}

/// One reward record of medals, the amount in "skuData".
Json MedalRecord(std::int64_t amount) {
  return Json{{"skuId", kPvpGamesMedalSku}, {"skuData", {{"amount", amount}}}};
}

/// Ends the game: each player gets an outcome of their own; medals move on the server.
void Finish(Services& services, Game& game, std::optional<std::int64_t> surrenderedBy) {
  Json& state = game.State;
  if (game.Status() == "FINISHED") return;
  state["status"] = "FINISHED";
  const Json& rules = GameRules(services);
  const std::int64_t win = rules.value("winMedals", 20);
  const std::int64_t loss = rules.value("lossMedals", 10);
  std::int64_t scores[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    scores[i] = state["scores"].value(std::to_string(game.Player(i)), std::int64_t{0});
  }
  for (int i = 0; i < 2; ++i) {
    const std::int64_t userId = game.Player(i);
    const std::int64_t mine = scores[i];
    const std::int64_t theirs = scores[1 - i];
    std::string type = mine > theirs ? "WIN" : mine < theirs ? "LOSS" : "TIE";
    if (surrenderedBy) type = *surrenderedBy == userId ? "LOSS" : "WIN";
    const std::int64_t margin = mine - theirs;
    std::string winType = "REGULAR";
    if (type == "WIN" && !surrenderedBy) {
      if (margin >= rules.value("gloriousMargin", 150)) {
        winType = "GLORIOUS";
      } else if (margin >= rules.value("impressiveMargin", 50)) {
        winType = "IMPRESSIVE";
      }
    }
    Json outcome = {{"type", type}, {"winType", winType}, {"rewards", Json::array()}};
    if (type == "WIN") {
      AddBalance(services, userId, kPvpGamesMedalSku, static_cast<double>(win));
      outcome["rewards"].push_back(MedalRecord(win));
    } else if (type == "LOSS") {
      const double before = GetBalance(services, userId, kPvpGamesMedalSku);
      const double after =
          AddBalance(services, userId, kPvpGamesMedalSku, -static_cast<double>(loss));
      outcome["deductions"] = Json::array({MedalRecord(static_cast<std::int64_t>(before - after))});
    }
    Publish(services, userId, "GAME_FINISHED", Json{{"gameId", game.Id}, {"outcome", outcome}});
  }
}

/// Ends a game that never started: each player gets CANCEL, and no medal moves.
void Cancel(Services& services, Game& game) {
  game.State["status"] = "FINISHED";
  const Json outcome = {{"type", "CANCEL"},
                        {"winType", "REGULAR"},
                        {"rewards", Json::array()},
                        {"deductions", Json::array()}};
  for (int i = 0; i < 2; ++i) {
    Publish(services, game.Player(i), "GAME_FINISHED",
            Json{{"gameId", game.Id}, {"outcome", outcome}});
  }
}

/// Cancels the game when its players are not both ready in time (one closed the game, or never
/// reached the match), so that the other is not left waiting for ever.
void WatchReady(Services& services, const std::string& gameId, std::int64_t timeoutMs) {
  if (!services.Messaging) return;
  auto timer = std::make_shared<boost::asio::steady_timer>(services.Messaging->Io());
  timer->expires_after(std::chrono::milliseconds(timeoutMs));
  timer->async_wait([&services, gameId, timer](const boost::system::error_code& error) {
    if (error) return;
    auto game = LoadGame(services, gameId);
    if (!game || game->Status() != "CREATED") return;
    Cancel(services, *game);
    StoreGame(services, *game);
  });
}

/// The scores of the turn: the active player's submission, else the other one's.
void TakeScores(Game& game) {
  Json& state = game.State;
  const std::string active = std::to_string(state["active"].get<std::int64_t>());
  const Json& submissions = state["submissions"];
  const Json* chosen = nullptr;
  if (submissions.contains(active)) {
    chosen = &submissions[active];
  } else if (!submissions.empty()) {
    chosen = &submissions.begin().value();
  }
  if (!chosen) return;
  for (int i = 0; i < 2; ++i) {
    const std::string key = std::to_string(game.Player(i));
    const auto totals = chosen->find("totalScores");
    if (totals != chosen->end() && totals->contains(key)) state["scores"][key] = (*totals)[key];
  }
}

/// Switches the turn, or ends the match after its last round.
void SwitchTurn(Services& services, Game& game) {
  Json& state = game.State;
  TakeScores(game);
  std::int64_t turnInRound = state.value("turnInRound", 0) + 1;
  std::int64_t round = state.value("round", 1);
  if (turnInRound >= 2) {
    turnInRound = 0;
    ++round;
  }
  state["turnInRound"] = turnInRound;
  state["round"] = round;
  if (round > state["config"].value("roundNumber", 1)) {
    Finish(services, game, std::nullopt);
    return;
  }
  StartTurn(game, game.Other(state["active"].get<std::int64_t>()));
  const Json message = TurnSwitchedMessage(game);
  for (int i = 0; i < 2; ++i) Publish(services, game.Player(i), "TURN_SWITCHED", message);
}

/// Both submitted the same count of played actions, or the grace after the first ran out.
bool TurnIsOver(const Services& services, const Game& game) {
  const Json& submissions = game.State["submissions"];
  if (submissions.empty()) return false;
  if (submissions.size() == 2) {
    auto it = submissions.begin();
    const Json& first = it.value();
    const Json& second = (++it).value();
    if (first.value("playedActionsCount", -1) == second.value("playedActionsCount", -2)) {
      return true;
    }
  }
  const Json& since = game.State["firstSubmissionMs"];
  return since.is_number() &&
         services.Time.NowMs() - since.get<std::int64_t>() >= game.State.value("graceMs", 12000);
}

/// Looks at the turn again when its grace has run out, for a player who never submits.
void WatchGrace(Services& services, const std::string& gameId, const std::string& turnId,
                std::int64_t graceMs) {
  if (!services.Messaging) return;
  auto timer = std::make_shared<boost::asio::steady_timer>(services.Messaging->Io());
  timer->expires_after(std::chrono::milliseconds(graceMs));
  timer->async_wait([&services, gameId, turnId, timer](const boost::system::error_code& error) {
    if (error) return;
    auto game = LoadGame(services, gameId);
    if (!game || game->Status() != "STARTED" || game->State.value("turnId", "") != turnId) return;
    if (!TurnIsOver(services, *game)) return;
    const Json& submissions = game->State["submissions"];
    if (submissions.size() == 1) {
      // The other player never submitted within the grace: gone, they lose on a technicality.
      const std::int64_t present = std::stoll(submissions.begin().key());
      Finish(services, *game, game->Other(present));
    } else {
      SwitchTurn(services, *game);
    }
    StoreGame(services, *game);
  });
}

// --- checks of a posted action ----------------------------------------------------------------

[[noreturn]] void BadAction(const std::string& why) { throw ApiError(400, kBadAction, why); }

std::int64_t IntMember(const Json& object, const char* key, std::int64_t low, std::int64_t high,
                       const std::string& where) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) {
    BadAction(where + "." + key + " must be an integer");
  }
  // Read as a signed value, a number sent past the signed range would wrap into it (the largest
  // unsigned one to -1, a direction).
  if (!IsIntegerIn(*found, low, high)) BadAction(where + "." + key + " is out of range");
  return found->get<std::int64_t>();
}

void CheckCell(const Json& cell, std::int64_t low, std::int64_t high, const std::string& where) {
  if (!cell.is_object()) BadAction(where + " must be an {x, y} pair");
  IntMember(cell, "x", low, high, where);
  IntMember(cell, "y", low, high, where);
}

/// The move of an action: a swipe from a cell of the board in one of the four directions, or a
/// booster of a known kind on at most a board of tiles.
void CheckMove(const Json& event, std::int64_t maxCell) {
  if (!event.is_object()) BadAction("payload.Event must be an object");
  const auto type = event.find("EventDataType");
  if (type == event.end() || !type->is_string())
    BadAction("payload.Event.EventDataType is missing");
  const std::string name = type->get<std::string>();
  if (name == "ValidSwipeStartEvent") {
    if (!event.contains("MapIndex")) BadAction("payload.Event.MapIndex is missing");
    CheckCell(event["MapIndex"], 0, maxCell - 1, "payload.Event.MapIndex");
    if (!event.contains("Direction")) BadAction("payload.Event.Direction is missing");
    CheckCell(event["Direction"], -1, 1, "payload.Event.Direction");
    const std::int64_t dx = event["Direction"]["x"].get<std::int64_t>();
    const std::int64_t dy = event["Direction"]["y"].get<std::int64_t>();
    if (std::abs(dx) + std::abs(dy) != 1) BadAction("payload.Event.Direction is no direction");
  } else if (name == "PVPBoosterStartedUsingEvent") {
    const auto tiles = event.find("TilePositions");
    if (tiles != event.end() && !tiles->is_null()) {
      if (!tiles->is_array() || tiles->size() > static_cast<std::size_t>(maxCell * maxCell)) {
        BadAction("payload.Event.TilePositions must be a list of cells");
      }
      for (const Json& cell : *tiles)
        CheckCell(cell, 0, maxCell - 1, "payload.Event.TilePositions");
    }
    const auto item = event.find("BoosterItem");
    if (item == event.end() || !item->is_object())
      BadAction("payload.Event.BoosterItem is missing");
    IntMember(*item, "Type", -1, 1000, "payload.Event.BoosterItem");
  } else {
    BadAction("payload.Event.EventDataType names no move");
  }
}

// --- what is relayed of an action -------------------------------------------------------------

/// The members every relayed record carries, when they are of their kind: its class name, whether
/// it is the sender's own, and its number in the turn.
void CopyRecordBase(const Json& from, Json& to) {
  if (const auto type = from.find("EventDataType");
      type != from.end() && type->is_string() &&
      type->get_ref<const std::string&>().size() <= limits::kActionIdBytes) {
    to["EventDataType"] = *type;
  }
  if (const auto local = from.find("IsLocalEvent"); local != from.end() && local->is_boolean()) {
    to["IsLocalEvent"] = *local;
  }
  if (const auto number = from.find("SequentialId");
      number != from.end() && IsIntegerIn(*number, std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::max())) {
    to["SequentialId"] = *number;
  }
}

/// A checked {x, y} pair as the rival reads it: "x" and "y" only.
Json RelayedCell(const Json& cell) { return Json{{"x", cell["x"]}, {"y", cell["y"]}}; }

/// The action as the rival's client reads it, rebuilt from its checked move: the members the
/// reader takes and nothing else, so that what a sender pads an action with never reaches the
/// rival, the queue or the database.
Json RelayedAction(const Json& body) {
  const Json& event = body["payload"]["Event"];
  Json move = Json::object();
  CopyRecordBase(event, move);
  if (event["EventDataType"] == "ValidSwipeStartEvent") {
    move["MapIndex"] = RelayedCell(event["MapIndex"]);
    move["Direction"] = RelayedCell(event["Direction"]);
  } else {
    const auto tiles = event.find("TilePositions");
    if (tiles == event.end() || tiles->is_null()) {
      move["TilePositions"] = nullptr;
    } else {
      Json cells = Json::array();
      for (const Json& cell : *tiles) cells.push_back(RelayedCell(cell));
      move["TilePositions"] = std::move(cells);
    }
    move["BoosterItem"] = Json{{"Type", event["BoosterItem"]["Type"]}};
  }
  Json action = Json::object();
  CopyRecordBase(body, action);
  if (const auto id = body.find("actionId"); id != body.end()) {
    if (!id->is_string() || id->get_ref<const std::string&>().size() > limits::kActionIdBytes) {
      BadAction("actionId must be a text of at most " + std::to_string(limits::kActionIdBytes) +
                " characters");
    }
    action["actionId"] = *id;
  }
  action["payload"] = Json{{"Event", std::move(move)}};
  action["turnId"] = body["turnId"];
  action["sequentialActionId"] = body["sequentialActionId"];
  return action;
}

ApiResponse PvpGamesDone() { return ApiResponse::FromJson(Json::object()); }

/// Notes the game as one of the player's and drops, for both of their players, the player's games
/// before its latest `limits::kPvpGamesPerUser`: two accounts of one client could otherwise pair
/// again and again and grow the games without end. Through the index of the player, the work is
/// the count kept plus the one dropped, however many games there are.
void KeepLatestGames(Services& services, std::int64_t userId, const std::string& gameId) {
  services.Db.Run("INSERT INTO pvp_game_players (user_id, game_id) VALUES (?, ?)",
                  {userId, gameId});
  const auto older = services.Db.Query(
      "SELECT game_id FROM pvp_game_players WHERE user_id = ? AND rowid < (SELECT rowid FROM"
      " pvp_game_players WHERE user_id = ? ORDER BY rowid DESC LIMIT 1 OFFSET ?)",
      {userId, userId, limits::kPvpGamesPerUser - 1});
  for (const auto& row : older) {
    services.Db.Run("DELETE FROM pvp_games WHERE game_id = ?", {row[0]});
    services.Db.Run("DELETE FROM pvp_game_players WHERE game_id = ?", {row[0]});
  }
  static bool told = false;
  if (!older.empty() && !std::exchange(told, true)) {
    spdlog::warn("backend: a player passed the {} PVP games kept; its oldest are dropped",
                 limits::kPvpGamesPerUser);
  }
}

}  // namespace

std::string CreatePVPGame(Services& services, std::int64_t firstUser, std::int64_t secondUser) {
  const Json& rules = GameRules(services);
  static thread_local std::mt19937 random(std::random_device{}());
  const Json& levels = Items(rules, "levels");
  Game game{RandomId("g-"), Json::object()};
  Json& state = game.State;
  state["players"] = Json::array({firstUser, secondUser});
  state["ready"] = Json::array({false, false});
  state["status"] = "CREATED";
  state["round"] = 1;
  state["turnInRound"] = 0;
  state["turnId"] = "";
  state["active"] = nullptr;
  state["levelId"] =
      levels.empty()
          ? Json("")
          : levels[std::uniform_int_distribution<std::size_t>(0, levels.size() - 1)(random)];
  state["seed"] = std::uniform_int_distribution<std::int32_t>(0, 2147483646)(random);
  state["config"] = rules.value("battlefieldConfig", Json::object());
  state["graceMs"] = rules.value("opponentTurnSubmissionTimeoutMs", 12000);
  state["scores"] = Json::object();
  StoreGame(services, game);
  KeepLatestGames(services, firstUser, game.Id);
  if (secondUser != firstUser) KeepLatestGames(services, secondUser, game.Id);
  const Json message = GameMessage(services, game);
  Publish(services, firstUser, "GAME_CREATED", message);
  Publish(services, secondUser, "GAME_CREATED", message);
  WatchReady(services, game.Id, message.value("opponentReadyTimeoutMs", std::int64_t{30000}));
  return game.Id;
}

void AddPVPGameRoutes(Router& router, Services& services) {
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS pvp_games (game_id TEXT PRIMARY KEY, state TEXT NOT NULL,"
      " finished INTEGER NOT NULL DEFAULT 0)");
  // Whose games they are, so that each player keeps only its latest.
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS pvp_game_players (user_id INTEGER NOT NULL, game_id TEXT NOT"
      " NULL);"
      "CREATE INDEX IF NOT EXISTS pvp_game_players_of_user ON pvp_game_players (user_id);"
      "CREATE INDEX IF NOT EXISTS pvp_game_players_of_game ON pvp_game_players (game_id);");

  router.Add("POST", kPvpGamesRoot + "{gameId}/ready", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    Game game = RequireGame(services, request, session.UserId);
    // Too late: the game was cancelled or ended. The refusal makes the client end it too.
    if (game.Status() == "FINISHED") throw ApiError(409, kNotRunning, "The game is over");
    if (game.Status() != "CREATED") return PvpGamesDone();  // a repeated ready
    game.State["ready"][game.IndexOf(session.UserId)] = true;
    if (game.State["ready"][0].get<bool>() && game.State["ready"][1].get<bool>()) {
      static thread_local std::mt19937 random(std::random_device{}());
      game.State["status"] = "STARTED";
      StartTurn(game, game.Player(std::uniform_int_distribution<int>(0, 1)(random)));
      const Json message = GameMessage(services, game);
      for (int i = 0; i < 2; ++i) Publish(services, game.Player(i), "GAME_STARTED", message);
    }
    StoreGame(services, game);
    return PvpGamesDone();
  });

  router.Add("POST", kPvpGamesRoot + "{gameId}/action", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    Game game = RequireGame(services, request, session.UserId);
    const Json& rules = GameRules(services);
    const Json body = request.JsonBody();
    if (!body.is_object()) BadAction("the action must be an object");
    const auto turnId = body.find("turnId");
    if (turnId == body.end() || !turnId->is_string()) BadAction("turnId must be a text");
    const std::int64_t number =
        IntMember(body, "sequentialActionId", 1, rules.value("maxActionsPerTurn", 64), "action");
    const auto payload = body.find("payload");
    if (payload == body.end() || !payload->is_object() || !payload->contains("Event")) {
      BadAction("payload.Event is missing");
    }
    CheckMove((*payload)["Event"], rules.value("maxBoardCell", 64));
    const std::string relayed = RelayedAction(body).dump();
    if (relayed.size() > limits::kRelayedActionBytes) {
      BadAction("the action is past " + std::to_string(limits::kRelayedActionBytes) + " bytes");
    }

    if (game.Status() != "STARTED") throw ApiError(409, kNotRunning, "The game is not running");
    if (turnId->get<std::string>() != game.State.value("turnId", "")) {
      throw ApiError(409, kStaleTurn, "That turn is over");
    }
    if (game.State["active"].get<std::int64_t>() != session.UserId) {
      throw ApiError(409, kNotYourTurn, "It is not this player's turn");
    }
    Json& seen = game.State["seenActions"];
    if (std::find(seen.begin(), seen.end(), Json(number)) != seen.end())
      return PvpGamesDone();  // a repeat
    seen.push_back(number);
    StoreGame(services, game);
    if (services.Messaging)
      services.Messaging->Publish(game.Other(session.UserId), "PLAYER_ACTION", relayed);
    return PvpGamesDone();
  });

  router.Add("POST", kPvpGamesRoot + "{gameId}/submit-turn", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    Game game = RequireGame(services, request, session.UserId);
    const Json body = request.JsonBody();
    const auto turnId = body.is_object() ? body.find("turnId") : body.end();
    if (!body.is_object() || turnId == body.end() || !turnId->is_string()) {
      throw ApiError(400, kBadAction, "turnId must be a text");
    }
    const auto submission = body.find("submission");
    if (submission == body.end() || !submission->is_object()) {
      throw ApiError(400, kBadAction, "submission must be an object");
    }
    const std::int64_t played =
        IntMember(*submission, "playedActionsCount", 0, 1000000, "submission");
    Json totals = Json::object();
    if (const auto scores = submission->find("totalScores");
        scores != submission->end() && scores->is_object()) {
      for (int i = 0; i < 2; ++i) {
        const std::string key = std::to_string(game.Player(i));
        if (!scores->contains(key)) continue;
        // A score is the game's 32-bit count of points: never negative, never past its range.
        if (!IsIntegerIn((*scores)[key], 0, kMaxScore)) {
          throw ApiError(400, kBadAction, "submission.totalScores." + key + " is out of range");
        }
        totals[key] = (*scores)[key];
      }
    }
    // A submission of a turn that is over, or of an ended game, changes nothing.
    if (game.Status() != "STARTED" ||
        turnId->get<std::string>() != game.State.value("turnId", "")) {
      return PvpGamesDone();
    }
    Json& submissions = game.State["submissions"];
    submissions[std::to_string(session.UserId)] =
        Json{{"type", submission->contains("type") && (*submission)["type"].is_string()
                          ? (*submission)["type"]
                          : Json("REGULAR")},
             {"playedActionsCount", played},
             {"totalScores", totals}};
    if (game.State["firstSubmissionMs"].is_null()) {
      game.State["firstSubmissionMs"] = services.Time.NowMs();
      WatchGrace(services, game.Id, game.State.value("turnId", ""),
                 game.State.value("graceMs", 12000));
    }
    if (TurnIsOver(services, game)) SwitchTurn(services, game);
    StoreGame(services, game);
    return PvpGamesDone();
  });

  router.Add("POST", kPvpGamesRoot + "{gameId}/surrender", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    Game game = RequireGame(services, request, session.UserId);
    Finish(services, game, session.UserId);
    StoreGame(services, game);
    return PvpGamesDone();
  });
}

}  // namespace backend
