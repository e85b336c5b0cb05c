// Coupons: redeemed once per player; refusals only as 400 or 500 with an error body.
#include "backend/services.h"

namespace backend {
namespace {
// Redeems a coupon token from the "coupons" rules and records it per player in coupon_collections.
// The request passes the session check, the token check, the search and the expiry check before
// the insert, and that insert itself decides whether the coupon was used before. The reward is
// only described in the answer, from the rule's fields with defaults for absent ones; nothing is
// credited here.
constexpr int kCouponNotFound = 1001;
constexpr int kCouponExpired = 1002;
constexpr int kCouponCollected = 1007;
constexpr int kSessionHeaderMissing = 1205;
constexpr int kSessionHeaderInvalid = 1206;
}  // namespace

void AddCouponRoutes(Router& router, Services& services) {
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS coupon_collections (user_id INTEGER, token TEXT,"
      " collected_at INTEGER, PRIMARY KEY (user_id, token));");

  router.Add("POST", "/CouponServer/coupons/collect", [&services](ApiRequest& request) {
    // This service answers a missing session with its own codes, as a 400.
    if (request.Header("sessionToken").empty()) {
      throw ApiError(400, kSessionHeaderMissing, "Session header missing");
    }
    // Declared outside the try because the user id is needed after it. The catch replaces whatever
    // ApiError the session check raised with this service's own code.
    Session session;
    try {
      session = services.Auth.Require(request);
    } catch (const ApiError&) {
      throw ApiError(400, kSessionHeaderInvalid, "Session header invalid");
    }
    const std::string* token = request.QueryValue("token");
    // An empty token must stop here: a rule without a token reads as "" below and would otherwise
    // match it.
    if (!token || token->empty()) throw ApiError(400, 400, "token is missing");
    for (const Json& coupon : Items(services.Rule.Get("coupons"), "coupons")) {
      if (coupon.value("token", "") != *token) continue;
      // A rule without expiresAt reads as 0 and so counts as expired. Checking this before the
      // insert keeps an expired coupon from being recorded as collected.
      if (coupon.value("expiresAt", std::int64_t{0}) <= services.Time.NowSeconds()) {
        throw ApiError(400, kCouponExpired, "The coupon has expired");
      }
      // The primary key on user and token makes a second insert change no row, and that zero is
      // the sign of a repeat. No separate lookup is needed, so two requests cannot both pass a
      // check before either one writes.
      if (services.Db.Run("INSERT OR IGNORE INTO coupon_collections VALUES (?, ?, ?)",
                          {session.UserId, *token, services.Time.NowSeconds()}) == 0) {
        throw ApiError(400, kCouponCollected, "The coupon was collected");
      }
      Json body = Json{{"senderSnId", coupon.value("senderSnId", "")},
                       {"senderId", coupon.value("senderId", 0)},
                       {"senderSnType", coupon.value("senderSnType", 0)},
                       {"senderFirstName", coupon.value("senderFirstName", "")},
                       {"senderLastName", coupon.value("senderLastName", "")},
                       {"token", *token},
                       {"typeId", coupon.value("typeId", 0)},
                       {"groupId", coupon.value("groupId", 0)},
                       {"giftRewardType", coupon.value("giftRewardType", 0)},
                       {"giftTypeId", coupon.value("giftTypeId", 0)},
                       {"quantity", coupon.value("quantity", Json(nullptr))},
                       {"multiplier", coupon.value("multiplier", 1.0)},
                       {"isGiftBackAllowed", coupon.value("isGiftBackAllowed", false)},
                       {"payload", coupon.value("payload", Json::object())}};
      return ApiResponse::FromJson(body);
    }
    throw ApiError(400, kCouponNotFound, "No such coupon");
  });
}

}  // namespace backend
