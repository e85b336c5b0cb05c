// The economy service: the balances the server keeps per player, above all medals.
#include "backend/services.h"

namespace backend {
namespace {

const std::string kRoot = "/qel-economy-service/public/balances";
// Changes to this SKU alone are also passed on to NoteProgressionPeak by AddBalance.
constexpr std::int64_t kMedalSku = 4500009;

/// Gives the player the rules' starting balances it does not hold yet.
void Seed(Services& services, std::int64_t userId) {
  // Held in a named variable because items() only refers to the object it walks, which has to
  // outlive the loop.
  const Json initial = services.Rule.Get("balances").value("initial", Json::object());
  for (const auto& [sku, amount] : initial.items()) {
    // A row already there is left alone, so a balance spent down to 0 is not refilled, while a SKU
    // added to the rules later still reaches existing players.
    services.Db.Run(
        "INSERT OR IGNORE INTO balances (user_id, sku_id, balance, last_updated)"
        " VALUES (?, ?, ?, ?)",
        {userId, ParseInt(sku, "balance SKU id"), amount.get<double>(), services.Time.NowMs()});
  }
}

}  // namespace

// Reading can write: missing starting balances are inserted first. A SKU with no row even then
// counts as 0.
double GetBalance(Services& services, std::int64_t userId, std::int64_t skuId) {
  Seed(services, userId);
  const auto rows = services.Db.Query(
      "SELECT balance FROM balances WHERE user_id = ? AND sku_id = ?", {userId, skuId});
  return rows.empty() ? 0.0 : std::get<double>(rows.front()[0]);
}

// The result never drops below zero: 10 held with a delta of -25 stores and returns 0, and the
// caller is not told of the shortfall.
double AddBalance(Services& services, std::int64_t userId, std::int64_t skuId, double delta) {
  const double balance = std::max(0.0, GetBalance(services, userId, skuId) + delta);
  // Writes the new total rather than the delta, creating the row for a SKU the rules do not seed.
  services.Db.Run(
      "INSERT INTO balances (user_id, sku_id, balance, last_updated) VALUES (?, ?, ?, ?)"
      " ON CONFLICT (user_id, sku_id) DO UPDATE SET balance = excluded.balance,"
      " last_updated = excluded.last_updated",
      {userId, skuId, balance, services.Time.NowMs()});
  if (skuId == kMedalSku) NoteProgressionPeak(services, userId, balance);
  return balance;
}

void AddBalanceRoutes(Router& router, Services& services) {
  // The primary key is what the OR IGNORE and ON CONFLICT clauses above rely on.
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS balances (user_id INTEGER NOT NULL, sku_id INTEGER NOT NULL,"
      " balance REAL NOT NULL, last_updated INTEGER NOT NULL, PRIMARY KEY (user_id, sku_id));");

  router.Add("GET", kRoot, [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    Seed(services, session.UserId);
    Json balances = Json::object();
    for (const auto& row :
         services.Db.Query("SELECT sku_id, balance, last_updated FROM balances WHERE user_id = ?"
                           " ORDER BY sku_id",
                           {session.UserId})) {
      // JSON keys are text, hence the conversion; the REAL column makes whole amounts come back as
      // doubles too.
      balances[std::to_string(AsInt(row[0]))] =
          Json{{"balance", std::get<double>(row[1])}, {"lastUpdated", AsInt(row[2])}};
    }
    return ApiResponse::FromJson(Json{{"balances", balances}});
  });
}

void AddWalletTestHookRoutes(Router& router, Services& services) {
  // Moves a balance of the session's player: ?skuId=4500009&delta=25.
  router.Add("POST", std::string(kTestHookPrefix) + "balance", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    // Going through AddBalance keeps the zero floor and the medal peak in step.
    const double balance =
        AddBalance(services, session.UserId, RequireIntArgument(request.Query, "skuId"),
                   static_cast<double>(RequireIntArgument(request.Query, "delta")));
    return ApiResponse::FromJson(Json{{"balance", balance}});
  });
}

}  // namespace backend
