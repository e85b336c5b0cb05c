// The progression-rewards (medal) track: the player's progression is the medal balance, and the
// most medals ever held unlock the nodes, so a node once reached stays claimable after a loss.
// A node is claimed once.
#include "backend/services.h"

namespace backend {
namespace {

const std::string kProgressionRoot = "/qel-progression-rewards-service/public/state";
constexpr std::int64_t kProgressionMedalSku = 4500009;

// Yields 0.0 for a player with no row yet. The REAL column makes SQLite hand back whole medal
// counts as floating point too, which std::get<double> depends on.
double Peak(Services& services, std::int64_t userId) {
  const auto rows = services.Db.Query("SELECT value FROM progression WHERE user_id = ?", {userId});
  return rows.empty() ? 0.0 : std::get<double>(rows.front()[0]);
}

/// The most medals the player has held, the current balance included.
double MaxProgression(Services& services, std::int64_t userId) {
  const double current = GetBalance(services, userId, kProgressionMedalSku);
  // Records the balance before the peak is read, so even the GET route writes to the database.
  // With 90 stored and a balance of 120 the row becomes 120, and a later balance of 80 still
  // yields 120.
  NoteProgressionPeak(services, userId, current);
  return std::max(current, Peak(services, userId));
}

// Copies just the two members the client gets; a reward lacking them is sent as skuId 0 with an
// empty object.
Json Rewards(const Json& node) {
  Json rewards = Json::array();
  for (const Json& reward : Items(node, "rewards")) {
    rewards.push_back(Json{{"skuId", reward.value("skuId", 0)},
                           {"skuData", reward.value("skuData", Json::object())}});
  }
  return rewards;
}

}  // namespace

void NoteProgressionPeak(Services& services, std::int64_t userId, double medals) {
  // The two-argument MAX keeps the larger value, so a lower balance never reduces the row: 300
  // stored and 250 passed in leaves 300.
  services.Db.Run(
      "INSERT INTO progression (user_id, value) VALUES (?, ?)"
      " ON CONFLICT (user_id) DO UPDATE SET value = MAX(value, excluded.value)",
      {userId, medals});
}

void AddProgressionRoutes(Router& router, Services& services) {
  // The composite key of progression_claims is what lets the claim route detect a second claim.
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS progression (user_id INTEGER PRIMARY KEY, value REAL);"
      "CREATE TABLE IF NOT EXISTS progression_claims (user_id INTEGER, node_id TEXT,"
      " claimed_at INTEGER, PRIMARY KEY (user_id, node_id));");

  router.Add("GET", kProgressionRoot, [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const Json& rules = services.Rule.Get("progression");
    Json nodes = Json::array();
    for (const Json& node : Items(rules, "nodes")) {
      // The row's presence decides "claimed"; "claimedTs" is 0 without one.
      const auto claim = services.Db.Query(
          "SELECT claimed_at FROM progression_claims WHERE user_id = ? AND node_id = ?",
          {session.UserId, node.value("nodeId", "")});
      nodes.push_back(Json{{"nodeId", node.value("nodeId", "")},
                           {"rewards", Rewards(node)},
                           {"type", node.value("type", "")},
                           {"threshold", node.value("threshold", 0.0)},
                           {"claimedTs", claim.empty() ? 0 : AsInt(claim.front()[0])},
                           {"claimed", !claim.empty()}});
    }
    return ApiResponse::FromJson(
        Json{{"rewardNodes", nodes},
             {"battlePassApplied", false},
             {"uiSettings", rules.value("uiSettings", Json::object())},
             {"maxProgression", MaxProgression(services, session.UserId)},
             {"currentProgression", GetBalance(services, session.UserId, kProgressionMedalSku)}});
  });

  router.Add("POST", kProgressionRoot + "/claim", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const std::string nodeId = request.JsonBody().value("nodeId", "");
    for (const Json& node : Items(services.Rule.Get("progression"), "nodes")) {
      if (node.value("nodeId", "") != nodeId) continue;
      // Compares the peak, not the balance, and reaching the threshold exactly is enough: at
      // threshold 100, a peak of 100 passes even if the balance is now 60.
      if (MaxProgression(services, session.UserId) < node.value("threshold", 0.0)) {
        throw ApiError(400, 400, "The node is locked");
      }
      // Commit comes last, so an exception while crediting the goods leaves this scope with the
      // claim uncommitted.
      Database::Transaction transaction(services.Db);
      // An existing (user, node) key makes the insert change 0 rows. Testing and claiming in one
      // statement leaves no gap between them for a repeated request.
      if (services.Db.Run("INSERT OR IGNORE INTO progression_claims VALUES (?, ?, ?)",
                          {session.UserId, nodeId, services.Time.NowMs()}) == 0) {
        throw ApiError(409, 409, "The node was claimed");
      }
      CreditServerGoods(services, session.UserId, node.value("rewards", Json::array()));
      transaction.Commit();
      return ApiResponse::FromJson(Json{{"rewards", Rewards(node)}});
    }
    // Reached only when no node matched, since a matching one returns or throws inside the loop.
    throw ApiError(404, 404, "No such node");
  });
}

}  // namespace backend
