// Personal offers: triggers create them for a while, then rest; an offer is bought once.
#include "backend/services.h"

namespace backend {
namespace {

// Creates limited-time offers from the "offers" rules and stores them per player. Pulling a
// trigger inserts its offers as active and starts the trigger's rest. An offer ends by being
// bought or cancelled, which changes its state, or by passing ends_at, which listing, purchase and
// IsOfferOnSale compare with the clock. The purchase route opens a payment transaction and leaves
// the state alone; CloseBoughtOffers sets it, finding offers by payment page and not by offer id.
const std::string kOffersRoot = "/OffersService/public/v3/";

// Reads the row by position, in the order of kOffersColumns. The caller passes `now` so that all
// offers of one answer are measured from the same second: an end at 1600 seen at 1000 gives 600,
// and a passed end gives 0.
Json OfferBody(const Database::Row& row, std::int64_t now) {
  return Json{{"activeOptionId", IsNull(row[6]) ? Json(nullptr) : Json(AsInt(row[6]))},
              {"assetId", AsText(row[5])},
              {"offerId", AsText(row[0])},
              {"offerTypeId", AsInt(row[1])},
              {"paymentPageId", AsInt(row[4])},
              {"takeOrLeave", AsInt(row[8]) != 0},
              {"templateId", AsInt(row[2])},
              {"timeToFinishInSec", std::max<std::int64_t>(0, AsInt(row[7]) - now)},
              {"triggerId", AsInt(row[3])}};
}

// OfferBody depends on this order; a new column belongs at the end, or its indexes must change
// too.
const std::string kOffersColumns =
    "offer_id, offer_type_id, template_id, trigger_id, payment_page_id, asset_id,"
    " active_option_id, ends_at, take_or_leave";

// An empty list means the client did not ask for certain types, so every type matches.
bool TypeWanted(const std::vector<std::string>& types, std::int64_t type) {
  if (types.empty()) return true;
  for (const std::string& wanted : types) {
    if (ParseInt(wanted, "offerTypes") == type) return true;
  }
  return false;
}

// No row means the trigger was not pulled yet. The rest is over in the second it names, so a
// cooldown of 0, stored as the current second, does not rest at all.
bool OnCooldown(Services& services, std::int64_t userId, std::int64_t triggerId) {
  const auto rows = services.Db.Query(
      "SELECT rests_until FROM offer_triggers WHERE user_id = ? AND trigger_id = ?",
      {userId, triggerId});
  return !rows.empty() && AsInt(rows.front()[0]) > services.Time.NowSeconds();
}

}  // namespace

// The end time is not tested, so an offer whose time ran out while the payment was under way is
// still marked as bought. All active offers of the player with this payment page close together.
void CloseBoughtOffers(Services& services, std::int64_t userId, std::int64_t paymentPageId) {
  services.Db.Run(
      "UPDATE offers SET state = 'bought' WHERE user_id = ? AND payment_page_id = ? AND state = "
      "'active'",
      {userId, paymentPageId});
}

// Here, unlike in CloseBoughtOffers, an offer past its end no longer counts, even though its state
// still says active.
bool IsOfferOnSale(Services& services, std::int64_t userId, std::int64_t paymentPageId) {
  return !services.Db
              .Query(
                  "SELECT 1 FROM offers WHERE user_id = ? AND payment_page_id = ? AND state = "
                  "'active' AND ends_at > ?",
                  {userId, paymentPageId, services.Time.NowSeconds()})
              .empty();
}

void AddOfferRoutes(Router& router, Services& services) {
  // The state's default lets the trigger route insert offers without naming it. The index serves
  // the lookups by player, as the primary key covers the offer id alone.
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS offers (offer_id TEXT PRIMARY KEY, user_id INTEGER NOT NULL,"
      " offer_type_id INTEGER, template_id INTEGER, trigger_id INTEGER, payment_page_id INTEGER,"
      " asset_id TEXT, active_option_id INTEGER, ends_at INTEGER, take_or_leave INTEGER,"
      " state TEXT NOT NULL DEFAULT 'active');"
      "CREATE TABLE IF NOT EXISTS offer_triggers (user_id INTEGER, trigger_id INTEGER,"
      " rests_until INTEGER, PRIMARY KEY (user_id, trigger_id));"
      "CREATE INDEX IF NOT EXISTS offers_of_user ON offers (user_id);");

  router.Add("GET", kOffersRoot + "activeOffers", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const std::int64_t now = services.Time.NowSeconds();
    const auto types = request.QueryValues("offerTypes");
    Json offers = Json::array();
    for (const auto& row : services.Db.Query("SELECT " + kOffersColumns +
                                                 " FROM offers WHERE user_id = ? AND state = "
                                                 "'active' AND ends_at > ? ORDER BY rowid",
                                             {session.UserId, now})) {
      if (TypeWanted(types, AsInt(row[1]))) offers.push_back(OfferBody(row, now));
    }
    return offers.empty() ? ApiResponse::Empty(204) : ApiResponse::FromJson(offers);
  });

  router.Add("POST", kOffersRoot + "trigger/{triggerId}", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const std::int64_t triggerId = ParseInt(request.Params["triggerId"], "triggerId");
    const Json& triggers = Items(services.Rule.Get("offers"), "triggers");
    const auto trigger = triggers.find(std::to_string(triggerId));
    // An unknown trigger and a resting one get the same answer: 204, no offers.
    if (trigger == triggers.end() || OnCooldown(services, session.UserId, triggerId)) {
      return ApiResponse::Empty(204);
    }
    const std::int64_t now = services.Time.NowSeconds();
    const auto types = request.QueryValues("offerTypes");
    // The trigger's rest and the offers that came with it are committed together.
    Database::Transaction transaction(services.Db);
    // REPLACE keeps one row per player and trigger. The rest begins before the type filter is
    // applied, so a pull whose offers are all filtered out still uses up the trigger.
    services.Db.Run("INSERT OR REPLACE INTO offer_triggers VALUES (?, ?, ?)",
                    {session.UserId, triggerId, now + trigger->value("cooldownSeconds", 0)});
    Json created = Json::array();
    for (const Json& offer : Items(*trigger, "offers")) {
      if (!TypeWanted(types, offer.value("offerTypeId", 0))) continue;
      // The id is the table's primary key, and this plain INSERT would fail on a repeated one.
      const std::string id = "offer-" + RandomToken().substr(0, 16);
      // A missing option and an explicit null both end as NULL in the table and null in the
      // answer.
      const Json option = offer.value("activeOptionId", Json(nullptr));
      services.Db.Run(
          "INSERT INTO offers (offer_id, user_id, offer_type_id, template_id,"
          " trigger_id, payment_page_id, asset_id, active_option_id, ends_at,"
          " take_or_leave) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {id, session.UserId, offer.value("offerTypeId", 0), offer.value("templateId", 0),
           triggerId, offer.value("paymentPageId", 0), offer.value("assetId", ""),
           option.is_number() ? Database::Value(option.get<std::int64_t>())
                              : Database::Value(nullptr),
           now + offer.value("durationSeconds", 0),
           static_cast<std::int64_t>(offer.value("takeOrLeave", false))});
      // Read back from the table, so a new offer looks just as activeOffers will show it. The row
      // was inserted right above, which makes front() valid.
      created.push_back(OfferBody(
          services.Db.Query("SELECT " + kOffersColumns + " FROM offers WHERE offer_id = ?", {id})
              .front(),
          now));
    }
    // A trigger without a cooldown may be pulled again and again: the latest offers are kept.
    KeepLatestRows(services.Db, "offers", "user_id", session.UserId, limits::kOffersPerUser);
    transaction.Commit();
    return created.empty() ? ApiResponse::Empty(204) : ApiResponse::FromJson(created);
  });

  router.Add("GET", kOffersRoot + "isTriggerOnCooldown", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const std::int64_t triggerId = RequireIntArgument(request.Query, "triggerId");
    // A trigger the rules do not know has no row and answers "false".
    return ApiResponse::Text(OnCooldown(services, session.UserId, triggerId) ? "true" : "false");
  });

  router.Add("POST", kOffersRoot + "purchase", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const std::int64_t attribute = RequireIntArgument(request.Query, "attributeId");
    const std::string* offerId = request.QueryValue("offerId");
    if (!offerId) throw ApiError(400, 400, "offerId is missing");
    // An offer of another player, one already closed and one past its end all lead to the same
    // 404.
    const auto rows = services.Db.Query(
        "SELECT 1 FROM offers WHERE offer_id = ? AND user_id = ? AND state = 'active' AND ends_at "
        "> ?",
        {*offerId, session.UserId, services.Time.NowSeconds()});
    if (rows.empty()) return ApiResponse::Text("No such offer", 404);
    const std::string* source = request.QueryValue("transactionSourceTypeId");
    // The offer is still active after this, so it stays listed until it is closed or runs out. A
    // request without a source type passes 0.
    const std::int64_t ticket = CreatePaymentTransaction(services, session.UserId, attribute,
                                                         source ? ParseSourceType(*source) : 0);
    return ApiResponse::Text(std::to_string(ticket));
  });

  router.Add(
      "POST", kOffersRoot + "cancelTakeOrLeaveOffer/{offerId}", [&services](ApiRequest& request) {
        const Session session = services.Auth.Require(request);
        const std::string& offerId = request.Params["offerId"];
        // The end time is not part of this test: an offer that ran out but is still marked active
        // can be cancelled.
        const auto rows = services.Db.Query(
            "SELECT take_or_leave FROM offers WHERE offer_id = ? AND user_id = ? AND state = "
            "'active'",
            {offerId, session.UserId});
        if (rows.empty()) return ApiResponse::Text("No such offer", 404);
        if (AsInt(rows.front()[0]) == 0) return ApiResponse::Text("Not a take-or-leave offer", 400);
        // The offer id alone is enough here, since the query above has already tied it to this
        // player.
        services.Db.Run("UPDATE offers SET state = 'cancelled' WHERE offer_id = ?", {offerId});
        return ApiResponse::Empty(200);
      });
}

}  // namespace backend
