// The daily chest: five chests, one of them the jackpot, opened one a day until the jackpot is
// found or all are open; the next day deals a new set. A bought extra pick (a confirmed payment
// of page type 400) allows one more chest with its rewards multiplied; each purchase allows one.
#include <algorithm>
#include <cmath>
#include <random>

#include "backend/services.h"

namespace backend {
namespace {

const std::string kDailyChestRoot = "/qel-chest-daily-bonus-service/public/bonus/";
constexpr std::int64_t kChests = 5;
constexpr std::int64_t kExtraPickPage = 400;
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
constexpr int kRegular = 1;
constexpr int kJackpot = 2;
constexpr int kExtraPickJackpot = 4;
constexpr int kNotClaimable = 4101;
constexpr int kBadIndex = 4102;
constexpr int kNotBought = 4103;

struct ChestSet {
  /// Each chest: {"jackpot": bool, "reward": record}.
  Json Chests = Json::array();
  std::vector<bool> Claimed;
  std::int64_t LastPickDay = -1;
  /// Above 1 while a bought extra pick waits for its chest.
  double Multiplier = 1;
  std::int64_t ExtraPicksUsed = 0;
};

std::int64_t Today(const Services& services) { return services.Time.NowMs() / kDayMs; }

bool Finished(const ChestSet& set) {
  return std::all_of(set.Claimed.begin(), set.Claimed.end(), [](bool open) { return open; });
}

Json Deal(const Services& services) {
  const Json& rules = services.Rule.Get("daily_chest");
  std::vector<Json> pool(Items(rules, "regular").begin(), Items(rules, "regular").end());
  std::mt19937 random(std::random_device{}());
  std::shuffle(pool.begin(), pool.end(), random);
  Json chests = Json::array();
  const auto jackpotAt = std::uniform_int_distribution<std::int64_t>(0, kChests - 1)(random);
  for (std::int64_t i = 0, next = 0; i < kChests; ++i) {
    if (i == jackpotAt || pool.empty()) {
      chests.push_back(Json{{"jackpot", true}});
    } else {
      chests.push_back(Json{{"jackpot", false}, {"reward", pool[next++ % pool.size()]}});
    }
  }
  return chests;
}

double SoldMultiplier(const Services& services);

ChestSet DailyChestLoad(Services& services, std::int64_t userId) {
  const auto rows = services.Db.Query(
      "SELECT chests, claimed, last_pick_day, multiplier, extra_used FROM daily_chests"
      " WHERE user_id = ?",
      {userId});
  ChestSet set;
  if (rows.empty()) {
    set.Chests = Deal(services);
    set.Claimed.assign(kChests, false);
    return set;
  }
  set.Chests = ParseJsonOrDiscarded(AsText(rows.front()[0]));
  for (const Json& flag : ParseJsonOrDiscarded(AsText(rows.front()[1]))) {
    set.Claimed.push_back(flag.get<bool>());
  }
  set.Claimed.resize(kChests, false);
  set.LastPickDay = AsInt(rows.front()[2]);
  set.Multiplier = std::get<double>(rows.front()[3]);
  set.ExtraPicksUsed = AsInt(rows.front()[4]);
  // A set that is done is dealt anew the next day.
  if (Finished(set) && set.LastPickDay != Today(services)) {
    set.Chests = Deal(services);
    set.Claimed.assign(kChests, false);
  }
  return set;
}

/// Turns a paid extra pick that no extraPick request used yet into the waiting one, so that a
/// purchase whose request failed is not lost.
bool TakeBoughtExtraPick(Services& services, std::int64_t userId, ChestSet& set) {
  if (set.Multiplier > 1) return true;
  const auto bought = services.Db.Query(
      "SELECT COUNT(*) FROM transactions WHERE user_id = ? AND page_type_id = ? AND status = 'OK'",
      {userId, kExtraPickPage});
  if (AsInt(bought.front()[0]) <= set.ExtraPicksUsed) return false;
  ++set.ExtraPicksUsed;
  set.Multiplier = SoldMultiplier(services);
  return true;
}

void DailyChestStore(Services& services, std::int64_t userId, const ChestSet& set) {
  Json claimed = Json::array();
  for (bool flag : set.Claimed) claimed.push_back(flag);
  services.Db.Run(
      "INSERT INTO daily_chests (user_id, chests, claimed, last_pick_day, multiplier, extra_used)"
      " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (user_id) DO UPDATE SET chests = excluded.chests,"
      " claimed = excluded.claimed, last_pick_day = excluded.last_pick_day,"
      " multiplier = excluded.multiplier, extra_used = excluded.extra_used",
      {userId, set.Chests.dump(), claimed.dump(), set.LastPickDay, set.Multiplier,
       set.ExtraPicksUsed});
}

/// A pick can be made now: a chest is left, and today's pick is still to make or an extra pick
/// was bought; never in the account's first days (claimableFromAgeDays).
bool Claimable(Services& services, std::int64_t userId, const ChestSet& set) {
  const std::int64_t from = services.Rule.Get("daily_chest").value("claimableFromAgeDays", 0);
  if (AccountAgeDays(services, userId) < from) return false;
  return !Finished(set) && (set.LastPickDay != Today(services) || set.Multiplier > 1);
}

/// A reward record with its amounts multiplied, truncated toward zero.
Json Multiplied(Json record, double multiplier) {
  if (multiplier <= 1 || !record.contains("additionalData")) return record;
  Json& data = record["additionalData"];
  if (data.contains("amount")) {
    data["amount"] = std::trunc(data["amount"].get<double>() * multiplier);
  }
  return record;
}

Json Jackpot(const Services& services, double multiplier) {
  Json rewards = Json::array();
  for (const Json& record : Items(services.Rule.Get("daily_chest"), "jackpot")) {
    rewards.push_back(Multiplied(record, multiplier));
  }
  return rewards;
}

/// The multiplier that page 400 sells: its first option's first bundle's skuData.
double SoldMultiplier(const Services& services) {
  for (const Json& page : Items(services.Rule.Get("payments"), "pages")) {
    if (page.value("pageTypeId", 0) != kExtraPickPage) continue;
    for (const Json& option : Items(page, "options")) {
      for (const Json& bundle : Items(option, "bundle")) {
        const Json data = bundle.value("skuData", Json::object());
        if (data.is_object()) return std::max(1.0, data.value("multiplier", 1.0));
      }
    }
  }
  return 1;
}

}  // namespace

void AddDailyChestRoutes(Router& router, Services& services) {
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS daily_chests (user_id INTEGER PRIMARY KEY, chests TEXT NOT NULL,"
      " claimed TEXT NOT NULL, last_pick_day INTEGER NOT NULL, multiplier REAL NOT NULL,"
      " extra_used INTEGER NOT NULL);");

  router.Add("POST", kDailyChestRoot + "generateState", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    Database::Transaction transaction(services.Db);
    ChestSet set = DailyChestLoad(services, session.UserId);
    TakeBoughtExtraPick(services, session.UserId, set);
    DailyChestStore(services, session.UserId, set);
    transaction.Commit();
    Json options = Json::array();
    for (bool open : set.Claimed) options.push_back(Json{{"claimed", open}});
    const std::int64_t now = services.Time.NowMs();
    return ApiResponse::FromJson(
        Json{{"options", options},
             {"jackpotRewards", Jackpot(services, set.Multiplier)},
             {"timeToNextClaimMs", static_cast<double>((now / kDayMs + 1) * kDayMs - now)},
             {"claimable", Claimable(services, session.UserId, set)},
             {"extraPick", Json{{"multiplier", set.Multiplier}}}});
  });

  router.Add("POST", kDailyChestRoot + "selectOption", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const Json body = request.JsonBody();
    const Json index = body.is_object() ? body.value("index", Json()) : Json();
    Database::Transaction transaction(services.Db);
    ChestSet set = DailyChestLoad(services, session.UserId);
    if (!Claimable(services, session.UserId, set)) {
      throw ApiError(400, kNotClaimable, "No chest to open now");
    }
    if (!index.is_number_integer() || index.get<std::int64_t>() < 0 ||
        index.get<std::int64_t>() >= kChests || set.Claimed[index.get<std::size_t>()]) {
      throw ApiError(400, kBadIndex, "No such closed chest");
    }
    const auto chest = index.get<std::size_t>();
    const bool extra = set.Multiplier > 1;
    const bool jackpot = set.Chests[chest].value("jackpot", false);
    Json rewards = Json::array();
    if (jackpot) {
      rewards = Jackpot(services, set.Multiplier);
      set.Claimed.assign(kChests, true);
    } else {
      rewards.push_back(Multiplied(set.Chests[chest]["reward"], set.Multiplier));
      set.Claimed[chest] = true;
    }
    set.LastPickDay = Today(services);
    set.Multiplier = 1;
    DailyChestStore(services, session.UserId, set);
    transaction.Commit();
    const int type = jackpot ? (extra ? kExtraPickJackpot : kJackpot) : kRegular;
    return ApiResponse::FromJson(Json{{"rewards", rewards}, {"type", type}});
  });

  router.Add("POST", kDailyChestRoot + "extraPick", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    Database::Transaction transaction(services.Db);
    ChestSet set = DailyChestLoad(services, session.UserId);
    // Sent again after a lost answer, it finds its extra pick already waiting.
    if (!TakeBoughtExtraPick(services, session.UserId, set)) {
      throw ApiError(400, kNotBought, "No extra pick was bought");
    }
    DailyChestStore(services, session.UserId, set);
    transaction.Commit();
    return ApiResponse::FromJson(Json::object());
  });
}

}  // namespace backend
