// The internal-currency payment service: buys a payment page option priced in a game currency.
#include "backend/services.h"

namespace backend {
namespace {

const std::string kPurchase = "/qel-internal-currency-payment-service/public/payment/purchase";
/// Options whose currency id is above this are priced in the game currency of that SKU id.
constexpr std::int64_t kSoftCurrencyFloor = 100000;
constexpr std::int64_t kSoftPaymentMedalSku = 4500009;
constexpr std::int64_t kSkuBase = 4500000;
/// How many of a player's latest purchase request ids are remembered, so that a resend is
/// charged once.
/// Boosters and the colour bomb: the inventory keeps their stock.
bool IsBoosterSku(std::int64_t sku) {
  return sku == kSkuBase + 6 || (sku > kSkuBase + 100 && sku < kSkuBase + 200);
}

/// An id of the body: a whole number, never negative. Read as a signed value, one sent past the
/// signed range would wrap to a negative.
std::int64_t RequireId(const Json& body, const char* key) {
  if (!body.is_object() || !body.contains(key) || !body[key].is_number_integer()) {
    throw ApiError(400, 400, std::string(key) + " is missing");
  }
  if (!IsIntegerIn(body[key], 0, std::numeric_limits<std::int64_t>::max())) {
    throw ApiError(400, 400, std::string(key) + " is out of range");
  }
  return body[key].get<std::int64_t>();
}

}  // namespace

void CreditServerGoods(Services& services, std::int64_t userId, const Json& bundles) {
  if (!bundles.is_array()) return;
  for (const Json& bundle : bundles) {
    if (!bundle.is_object()) continue;
    const std::int64_t sku = bundle.value("skuId", 0);
    const Json data = bundle.value("skuData", Json::object());
    const double amount = data.is_object() ? data.value("pvpAmount", 0.0) : 0.0;
    if (amount <= 0) continue;
    if (IsBoosterSku(sku)) {
      CreditInventoryItem(services, userId, std::to_string(sku), static_cast<std::int64_t>(amount));
    } else if (sku == kSoftPaymentMedalSku) {
      AddBalance(services, userId, sku, amount);
    }
  }
}

void AddSoftPaymentRoutes(Router& router, Services& services) {
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS soft_purchases (id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " user_id INTEGER NOT NULL, page_attribute_id INTEGER NOT NULL,"
      " transaction_id INTEGER NOT NULL, created_at INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS soft_purchase_requests (user_id INTEGER NOT NULL,"
      " request_id TEXT NOT NULL, PRIMARY KEY (user_id, request_id));"
      "CREATE INDEX IF NOT EXISTS soft_purchases_of_user ON soft_purchases (user_id);");

  router.Add("POST", kPurchase, [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const Json body = request.JsonBody();
    const std::int64_t pageAttributeId = RequireId(body, "pageAttributeId");
    const std::int64_t transactionId = RequireId(body, "transactionId");
    const Json* option = FindPaymentOption(services.Rule, pageAttributeId);
    if (!option) throw ApiError(404, 404, "Unknown page attribute");
    const std::int64_t currency = option->value("currencyId", 0);
    if (currency <= kSoftCurrencyFloor) throw ApiError(400, 400, "Not a soft-currency option");
    const double cost = option->value("cost", 0.0);

    Database::Transaction transaction(services.Db);
    // A resent request (its answer was lost on the way) is answered again and charged once.
    const std::string requestId =
        RequireAtMost(request.Header("request_id"), limits::kIdBytes, "request_id");
    if (!requestId.empty()) {
      if (services.Db.Run("INSERT OR IGNORE INTO soft_purchase_requests VALUES (?, ?)",
                          {session.UserId, requestId}) == 0) {
        transaction.Commit();
        return ApiResponse::FromJson(Json::object());
      }
      // A resend follows its lost answer at once: the latest ids are enough to charge each once,
      // and a client that makes up new ones must not grow the player's rows for good.
      KeepLatestRows(services.Db, "soft_purchase_requests", "user_id", session.UserId,
                     limits::kRememberedRequestsPerUser);
    }
    // Coins, energy and stars live in the game: only the server's own balances are charged.
    if (currency == kSoftPaymentMedalSku) {
      if (GetBalance(services, session.UserId, currency) < cost) {
        throw ApiError(400, 400, "Not enough medals");
      }
      AddBalance(services, session.UserId, currency, -cost);
    }
    CreditServerGoods(services, session.UserId, option->value("bundle", Json::array()));
    // Two purchases in one second share a transaction id: each is kept.
    services.Db.Run(
        "INSERT INTO soft_purchases (user_id, page_attribute_id, transaction_id, created_at)"
        " VALUES (?, ?, ?, ?)",
        {session.UserId, pageAttributeId, transactionId, services.Time.NowSeconds()});
    KeepLatestRows(services.Db, "soft_purchases", "user_id", session.UserId,
                   limits::kSoftPurchasesPerUser);
    transaction.Commit();
    return ApiResponse::FromJson(Json::object());
  });
}

}  // namespace backend
