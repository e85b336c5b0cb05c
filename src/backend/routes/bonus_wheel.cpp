// The bonus wheel service: one wheel per map bonus box, made when first asked for, with one free
// spin. The server lays the wedges out, decides every spin and, after a paid golden spin, turns
// more wedges golden and adds a super spin to the player's last spun wheel.
#include <algorithm>
#include <random>
#include <set>

#include "backend/services.h"

namespace backend {
namespace {

const std::string kBonusWheelRoot = "/qel-bonus-wheel-service/public/";
constexpr int kWedges = 8;

struct Wheel {
  std::int64_t Id = 0;
  /// Per ring (outer, inner): which wedges are golden.
  std::vector<bool> OuterGolden = std::vector<bool>(kWedges, false);
  std::vector<bool> InnerGolden = std::vector<bool>(kWedges, false);
  std::int64_t Spins = 0;
  bool Spun = false;
  bool SuperPending = false;
};

std::mt19937& Random() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

int Draw(int count) { return std::uniform_int_distribution<int>(0, count - 1)(Random()); }

/// A wheel id of the path: the decimal text of a box id within the rules' range.
std::int64_t WheelIdOf(const Services& services, const std::string& text) {
  const std::int64_t maxId = services.Rule.Get("bonus_wheel").value("maxWheelId", 999);
  std::int64_t id = -1;
  try {
    id = ParseInt(text, "wheel id");
  } catch (const ApiError&) {
  }
  if (id < 0 || id > maxId || std::to_string(id) != text) {
    throw ApiError(404, 404, "No such wheel");
  }
  return id;
}

std::string Flags(const std::vector<bool>& golden) {
  std::string text;
  for (bool flag : golden) text += flag ? '1' : '0';
  return text;
}

std::vector<bool> FromFlags(const std::string& text) {
  std::vector<bool> golden(kWedges, false);
  for (std::size_t i = 0; i < golden.size() && i < text.size(); ++i) golden[i] = text[i] == '1';
  return golden;
}

/// `count` regular wedges of a ring turn golden, at random.
void AddGolden(std::vector<bool>& golden, int count) {
  for (; count > 0; --count) {
    std::vector<int> regular;
    for (int i = 0; i < kWedges; ++i) {
      if (!golden[i]) regular.push_back(i);
    }
    if (regular.empty()) return;
    golden[regular[Draw(static_cast<int>(regular.size()))]] = true;
  }
}

std::optional<Wheel> Find(Services& services, std::int64_t userId, std::int64_t wheelId) {
  const auto rows = services.Db.Query(
      "SELECT outer_golden, inner_golden, spins, spun, super_pending FROM wheels"
      " WHERE user_id = ? AND wheel_id = ?",
      {userId, wheelId});
  if (rows.empty()) return std::nullopt;
  const auto& row = rows.front();
  return Wheel{wheelId,       FromFlags(AsText(row[0])), FromFlags(AsText(row[1])),
               AsInt(row[2]), AsInt(row[3]) != 0,        AsInt(row[4]) != 0};
}

void Store(Services& services, std::int64_t userId, const Wheel& wheel) {
  services.Db.Run(
      "INSERT INTO wheels (user_id, wheel_id, outer_golden, inner_golden, spins, spun,"
      " super_pending) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (user_id, wheel_id) DO UPDATE SET"
      " outer_golden = excluded.outer_golden, inner_golden = excluded.inner_golden,"
      " spins = excluded.spins, spun = excluded.spun, super_pending = excluded.super_pending",
      {userId, wheel.Id, Flags(wheel.OuterGolden), Flags(wheel.InnerGolden), wheel.Spins,
       static_cast<std::int64_t>(wheel.Spun), static_cast<std::int64_t>(wheel.SuperPending)});
}

/// The player's wheel; a new one with one free spin the first time (nothing tells the server
/// that a box was reached, so asking for its wheel does).
Wheel Load(Services& services, std::int64_t userId, std::int64_t wheelId) {
  if (std::optional<Wheel> found = Find(services, userId, wheelId)) return *found;
  const int perRing = services.Rule.Get("bonus_wheel").value("goldenPerRing", 1);
  Wheel wheel;
  wheel.Id = wheelId;
  wheel.Spins = 1;
  AddGolden(wheel.OuterGolden, perRing);
  AddGolden(wheel.InnerGolden, perRing);
  Store(services, userId, wheel);
  return wheel;
}

/// Wedge `index` of a ring: the rules' list turned by the building's number counted from 1 (as
/// the wheels were once numbered, so that each building keeps its wedges), golden ones multiplied.
Json Wedge(const Services& services, const char* ring, const Wheel& wheel, int index, bool golden) {
  const Json& rules = services.Rule.Get("bonus_wheel");
  const Json& list = Items(rules, ring);
  if (list.empty()) throw ApiError(500, 500, "The wheel has no wedges");
  const Json& reward = list[static_cast<std::size_t>((index + wheel.Id + 1) % list.size())];
  const double multiplier = golden ? rules.value("goldenMultiplier", 2.0) : 1.0;
  const double amount = reward.value("amount", 0.0) * multiplier;
  return Json{{"skuId", reward.value("skuId", 0)}, {"additionalData", Json{{"amount", amount}}}};
}

Json Ring(const Services& services, const char* ring, const Wheel& wheel,
          const std::vector<bool>& golden) {
  Json wedges = Json::array();
  for (int i = 0; i < kWedges; ++i) {
    wedges.push_back(Json{{"type", golden[i] ? "GOLDEN" : "REGULAR"},
                          {"rewards", Json::array({Wedge(services, ring, wheel, i, golden[i])})}});
  }
  return wedges;
}

ApiResponse Details(const Services& services, const Wheel& wheel) {
  return ApiResponse::FromJson(
      Json{{"id", std::to_string(wheel.Id)},
           {"type", wheel.SuperPending ? "SUPER" : "REGULAR"},
           {"outerWedges", Ring(services, "outer", wheel, wheel.OuterGolden)},
           {"innerWedges", Ring(services, "inner", wheel, wheel.InnerGolden)}});
}

Json Statuses(Services& services, std::int64_t userId) {
  Json spun = Json::array(), regular = Json::array(), super = Json::array();
  for (const auto& row :
       services.Db.Query("SELECT wheel_id, spins, spun, super_pending FROM wheels WHERE user_id = ?"
                         " ORDER BY wheel_id",
                         {userId})) {
    const std::string id = std::to_string(AsInt(row[0]));
    if (AsInt(row[2]) != 0) spun.push_back(id);
    if (AsInt(row[3]) != 0 && AsInt(row[1]) > 0) {
      super.push_back(id);
    } else if (AsInt(row[2]) == 0 && AsInt(row[1]) > 0) {
      regular.push_back(id);
    }
  }
  return Json{{"spunWheelIds", spun},
              {"pendingRegularSpinWheelIds", regular},
              {"pendingSuperSpinWheelIds", super}};
}

std::int64_t LastSpun(Services& services, std::int64_t userId) {
  const auto rows =
      services.Db.Query("SELECT wheel_id FROM last_spun_wheels WHERE user_id = ?", {userId});
  return rows.empty() ? -1 : AsInt(rows.front()[0]);
}

/// The wheels were once numbered from 1, as the map's buildings were; they count from 0 now, as
/// the buildings do. A database kept from then (wheels, but no numbering recorded) moves every
/// player's wheels one down, once; its wheel 0 stood for no building and goes. A new database
/// records the numbering and moves nothing.
void CountWheelsFromZero(Services& services, bool keptFromBefore) {
  services.Db.Exec("CREATE TABLE IF NOT EXISTS wheel_numbering (first_wheel INTEGER NOT NULL);");
  if (!services.Db.Query("SELECT first_wheel FROM wheel_numbering").empty()) return;
  Database::Transaction transaction(services.Db);
  if (keptFromBefore) {
    // Through negative ids, so that no two wheels of a player ever share one on the way.
    services.Db.Run("DELETE FROM wheels WHERE wheel_id <= 0");
    services.Db.Run("UPDATE wheels SET wheel_id = -wheel_id");
    services.Db.Run("UPDATE wheels SET wheel_id = -wheel_id - 1");
    services.Db.Run("DELETE FROM last_spun_wheels WHERE wheel_id <= 0");
    services.Db.Run("UPDATE last_spun_wheels SET wheel_id = wheel_id - 1");
  }
  services.Db.Run("INSERT INTO wheel_numbering VALUES (0)");
  transaction.Commit();
}

}  // namespace

void AddBonusWheelRoutes(Router& router, Services& services) {
  const bool keptFromBefore =
      !services.Db.Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'wheels'")
           .empty();
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS wheels (user_id INTEGER NOT NULL, wheel_id INTEGER NOT NULL,"
      " outer_golden TEXT NOT NULL, inner_golden TEXT NOT NULL, spins INTEGER NOT NULL,"
      " spun INTEGER NOT NULL, super_pending INTEGER NOT NULL, PRIMARY KEY (user_id, wheel_id));"
      "CREATE TABLE IF NOT EXISTS last_spun_wheels (user_id INTEGER PRIMARY KEY,"
      " wheel_id INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS wheel_purchases (ticket INTEGER PRIMARY KEY,"
      " user_id INTEGER NOT NULL);"
      "CREATE INDEX IF NOT EXISTS wheel_purchases_of_user ON wheel_purchases (user_id);");
  CountWheelsFromZero(services, keptFromBefore);

  router.Add("GET", kBonusWheelRoot + "wheels", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    return ApiResponse::FromJson(Statuses(services, session.UserId));
  });

  router.Add("GET", kBonusWheelRoot + "wheels/{id}", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const std::int64_t id = WheelIdOf(services, request.Params["id"]);
    Database::Transaction transaction(services.Db);
    const Wheel wheel = Load(services, session.UserId, id);
    transaction.Commit();
    return Details(services, wheel);
  });

  router.Add("POST", kBonusWheelRoot + "wheels/{id}/spin", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const std::int64_t id = WheelIdOf(services, request.Params["id"]);
    Database::Transaction transaction(services.Db);
    Wheel wheel = Load(services, session.UserId, id);
    if (wheel.Spins <= 0) throw ApiError(409, 409, "The wheel has no spin left");
    const int outer = Draw(kWedges);
    const int inner = Draw(kWedges);
    const bool jackpot = wheel.OuterGolden[outer] && wheel.InnerGolden[inner];
    Json rewards = Json::array();
    if (jackpot) {
      for (int i = 0; i < kWedges; ++i) {
        rewards.push_back(Wedge(services, "inner", wheel, i, wheel.InnerGolden[i]));
      }
      for (int i = 0; i < kWedges; ++i) {
        rewards.push_back(Wedge(services, "outer", wheel, i, wheel.OuterGolden[i]));
      }
    } else {
      rewards.push_back(Wedge(services, "inner", wheel, inner, wheel.InnerGolden[inner]));
      rewards.push_back(Wedge(services, "outer", wheel, outer, wheel.OuterGolden[outer]));
    }
    wheel.Spins -= 1;
    wheel.Spun = true;
    wheel.SuperPending = false;
    Store(services, session.UserId, wheel);
    services.Db.Run(
        "INSERT INTO last_spun_wheels VALUES (?, ?) ON CONFLICT (user_id) DO UPDATE SET"
        " wheel_id = excluded.wheel_id",
        {session.UserId, id});
    transaction.Commit();
    return ApiResponse::FromJson(Json{{"outerRingWedge", Json{{"index", outer}}},
                                      {"innerRingWedge", Json{{"index", inner}}},
                                      {"rewards", rewards},
                                      {"resultType", jackpot ? "JACKPOT" : "REGULAR"}});
  });

  // A golden spin pays once per confirmed purchase of its page: a paid transaction not yet
  // used turns its wedges golden. Asked again once every purchase is used (a purchase delivered
  // again before the store was told), it answers the wheel as it stands.
  router.Add("POST", kBonusWheelRoot + "purchaseLastSpunWheel", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const std::int64_t pageType = services.Rule.Get("bonus_wheel").value("goldenPageTypeId", 600);
    Database::Transaction transaction(services.Db);
    const std::int64_t id = LastSpun(services, session.UserId);
    if (id < 0) throw ApiError(404, 404, "No wheel was spun");
    Wheel wheel = Load(services, session.UserId, id);
    const auto unused = services.Db.Query(
        "SELECT ticket, sku_amounts FROM transactions WHERE user_id = ? AND page_type_id = ?"
        " AND status = 'OK' AND NOT EXISTS (SELECT 1 FROM wheel_purchases"
        " WHERE wheel_purchases.ticket = transactions.ticket)"
        " ORDER BY ticket LIMIT 1",
        {session.UserId, pageType});
    if (unused.empty()) {
      const bool paidBefore =
          !services.Db.Query("SELECT 1 FROM wheel_purchases WHERE user_id = ?", {session.UserId})
               .empty();
      if (!paidBefore) throw ApiError(403, 403, "No golden spin was paid for");
      return Details(services, wheel);
    }
    // The number of wedges is what was paid for, whatever the body says.
    int amount = 0;
    const Json skus = ParseJsonOrDiscarded(AsText(unused.front()[1]));
    if (skus.is_object()) {
      for (const auto& [sku, data] : skus.items()) {
        if (data.is_object()) amount = std::max(amount, data.value("goldenWedgeAmount", 0));
      }
    }
    // Split between the rings, the outer ring taking the odd one.
    AddGolden(wheel.OuterGolden, (amount + 1) / 2);
    AddGolden(wheel.InnerGolden, amount / 2);
    wheel.Spins += 1;
    wheel.SuperPending = true;
    Store(services, session.UserId, wheel);
    services.Db.Run("INSERT INTO wheel_purchases VALUES (?, ?)",
                    {AsInt(unused.front()[0]), session.UserId});
    transaction.Commit();
    return Details(services, wheel);
  });

  // The progress kept on a device before the wheels were the server's: its collected boxes are
  // spun wheels, and the boxes up to the last unlocked one that are not are waiting for a spin.
  router.Add("PUT", kBonusWheelRoot + "migrate", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const Json body = request.JsonBody();
    if (!body.is_object()) throw ApiError(400, 400, "The body is not an object");
    const std::int64_t maxId = services.Rule.Get("bonus_wheel").value("maxWheelId", 999);
    const Json spunIds = body.value("spunWheelIds", Json::array());
    if (!spunIds.is_array() || spunIds.size() > limits::kWheelIdsPerMigration) {
      throw ApiError(400, 400,
                     "spunWheelIds must be a list of at most " +
                         std::to_string(limits::kWheelIdsPerMigration) + " ids");
    }
    // Each wheel once, however often the list names it: the work is bounded by the map's boxes.
    std::set<std::int64_t> spun;
    for (const Json& text : spunIds) {
      if (!text.is_string()) continue;
      try {
        spun.insert(WheelIdOf(services, text.get<std::string>()));
      } catch (const ApiError&) {
      }
    }
    Database::Transaction transaction(services.Db);
    for (const std::int64_t id : spun) {
      Wheel wheel = Load(services, session.UserId, id);
      if (!wheel.Spun) {
        wheel.Spun = true;
        wheel.Spins = 0;
        Store(services, session.UserId, wheel);
      }
    }
    std::int64_t last = -1;
    const Json lastText = body.value("lastUnlockedWheelId", Json(""));
    if (lastText.is_string()) {
      try {
        last = std::min(maxId, ParseInt(lastText.get<std::string>(), "lastUnlockedWheelId"));
      } catch (const ApiError&) {
      }
    }
    for (std::int64_t id = 0; id <= last; ++id) Load(services, session.UserId, id);
    transaction.Commit();
    return ApiResponse::FromJson(Statuses(services, session.UserId));
  });
}

}  // namespace backend
