// User bonuses: kept by the server until the game collects them; each grants once.
#include "backend/services.h"

namespace backend {
namespace {

// Stores bonuses in user_bonuses and moves each from granted to collected or deleted.
// GrantUserBonus writes the rows, and listing first runs GrantWelcome, so a player's welcome
// bonuses come into being on the first GET. Both collect routes go through Collect, which checks
// and marks one bonus and expects its caller to hold the transaction. Rows are flagged rather than
// removed, because the stored pair of user and idempotence id is what stops the same grant from
// being made again.
const std::string kBonusesRoot = "/bonus-frontend/v3/bonus";
constexpr int kAlreadyCollected = 17;
constexpr int kNoSuchBonus = 18;

// Reads by position, so the indexes must follow the order of kColumns. The two JSON columns are
// stored as text and parsed back here.
Json BonusBody(const Database::Row& row) {
  return Json{{"id", AsInt(row[0])},
              {"bonusTypeId", AsInt(row[1])},
              {"activeFromTs", AsInt(row[2])},
              {"activeToTs", AsInt(row[3])},
              {"createdTs", AsInt(row[4])},
              {"additionalData", ParseJsonOrDiscarded(AsText(row[5]))},
              {"skuUnits", ParseJsonOrDiscarded(AsText(row[6]))}};
}

// Shared by the queries that feed BonusBody. Collect appends its own column after these seven and
// reads it as row[7], so a column added here moves that index too.
const std::string kColumns =
    "id, bonus_type_id, active_from, active_to, created, additional_data, sku_units";

// Runs on each listing and relies on the idempotence id in the rules to leave existing rows alone.
// A welcome bonus already collected or deleted still has its row, so it does not come back.
void GrantWelcome(Services& services, std::int64_t userId) {
  for (const Json& bonus : Items(services.Rule.Get("bonuses"), "welcome")) {
    GrantUserBonus(services, userId, bonus.value("bonusTypeId", 0), bonus["skuUnits"],
                   bonus.value("additionalData", Json::object()), bonus.value("idempotenceId", ""),
                   bonus.value("activeSeconds", 0), bonus.value("activeFromSeconds", 0));
  }
}

// Both refusals are thrown before the UPDATE, so a refused bonus leaves nothing written. The batch
// route depends on this when it catches the error and carries on in the same transaction.
Json Collect(Services& services, std::int64_t userId, std::int64_t bonusId) {
  // The user id in the condition makes another player's bonus look the same as one that does not
  // exist.
  const auto rows = services.Db.Query("SELECT " + kColumns +
                                          ", collected FROM user_bonuses WHERE"
                                          " id = ? AND user_id = ? AND deleted = 0",
                                      {bonusId, userId});
  if (rows.empty()) throw ApiError(404, kNoSuchBonus, "No such bonus");
  if (AsInt(rows.front()[7]) != 0)
    throw ApiError(400, kAlreadyCollected, "The bonus was collected");
  services.Db.Run("UPDATE user_bonuses SET collected = 1 WHERE id = ?", {bonusId});
  Json body = BonusBody(rows.front());
  Json results = Json::array();
  // Each unit is copied into its result, with its skuData repeated as the reward, so the original
  // list can be erased from the body afterwards.
  for (const Json& unit : body["skuUnits"]) {
    results.push_back(
        Json{{"skuUnit", unit},
             {"rewardResult", {{"result", unit["skuData"]}, {"statusCode", 0}, {"status", "OK"}}}});
  }
  body.erase("skuUnits");
  body["status"] = "OK";
  body["skuUnitResults"] = results;
  return body;
}

}  // namespace

// Both offsets count from now, not from each other: with activeFromSeconds 3600 and activeSeconds
// 7200 the bonus opens after one hour and closes after two, so it is open for one hour.
Json GrantUserBonus(Services& services, std::int64_t userId, std::int64_t bonusTypeId,
                    const Json& skuUnits, const Json& additionalData,
                    const std::string& idempotenceId, std::int64_t activeSeconds,
                    std::int64_t activeFromSeconds) {
  const std::int64_t now = services.Time.NowMs();
  // The idempotence id makes a grant that is sent twice count once.
  services.Db.Run(
      "INSERT OR IGNORE INTO user_bonuses (user_id, idempotence_id, bonus_type_id, active_from,"
      " active_to, created, additional_data, sku_units) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      {userId, idempotenceId, bonusTypeId, now + activeFromSeconds * 1000,
       now + activeSeconds * 1000, now, additionalData.dump(), skuUnits.dump()});
  // Read back instead of built from the arguments: when the insert was ignored, the answer shows
  // the id, times and rewards of the earlier grant, not those passed now.
  const auto rows = services.Db.Query("SELECT " + kColumns +
                                          " FROM user_bonuses WHERE user_id = ?"
                                          " AND idempotence_id = ?",
                                      {userId, idempotenceId});
  Json body = BonusBody(rows.front());
  body["idempotenceId"] = idempotenceId;
  return body;
}

void AddBonusRoutes(Router& router, Services& services) {
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS user_bonuses (id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " user_id INTEGER NOT NULL, idempotence_id TEXT NOT NULL, bonus_type_id INTEGER,"
      " active_from INTEGER, active_to INTEGER, created INTEGER, additional_data TEXT,"
      " sku_units TEXT, collected INTEGER NOT NULL DEFAULT 0, deleted INTEGER NOT NULL DEFAULT 0,"
      " UNIQUE (user_id, idempotence_id));");

  router.Add("GET", kBonusesRoot, [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    GrantWelcome(services, session.UserId);
    Json bonuses = Json::array();
    // The window includes its start and excludes its end: a bonus whose active_to equals the
    // current millisecond is no longer listed.
    for (const auto& row :
         services.Db.Query("SELECT " + kColumns +
                               " FROM user_bonuses WHERE user_id = ? AND collected = 0 AND"
                               " deleted = 0 AND active_from <= ? AND active_to > ? ORDER BY id",
                           {session.UserId, services.Time.NowMs(), services.Time.NowMs()})) {
      bonuses.push_back(BonusBody(row));
    }
    return ApiResponse::FromJson(bonuses);
  });

  router.Add("POST", kBonusesRoot + "/collect", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    Database::Transaction transaction(services.Db);
    Json body = Collect(services, session.UserId, RequireIntArgument(request.Query, "bonusId"));
    transaction.Commit();
    return ApiResponse::FromJson(body);
  });

  router.Add("POST", kBonusesRoot + "/batch-collect", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    Database::Transaction transaction(services.Db);
    Json results = Json::array();
    for (const std::string& id : request.QueryValues("bonusId")) {
      // Parsed outside the try, so an id that ParseInt rejects with an exception ends the whole
      // request before Commit instead of being skipped. An id named twice is collected once, since
      // the second pass finds it marked.
      const std::int64_t bonusId = ParseInt(id, "bonusId");
      // Only what this request really collects comes back: the game takes every record as
      // collected, and one without details would fail the whole answer, losing the others.
      try {
        results.push_back(Json{{"status", "OK"},
                               {"id", bonusId},
                               {"collectDetails", Collect(services, session.UserId, bonusId)}});
      } catch (const ApiError&) {
        // Collected before (by an overlapping check), deleted, or not the player's.
      }
    }
    transaction.Commit();
    return ApiResponse::FromJson(Json{{"status", "OK"}, {"collectResults", results}});
  });

  router.Add("DELETE", kBonusesRoot, [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    // A count of zero changed rows means that the id is unknown or belongs to someone else. The
    // condition ignores the collected flag, so a collected bonus can be deleted as well.
    if (services.Db.Run("UPDATE user_bonuses SET deleted = 1 WHERE id = ? AND user_id = ?",
                        {RequireIntArgument(request.Query, "bonusId"), session.UserId}) == 0) {
      throw ApiError(404, kNoSuchBonus, "No such bonus");
    }
    return ApiResponse::Empty(204);
  });
}

}  // namespace backend
