// The piggy bank service: one piggy per player that level wins fill with coins up to the capacity
// of the player's piggy tier; buying it pays its coins in the game, and the claim empties it.
#include "backend/services.h"

namespace backend {
namespace {

const std::string kPiggyRoot = "/qel-piggy-bank-service/public/";
constexpr std::int64_t kCoinSku = 4500001;
/// More coins than any level pays, and far from overflowing a balance when added to one.
constexpr std::int64_t kMaxContribution = std::int64_t{1} << 40;
/// Tiers past the rules' last one take its capacity; a tier this high comes from no client.
constexpr std::int64_t kMaxPiggyTier = 1000;

struct Piggy {
  std::string Id;
  std::int64_t Coins = 0;
  std::int64_t Tier = 0;
};

std::int64_t Capacity(const Services& services, std::int64_t tier) {
  const Json& capacities = Items(services.Rule.Get("piggy"), "capacityByTier");
  if (capacities.empty() || tier < 0) return 0;
  const auto index = std::min<std::size_t>(static_cast<std::size_t>(tier), capacities.size() - 1);
  return capacities[index].get<std::int64_t>();
}

std::string NewPiggyId() { return "piggy-" + RandomToken().substr(0, 16); }

/// The player's piggy; a new, empty one the first time.
Piggy PiggyLoad(Services& services, std::int64_t userId) {
  services.Db.Run(
      "INSERT OR IGNORE INTO piggies (user_id, piggy_id, coins, tier) VALUES (?, ?, 0, 0)",
      {userId, NewPiggyId()});
  const auto row =
      services.Db.Query("SELECT piggy_id, coins, tier FROM piggies WHERE user_id = ?", {userId})
          .front();
  return Piggy{AsText(row[0]), AsInt(row[1]), AsInt(row[2])};
}

void PiggyStore(Services& services, std::int64_t userId, const Piggy& piggy) {
  services.Db.Run("UPDATE piggies SET piggy_id = ?, coins = ?, tier = ? WHERE user_id = ?",
                  {piggy.Id, piggy.Coins, piggy.Tier, userId});
}

ApiResponse Answer(const Services& services, const Piggy& piggy) {
  const std::int64_t capacity = Capacity(services, piggy.Tier);
  const char* state = piggy.Coins <= 0                          ? "EMPTY"
                      : capacity > 0 && piggy.Coins >= capacity ? "FULL"
                                                                : "IN_PROGRESS";
  const Json status{
      {"id", piggy.Id},
      {"state", state},
      {"purchasable", piggy.Coins > 0},
      {"paymentPageTypeId", services.Rule.Get("piggy").value("paymentPageTypeId", 500)},
      {"rewardBalances",
       Json{{std::to_string(kCoinSku), Json{{"balance", static_cast<double>(piggy.Coins)}}}}}};
  return ApiResponse::FromJson(Json{{"piggyBankStatusDto", status}});
}

}  // namespace

void AddPiggyRoutes(Router& router, Services& services) {
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS piggies (user_id INTEGER PRIMARY KEY, piggy_id TEXT NOT NULL,"
      " coins INTEGER NOT NULL, tier INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS piggy_contributions (user_id INTEGER, event_id TEXT,"
      " PRIMARY KEY (user_id, event_id));");

  router.Add("GET", kPiggyRoot + "status", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    return Answer(services, PiggyLoad(services, session.UserId));
  });

  router.Add("POST", kPiggyRoot + "contribute", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const Json body = request.JsonBody();
    if (!body.is_object()) throw ApiError(400, 400, "The body is not an object");
    const Json amount = body.value("amount", Json(0));
    const Json tier = body.value("tier", Json(0));
    if (!IsIntegerIn(amount, 0, kMaxContribution) || !IsIntegerIn(tier, 0, kMaxPiggyTier)) {
      throw ApiError(400, 400,
                     "amount and tier must be whole numbers, amount from 0 to " +
                         std::to_string(kMaxContribution) + " and tier from 0 to " +
                         std::to_string(kMaxPiggyTier));
    }
    const std::string eventId = RequireAtMost(body.value("eventStreamEventId", std::string()),
                                              limits::kIdBytes, "eventStreamEventId");
    Database::Transaction transaction(services.Db);
    Piggy piggy = PiggyLoad(services, session.UserId);
    piggy.Tier = std::max<std::int64_t>(piggy.Tier, tier.get<std::int64_t>());
    // The same telemetry event pays once: a repeated contribution only answers the state.
    const bool tagged = !eventId.empty() && eventId != "00000000-0000-0000-0000-000000000000";
    bool counted = true;
    if (tagged) {
      counted = services.Db
                    .Query("SELECT 1 FROM piggy_contributions WHERE user_id = ? AND event_id = ?",
                           {session.UserId, eventId})
                    .empty();
      if (counted) {
        services.Db.Run("INSERT INTO piggy_contributions VALUES (?, ?)", {session.UserId, eventId});
        // A repeat follows its lost answer at once: the latest ids are enough to pay each once,
        // and a client that makes up new ones must not grow the player's rows for good.
        KeepLatestRows(services.Db, "piggy_contributions", "user_id", session.UserId,
                       limits::kRememberedRequestsPerUser);
      }
    }
    if (counted) {
      const std::int64_t capacity = Capacity(services, piggy.Tier);
      // Both lie far below the largest integer, so the sum cannot overflow.
      piggy.Coins =
          std::min(capacity, std::max<std::int64_t>(piggy.Coins, 0) + amount.get<std::int64_t>());
    }
    PiggyStore(services, session.UserId, piggy);
    transaction.Commit();
    return Answer(services, piggy);
  });

  router.Add("POST", kPiggyRoot + "claim", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const Json body = request.JsonBody();
    const std::string id =
        body.is_object() ? body.value("piggyBankId", std::string()) : std::string();
    Database::Transaction transaction(services.Db);
    Piggy piggy = PiggyLoad(services, session.UserId);
    if (id != piggy.Id) throw ApiError(404, 404, "No such piggy bank");
    // A bought piggy starts again empty, under a new id.
    if (piggy.Coins > 0) piggy = Piggy{NewPiggyId(), 0, piggy.Tier};
    PiggyStore(services, session.UserId, piggy);
    transaction.Commit();
    return Answer(services, piggy);
  });
}

}  // namespace backend
