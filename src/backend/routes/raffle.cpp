// The thief raffle: one game per player at a time, dealt from the rules' bag contents in a
// random order; each pick opens one bag until the game's picks are used up. Opening a bag that
// is already open answers its content again, so a pick whose answer was lost can be asked for
// once more without using a second pick.
#include <algorithm>
#include <random>

#include "backend/services.h"

namespace backend {
namespace {

// Keeps each player's raffle as one row of raffle_games and serves it over HTTP. RaffleLoad turns
// the row into a RaffleGame, the create and selectOption handlers change it in memory, and
// RaffleStore writes it back whole, with load and store inside one transaction. StateAnswer
// renders a game for both state and create. The config route doesn't touch the game row: it
// answers from the rules once the account is old enough.
const std::string kRaffleRoot = "/qel-raffle-bonus-service/public/bonus/";
constexpr int kNoGame = 4001;
constexpr int kRaffleBadIndex = 4002;
constexpr int kNoPicksLeft = 4003;
constexpr int kNotYet = 4004;

// A default-constructed value stands for a player without a game. Contents and Claimed run in
// parallel, so index i means the same bag in both and their lengths must match.
struct RaffleGame {
  bool Exists = false;
  std::string TraceId;
  /// The content of each bag, in bag order.
  Json Contents = Json::array();
  /// Whether each bag is open.
  std::vector<bool> Claimed;
  // Counts picks, not closed bags: with 3 picks and 9 bags, opening one leaves 2 picks and 8
  // closed bags.
  std::int64_t Remaining = 0;
};

const Json& RaffleRules(const Services& services) { return services.Rule.Get("raffle"); }

RaffleGame RaffleLoad(Services& services, std::int64_t userId) {
  RaffleGame game;
  const auto rows = services.Db.Query(
      "SELECT trace_id, contents, claimed, remaining FROM raffle_games WHERE user_id = ?",
      {userId});
  if (rows.empty()) return game;
  game.Exists = true;
  game.TraceId = AsText(rows.front()[0]);
  game.Contents = ParseJsonOrDiscarded(AsText(rows.front()[1]));
  const Json claimed = ParseJsonOrDiscarded(AsText(rows.front()[2]));
  for (const Json& flag : claimed) game.Claimed.push_back(flag.get<bool>());
  game.Remaining = AsInt(rows.front()[3]);
  // Brings the flags to the number of bags, padding with closed ones, because StateAnswer and
  // selectOption index Claimed by bag without a bounds check of its own.
  game.Claimed.resize(game.Contents.size(), false);
  return game;
}

// Inserts the player's first game or overwrites the row in place, since user_id is the primary
// key; a new deal therefore replaces the finished game.
void RaffleStore(Services& services, std::int64_t userId, const RaffleGame& game) {
  Json claimed = Json::array();
  for (bool flag : game.Claimed) claimed.push_back(flag);
  services.Db.Run(
      "INSERT INTO raffle_games (user_id, trace_id, contents, claimed, remaining)"
      " VALUES (?, ?, ?, ?, ?) ON CONFLICT (user_id) DO UPDATE SET trace_id = excluded.trace_id,"
      " contents = excluded.contents, claimed = excluded.claimed, remaining = excluded.remaining",
      {userId, game.TraceId, game.Contents.dump(), claimed.dump(), game.Remaining});
}

ApiResponse StateAnswer(const RaffleGame& game) {
  Json state{{"multiplier", 1},
             {"remainingChoiceCount", game.Exists ? game.Remaining : 0},
             {"claimable", game.Exists && game.Remaining > 0}};
  Json remaining = Json::array();
  // Without a game the options member is left out altogether, while remainingRewards is still sent
  // as an empty array.
  if (game.Exists) {
    Json options = Json::array();
    for (std::size_t i = 0; i < game.Contents.size(); ++i) {
      const bool open = game.Claimed[i];
      options.push_back(
          Json{{"claimed", open},
               {"claimedReward",
                Json{{"rewards", open ? Json::array({game.Contents[i]}) : Json::array()}}}});
      // With three bags of which one is open, options has three entries and remainingRewards two.
      if (!open) remaining.push_back(Json{{"rewards", Json::array({game.Contents[i]})}});
    }
    state["options"] = options;
  }
  state["remainingRewards"] = remaining;
  return ApiResponse::FromJson(state);
}

// A missing, non-string or empty id and a body that is not an object all end in a 400 error.
std::string TraceIdOf(const ApiRequest& request) {
  const Json body = request.JsonBody();
  if (!body.is_object()) throw ApiError(400, 400, "The body is not an object");
  const Json trace = body.value("raffleTraceId", Json());
  if (!trace.is_string() || trace.get<std::string>().empty()) {
    throw ApiError(400, 400, "raffleTraceId is missing");
  }
  return RequireAtMost(trace.get<std::string>(), limits::kIdBytes, "raffleTraceId");
}

}  // namespace

// Counts full 86400-second spans since creation, not calendar days: an account 90000 seconds old
// has age 1. A user without a row counts as age 0.
std::int64_t AccountAgeDays(Services& services, std::int64_t userId) {
  const auto created = services.Db.Query("SELECT created_at FROM users WHERE id = ?", {userId});
  return created.empty() ? 0 : (services.Time.NowSeconds() - AsInt(created.front()[0])) / 86400;
}

void AddRaffleRoutes(Router& router, Services& services) {
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS raffle_games (user_id INTEGER PRIMARY KEY, trace_id TEXT,"
      " contents TEXT NOT NULL, claimed TEXT NOT NULL, remaining INTEGER NOT NULL);");

  router.Add("GET", kRaffleRoot + "config", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const Json& rules = RaffleRules(services);
    // The thief turns up from the player's second day on.
    if (AccountAgeDays(services, session.UserId) < rules.value("offeredFromAgeDays", 0)) {
      throw ApiError(404, kNotYet, "No raffle on offer");
    }
    Json options = Json::array();
    for (const Json& bag : Items(rules, "bags")) options.push_back(Json{{"rewards", {bag}}});
    return ApiResponse::FromJson(
        Json{{"gameCost", rules.value("gameCost", 0.0)},
             {"gameCostSkuId", rules.value("gameCostSkuId", 0)},
             {"freemiumChoiceCount", rules.value("freemiumChoiceCount", 0)},
             {"premiumChoiceCount", rules.value("premiumChoiceCount", 0)},
             {"premiumMultiplier", rules.value("premiumMultiplier", 1.0)},
             {"options", options}});
  });

  router.Add("GET", kRaffleRoot + "state", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    return StateAnswer(RaffleLoad(services, session.UserId));
  });

  router.Add("POST", kRaffleRoot + "create", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const std::string traceId = TraceIdOf(request);
    Database::Transaction transaction(services.Db);
    RaffleGame game = RaffleLoad(services, session.UserId);
    // A game with picks left is never thrown away: a create sent again, or one made while an
    // earlier game is unfinished, answers that game.
    if (!game.Exists || game.Remaining <= 0) {
      // The bags are copied because the rules are const and the shuffle reorders in place.
      std::vector<Json> bags(Items(RaffleRules(services), "bags").begin(),
                             Items(RaffleRules(services), "bags").end());
      std::shuffle(bags.begin(), bags.end(), std::mt19937(std::random_device{}()));
      // The values follow the field order of RaffleGame, so reordering its fields breaks this
      // line. The dealt order is stored with the game and stays fixed until the next deal. If
      // freemiumChoiceCount is absent the game starts with 0 picks, and the next create deals
      // again.
      game = RaffleGame{true, traceId, Json(bags), std::vector<bool>(bags.size(), false),
                        RaffleRules(services).value("freemiumChoiceCount", 0)};
      RaffleStore(services, session.UserId, game);
    }
    transaction.Commit();
    return StateAnswer(game);
  });

  router.Add("POST", kRaffleRoot + "selectOption", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    // Called for its checks alone; they also ensure that the body is an object, without which
    // value() below would throw a JSON type error.
    TraceIdOf(request);
    const Json index = request.JsonBody().value("index", Json());
    Database::Transaction transaction(services.Db);
    RaffleGame game = RaffleLoad(services, session.UserId);
    if (!game.Exists) throw ApiError(400, kNoGame, "No raffle game");
    // The type is tested before the number is read, and the sign before the cast to size_t, where
    // -1 would become a huge index. With 9 bags, 0 to 8 pass; an absent index is null and is
    // refused here.
    if (!index.is_number_integer() || index.get<std::int64_t>() < 0 ||
        index.get<std::int64_t>() >= static_cast<std::int64_t>(game.Contents.size())) {
      throw ApiError(400, kRaffleBadIndex, "No such bag");
    }
    const auto bag = static_cast<std::size_t>(index.get<std::int64_t>());
    // The open flag is tested before the picks, so an open bag still answers when Remaining is 0.
    // The flag and the count change together and are stored in one write.
    if (!game.Claimed[bag]) {
      if (game.Remaining <= 0) throw ApiError(400, kNoPicksLeft, "No picks left");
      game.Claimed[bag] = true;
      --game.Remaining;
      RaffleStore(services, session.UserId, game);
    }
    transaction.Commit();
    return ApiResponse::FromJson(Json{{"rewards", Json::array({game.Contents[bag]})}});
  });
}

}  // namespace backend
