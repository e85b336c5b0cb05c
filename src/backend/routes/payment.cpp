// Payment pages, transactions and the store's purchase proofs.
#include <openssl/evp.h>

#include <cstdlib>

#include "backend/local_backend.h"
#include "backend/services.h"

namespace backend {
namespace {

std::string ReceiptPublicKey(const Json& paymentRules) {
  const char* key = std::getenv(kStorePublicKeyVariable);
  return key && *key ? std::string(key) : paymentRules.value("receiptPublicKey", std::string());
}

const std::string kPages = "/payment-page-service/public/page";
const std::string kTransactions = "/transaction-service/public/transaction";
const std::string kGoogleUpdate = "/android-api/transaction/update";
/// The page type of personal offers.
constexpr std::int64_t kPersonalOffersPageType = 24;

const Json* FindPage(const Json& rules, const std::string& key, std::int64_t value) {
  for (const Json& page : Items(rules, "pages")) {
    if (key == "pageAttributeId") {
      for (const Json& attribute : Items(page, "pageAttributeIds")) {
        if (attribute == value) return &page;
      }
    } else if (page.value(key, -1) == value) {
      return &page;
    }
  }
  return nullptr;
}

const Json* FindOption(const Json& rules, std::int64_t pageAttributeId, const Json** pageOut) {
  for (const Json& page : Items(rules, "pages")) {
    for (const Json& option : Items(page, "options")) {
      if (option.value("pageAttributeId", -1) == pageAttributeId) {
        if (pageOut) *pageOut = &page;
        return &option;
      }
    }
  }
  return nullptr;
}

Json PageBody(const Json& page) {
  if (page.value("broken", false)) throw ApiError(400, 400, "The page is misconfigured");
  Json body = page;
  body.erase("pageAttributeIds");
  body.erase("broken");
  return body;
}

Json StatusBody(Database& db, std::int64_t ticket, std::int64_t userId) {
  const auto rows = db.Query(
      "SELECT status, page_attribute_id, source_type, page_id, option_id, page_type_id, cost,"
      " sku_amounts FROM transactions WHERE ticket = ? AND user_id = ?",
      {ticket, userId});
  if (rows.empty()) {
    return Json{{"resultCode", 1}, {"result", {{"status", "TRANSACTION_NOT_FOUND"}}}};
  }
  const Database::Row& row = rows.front();
  Json bundles = Json::object();
  const Json amounts = ParseJsonOrDiscarded(AsText(row[7]));
  if (amounts.is_object()) {
    for (const auto& [sku, kept] : amounts.items()) {
      // The bundle's SKU data as the page gave it (older rows kept only the amount).
      const Json data = kept.is_object() ? kept : Json{{"amount", kept}};
      const Json quantity = data.value("amount", Json(0));
      bundles[sku] = Json{{"quantity", quantity},
                          {"paymentMultiplier", 1},
                          {"saleDiscount", 0},
                          {"quantityWithoutDiscount", quantity},
                          {"rewarded", AsText(row[0]) == "OK"},
                          {"additionalData", data},
                          {"rewardResult", nullptr}};
    }
  }
  return Json{{"resultCode", 0},
              {"result",
               {{"status", AsText(row[0])},
                {"transactionInfo",
                 {{"transactionTicket", ticket},
                  {"transactionDetails",
                   {{"transactionSourceTypeId", AsInt(row[2])},
                    {"paymentPageId", AsInt(row[3])},
                    {"paymentOptionId", AsInt(row[4])},
                    {"paymentPageTypeId", AsInt(row[5])},
                    {"paymentPageAttributeId", AsInt(row[1])},
                    {"userId", userId},
                    {"cost", std::get<double>(row[6])},
                    {"srPoints", 0},
                    {"totalRewards", 0},
                    {"offer", false},
                    {"bundleDetails", bundles}}}}}}}};
}

/// The bytes of a base64 text of exactly `size` bytes; none for anything else.
std::optional<std::vector<unsigned char>> FromBase64(const std::string& text, std::size_t size) {
  if (text.empty() || text.size() % 4 != 0 || text.size() > 4 * ((size + 2) / 3)) {
    return std::nullopt;
  }
  std::vector<unsigned char> bytes(3 * (text.size() / 4));
  const int decoded =
      EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  if (decoded < 0) return std::nullopt;
  std::size_t length = static_cast<std::size_t>(decoded);
  for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) --length;
  if (length != size) return std::nullopt;
  bytes.resize(length);
  return bytes;
}

/// Whether `signature` (base64) is the store's Ed25519 signature of `data`.
bool IsStoreSignature(const std::string& publicKey, const std::string& data,
                      const std::string& signature) {
  constexpr std::size_t kKeySize = 32;
  constexpr std::size_t kSignatureSize = 64;
  const auto key = FromBase64(publicKey, kKeySize);
  const auto bytes = FromBase64(signature, kSignatureSize);
  if (!key || !bytes) return false;
  EVP_PKEY* pkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key->data(), key->size());
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  const bool valid =
      pkey && context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, pkey) == 1 &&
      EVP_DigestVerify(context, bytes->data(), bytes->size(),
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
  EVP_MD_CTX_free(context);
  EVP_PKEY_free(pkey);
  return valid;
}

Json StatusOnly(const char* status) {
  return Json{{"resultCode", 1}, {"result", {{"status", status}}}};
}

}  // namespace

const Json* FindPaymentOption(const Rules& rules, std::int64_t pageAttributeId) {
  return FindOption(rules.Get("payments"), pageAttributeId, nullptr);
}

std::int64_t ParseSourceType(const std::string& text) {
  const std::int64_t type = ParseInt(text, "transactionSourceTypeId");
  if (type < 0 || type > kMaxTransactionSourceType) {
    throw ApiError(
        400, 400,
        "transactionSourceTypeId must be from 0 to " + std::to_string(kMaxTransactionSourceType));
  }
  return type;
}

std::int64_t CreatePaymentTransaction(Services& services, std::int64_t userId,
                                      std::int64_t pageAttributeId, std::int64_t sourceType) {
  const Json* page = nullptr;
  const Json* option = FindOption(services.Rule.Get("payments"), pageAttributeId, &page);
  if (!option) throw ApiError(400, 400, "Unknown page attribute");
  Json amounts = Json::object();
  for (const Json& bundle : option->value("bundle", Json::array())) {
    const Json data = bundle.value("skuData", Json::object());
    amounts[std::to_string(bundle.value("skuId", 0))] = data.is_object() ? data : Json::object();
  }
  services.Db.Run(
      "INSERT INTO transactions (user_id, page_attribute_id, source_type, page_id, option_id,"
      " page_type_id, cost, product, sku_amounts, status, created_at)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'PENDING', ?)",
      {userId, pageAttributeId, sourceType, page->value("pageId", 0), option->value("optionId", 0),
       page->value("pageTypeId", 0), option->value("cost", 0.0),
       option->value("mobileProductName", ""), amounts.dump(), services.Time.NowSeconds()});
  const std::int64_t ticket = services.Db.LastInsertId();
  // A client may create transactions it never pays for; the latest unpaid are kept (a purchase is
  // finished or dropped within minutes), and every paid one, which a receipt granted.
  services.Db.Run(
      "DELETE FROM transactions WHERE user_id = ? AND status <> 'OK' AND ticket < (SELECT ticket"
      " FROM transactions WHERE user_id = ? AND status <> 'OK' ORDER BY ticket DESC LIMIT 1"
      " OFFSET ?)",
      {userId, userId, limits::kUnpaidTransactionsPerUser - 1});
  return ticket;
}

void AddPaymentRoutes(Router& router, Services& services) {
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS transactions (ticket INTEGER PRIMARY KEY AUTOINCREMENT,"
      " user_id INTEGER NOT NULL, page_attribute_id INTEGER NOT NULL, source_type INTEGER,"
      " page_id INTEGER, option_id INTEGER, page_type_id INTEGER, cost REAL, product TEXT,"
      " sku_amounts TEXT, status TEXT NOT NULL, created_at INTEGER);"
      "CREATE TABLE IF NOT EXISTS receipts (digest TEXT PRIMARY KEY, ticket INTEGER NOT NULL);"
      "CREATE INDEX IF NOT EXISTS transactions_of_user ON transactions (user_id, status);");

  router.Add("GET", kPages, [&services](ApiRequest& request) {
    services.Auth.Require(request);
    const Json& rules = services.Rule.Get("payments");
    for (const char* key : {"pageId", "pageAttributeId", "pageTypeId"}) {
      if (const std::string* value = request.QueryValue(key)) {
        const Json* page = FindPage(rules, key, ParseInt(*value, key));
        if (!page) throw ApiError(404, 404, "No such page");
        return ApiResponse::FromJson(PageBody(*page));
      }
    }
    // Several ids: the first page that exists.
    for (const std::string& id : request.QueryValues("pageIds")) {
      if (const Json* page = FindPage(rules, "pageId", ParseInt(id, "pageIds"))) {
        return ApiResponse::FromJson(PageBody(*page));
      }
    }
    throw ApiError(404, 404, "No such page");
  });

  router.Add("POST", kTransactions + "/create", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const auto form = request.Form();
    const std::int64_t attribute = RequireIntArgument(form, "pageAttributeId");
    const auto source = form.find("transactionSourceTypeId");
    const std::int64_t sourceType = source == form.end() ? 0 : ParseSourceType(source->second);
    // A personal offer sells only while it is the player's: bought or run out, it is gone.
    const Json* page = nullptr;
    if (FindOption(services.Rule.Get("payments"), attribute, &page) &&
        page->value("pageTypeId", 0) == kPersonalOffersPageType &&
        !IsOfferOnSale(services, session.UserId, page->value("pageId", 0))) {
      return ApiResponse::FromJson(StatusOnly("TRANSACTION_REJECTED"));
    }
    const std::int64_t ticket =
        CreatePaymentTransaction(services, session.UserId, attribute, sourceType);
    return ApiResponse::FromJson(
        Json{{"resultCode", 0}, {"result", {{"status", "OK"}, {"transactionTicket", ticket}}}});
  });

  router.Add("GET", kTransactions + "/{ticket}/status", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    return ApiResponse::FromJson(
        StatusBody(services.Db, ParseInt(request.Params["ticket"], "ticket"), session.UserId));
  });

  router.Add("POST", kTransactions + "/status/cancel", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const std::int64_t ticket = RequireIntArgument(request.Form(), "transactionTicket");
    services.Db.Run(
        "UPDATE transactions SET status = 'FORCE_CLOSE' WHERE ticket = ? AND user_id = ?"
        " AND status = 'PENDING'",
        {ticket, session.UserId});
    return ApiResponse::Empty(200);
  });

  router.Add("POST", kGoogleUpdate, [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const auto form = request.Form();
    const auto signedData = form.find("signedData");
    const auto signature = form.find("signature");
    if (signedData == form.end() || signature == form.end()) {
      return ApiResponse::FromJson(
          Json{{"resultCode", 1}, {"result", {{"status", "INVALID_REQUEST"}}}});
    }
    const Json& rules = services.Rule.Get("payments");
    if (!IsStoreSignature(ReceiptPublicKey(rules), signedData->second, signature->second)) {
      return ApiResponse::FromJson(StatusOnly("RECEIPT_VALIDATION_FAILED"));
    }
    const Json data = ParseJsonOrDiscarded(signedData->second);
    const std::string product = data.is_object() && data.value("productId", Json()).is_string()
                                    ? data["productId"].get<std::string>()
                                    : "";
    if (product.empty()) return ApiResponse::FromJson(StatusOnly("INVALID_REQUEST"));
    const std::string receipt = Digest(signedData->second);
    Database::Transaction transaction(services.Db);
    // A receipt grants once, however often the update is sent (a lost answer is sent again).
    const auto granted =
        services.Db.Query("SELECT ticket FROM receipts WHERE digest = ?", {receipt});
    if (!granted.empty()) {
      Json body = StatusBody(services.Db, AsInt(granted.front()[0]), session.UserId);
      body["result"]["status"] = "ALREADY_PROVIDED";
      return ApiResponse::FromJson(body);
    }
    std::int64_t ticket = 0;
    const auto ticketArgument = form.find("transactionTicket");
    if (ticketArgument != form.end()) {
      ticket = ParseInt(ticketArgument->second, "transactionTicket");
      // The proof must be of the product that the transaction sells, to the same player.
      const auto rows =
          services.Db.Query("SELECT product FROM transactions WHERE ticket = ? AND user_id = ?",
                            {ticket, session.UserId});
      if (rows.empty()) return ApiResponse::FromJson(StatusOnly("TRANSACTION_NOT_FOUND"));
      if (AsText(rows.front()[0]) != product) {
        return ApiResponse::FromJson(StatusOnly("INVALID_REQUEST"));
      }
    } else {
      // A recovery: the purchase outlived the game's knowledge of its transaction. The player's
      // latest open transaction of that product is the one the purchase was made for; without
      // one, the first option that sells the product.
      const auto open = services.Db.Query(
          "SELECT ticket FROM transactions WHERE user_id = ? AND product = ? AND status = 'PENDING'"
          " ORDER BY ticket DESC LIMIT 1",
          {session.UserId, product});
      if (!open.empty()) {
        ticket = AsInt(open.front()[0]);
      } else {
        for (const Json& page : Items(rules, "pages")) {
          for (const Json& option : Items(page, "options")) {
            if (ticket == 0 && option.value("mobileProductName", "") == product) {
              ticket = CreatePaymentTransaction(services, session.UserId,
                                                option.value("pageAttributeId", 0),
                                                page.value("pageTypeId", 0));
            }
          }
        }
      }
      if (ticket == 0) return ApiResponse::FromJson(StatusOnly("INVALID_REQUEST"));
    }
    if (services.Db.Run("UPDATE transactions SET status = 'OK' WHERE ticket = ? AND user_id = ?"
                        " AND status = 'PENDING'",
                        {ticket, session.UserId}) == 0) {
      return ApiResponse::FromJson(StatusBody(services.Db, ticket, session.UserId));
    }
    services.Db.Run("INSERT INTO receipts (digest, ticket) VALUES (?, ?)", {receipt, ticket});
    const auto bought = services.Db.Query(
        "SELECT page_attribute_id, page_id, page_type_id FROM transactions WHERE ticket = ?",
        {ticket});
    if (const Json* option =
            bought.empty() ? nullptr : FindPaymentOption(services.Rule, AsInt(bought.front()[0]))) {
      CreditServerGoods(services, session.UserId, option->value("bundle", Json::array()));
    }
    if (!bought.empty() && AsInt(bought.front()[2]) == kPersonalOffersPageType) {
      CloseBoughtOffers(services, session.UserId, AsInt(bought.front()[1]));
    }
    transaction.Commit();
    return ApiResponse::FromJson(StatusBody(services.Db, ticket, session.UserId));
  });
}

}  // namespace backend
