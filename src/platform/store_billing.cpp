/*
 * Plays the part of a phone's store: it sells products from a configured catalogue, signs receipts
 * with Ed25519 and keeps each paid purchase until the app confirms it. InitiatePurchase opens a
 * purchase, Answer settles it, and a paid one is written to the pending file before a scheduler
 * step hands it to the listener. A purchase leaves the file when ProcessPurchase returns Complete
 * or ConfirmPendingPurchase is called; until then it is offered again after a restart.
 * ReceiptValidator takes apart the same nested receipt that MakeReceipt builds, so the two must
 * change together.
 */
#include "platform/store_billing.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include <fmt/format.h>
#include <openssl/evp.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/json.h"
#include "engine/json_parse.h"
#include "engine/scheduler.h"

namespace platform::billing {
namespace {

using Json = nlohmann::ordered_json;

// Ed25519 fixes both sizes: raw keys of 32 bytes and signatures of 64.
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kSignatureSize = 64;
constexpr const char* kStoreName = "GooglePlay";

// Both pointers are borrowed. The surface is shared by all stores, and the current store is the
// one constructed last.
IStoreDialogSurface* g_surface = nullptr;
DesktopStore* g_current = nullptr;

std::string Base64(const unsigned char* bytes, std::size_t size) {
  // Each started group of 3 bytes takes 4 characters: 64 bytes give 4 * 22 = 88. EVP_EncodeBlock
  // also writes a closing zero, which falls on the string's own terminator.
  std::string text(4 * ((size + 2) / 3), '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(size));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

/// The bytes of a base64 text; none when it is not base64 of exactly `size` bytes.
std::optional<std::vector<unsigned char>> FromBase64(const std::string& text, std::size_t size) {
  // Rejects text of the wrong length before decoding. For a 32-byte key the limit is 4 * 11 = 44
  // characters; these decode to 33 bytes, and taking off one "=" leaves the 32 expected.
  if (text.empty() || text.size() % 4 != 0 || text.size() > 4 * ((size + 2) / 3)) {
    return std::nullopt;
  }
  std::vector<unsigned char> bytes(3 * (text.size() / 4));
  const int decoded =
      EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  if (decoded < 0) return std::nullopt;
  std::size_t length = static_cast<std::size_t>(decoded);
  // EVP_DecodeBlock counts the padding as zero bytes.
  for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) --length;
  if (length != size) return std::nullopt;
  bytes.resize(length);
  return bytes;
}

// With these deleters the OpenSSL objects are freed on each way out, including the throws in
// SignReceiptData.
struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using ContextPtr = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

// Returns text, not a number, so leading zeros stay and the length is always `count`. The
// generator is seeded once and then shared by later calls.
std::string RandomDigits(std::size_t count) {
  static std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<int> digit(0, 9);
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + digit(generator));
  return text;
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

const char* NameOf(PurchaseFailureReason reason) {
  // There is no default case, so compilers can warn when a new reason is not handled. The return
  // after the switch covers values outside the enumeration.
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending:
      return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable:
      return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid:
      return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled:
      return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined:
      return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction:
      return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown:
      return "Unknown";
  }
  return "Unknown";
}

const char* NameOf(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable:
      return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown:
      return "AppNotKnown";
  }
  return "PurchasingUnavailable";
}

// The local backend's rules hold the same public key.
const char* const StoreKeys::kDefaultPublicKey = "ihd5Wym0QDoxiLi/ytvJhrjNVQHgofoWMJDefE4i6z0=";
const char* const StoreKeys::kDefaultPrivateKey = "H2DEc9TFvoyXiK3hSN30Ed3ZOXzKX2L9LNQC/fNH1DR=";

namespace {
// An empty variable counts as unset, so it cannot replace the default with an empty key.
std::string SettingOr(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? std::string(value) : std::string(fallback);
}
}  // namespace

std::string StoreKeys::PublicKey() { return SettingOr(kStorePublicKeyVariable, kDefaultPublicKey); }
std::string StoreKeys::PrivateKey() {
  return SettingOr(kStorePrivateKeyVariable, kDefaultPrivateKey);
}

// Throws std::invalid_argument for a key that is not 32 bytes of base64, and std::runtime_error
// when OpenSSL fails. A purchase therefore never gets an empty signature.
std::string SignReceiptData(const std::string& privateKey, const std::string& data) {
  const auto seed = FromBase64(privateKey, kKeySize);
  if (!seed) throw std::invalid_argument("The store's private key is not a base64 Ed25519 key");
  KeyPtr key{EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed->data(), seed->size())};
  ContextPtr context{EVP_MD_CTX_new()};
  unsigned char signature[kSignatureSize];
  // Goes in as the room in the buffer and comes back as the size of the signature.
  std::size_t length = sizeof signature;
  // The digest argument stays null because Ed25519 does its own hashing; OpenSSL accepts it only
  // in the one-call form, with the whole message at once.
  if (!key || !context ||
      EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(context.get(), signature, &length,
                     reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1) {
    throw std::runtime_error("The store could not sign a purchase");
  }
  return Base64(signature, length);
}

bool VerifyReceiptData(const std::string& publicKey, const std::string& data,
                       const std::string& signature) {
  const auto raw = FromBase64(publicKey, kKeySize);
  const auto bytes = FromBase64(signature, kSignatureSize);
  // A malformed key or signature is reported like a wrong one, with false and no exception.
  if (!raw || !bytes) return false;
  KeyPtr key{EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw->data(), raw->size())};
  ContextPtr context{EVP_MD_CTX_new()};
  return key && context &&
         EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
         EVP_DigestVerify(context.get(), bytes->data(), bytes->size(),
                          reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

// --- the receipt check ------------------------------------------------------------------------

ReceiptValidator::ReceiptValidator(std::string publicKey, std::string packageName)
    : _publicKey(std::move(publicKey)), _packageName(std::move(packageName)) {}

// Opens the receipt in layers: the outer object holds "Payload" as text, which parses to an object
// holding "json" as text and its signature. Each failure throws ReceiptValidationError, so a
// returned list always has exactly one entry.
std::vector<ReceiptEntry> ReceiptValidator::Validate(const std::string& receipt) const {
  // The parser resolves the escapes of each text once; nothing is unescaped by hand.
  const Json outer = engine::json::TryParse(receipt).value_or(Json());
  if (!outer.is_object() || !outer.contains("Payload") || !outer["Payload"].is_string()) {
    throw ReceiptValidationError("The receipt has no payload");
  }
  const Json payload = engine::json::TryParse(outer["Payload"].get<std::string>()).value_or(Json());
  if (!payload.is_object() || !payload.contains("json") || !payload["json"].is_string() ||
      !payload.contains("signature") || !payload["signature"].is_string()) {
    throw ReceiptValidationError("The receipt's payload is not the store's");
  }
  ReceiptEntry entry;
  // Kept as the exact text that was signed. Parsing it and writing it out again could change
  // spacing or order, and the signature would no longer match.
  entry.SignedData = payload["json"].get<std::string>();
  entry.Signature = payload["signature"].get<std::string>();
  // Checked before the purchase data is parsed, so product, order and date are only taken from
  // text that the store's key signed.
  if (!VerifyReceiptData(_publicKey, entry.SignedData, entry.Signature)) {
    throw ReceiptValidationError("The receipt's signature is not the store's");
  }
  const Json data = engine::json::TryParse(entry.SignedData).value_or(Json());
  if (!data.is_object()) throw ReceiptValidationError("The signed purchase data is unreadable");
  try {
    // value() gives the default for an absent field but throws for one of the wrong type, which
    // the catch below turns into a validation error.
    if (data.value("packageName", "") != _packageName) {
      throw ReceiptValidationError("The receipt belongs to another app");
    }
    entry.ProductId = data.value("productId", "");
    entry.TransactionId = data.value("orderId", "");
    entry.PurchaseDateMs = data.value("purchaseTime", std::int64_t{0});
    entry.PurchaseState = data.value("purchaseState", 0);
  } catch (const nlohmann::json::exception&) {
    throw ReceiptValidationError("The signed purchase data is unreadable");
  }
  if (entry.ProductId.empty()) throw ReceiptValidationError("The receipt names no product");
  return {entry};
}

// --- the desktop store ------------------------------------------------------------------------

DesktopStore::DesktopStore(Settings settings) : _settings(std::move(settings)) {
  // Only loads the purchases. They wait for Initialize, since there is no listener yet.
  LoadPending();
  g_current = this;
}

DesktopStore::~DesktopStore() {
  *_alive = false;
  // A newer store may have become current already, and destroying this one must not unset it.
  if (g_current == this) g_current = nullptr;
}

DesktopStore* DesktopStore::Current() { return g_current; }

void DesktopStore::SetDialogSurface(IStoreDialogSurface* surface) { g_surface = surface; }

void DesktopStore::ReleaseDialogSurface(IStoreDialogSurface* surface) {
  if (g_surface == surface) g_surface = nullptr;
}

// The posted step holds its own share of the `_alive` flag, so it can tell that the store is gone
// before it touches `this`. Without a scheduler the action is dropped, not run at once.
void DesktopStore::Later(std::function<void()> action) {
  engine::Scheduler* scheduler = engine::Scheduler::CurrentOrNull();
  if (!scheduler) return;
  scheduler->Post([alive = _alive, action = std::move(action)] {
    if (*alive) action();
  });
}

// The listener is kept by address, so it must call RemoveListener before it is destroyed. Its
// answer comes in a later step, which checks that a listener is still set.
void DesktopStore::Initialize(IStoreListener& listener, std::set<std::string> productIds) {
  _listener = &listener;
  Later([this, productIds = std::move(productIds)] {
    if (!_listener) return;
    AddProducts(productIds);
    // One purchasable product is enough to succeed. Ids missing from the catalogue stay in the
    // list as unavailable.
    const bool any = std::any_of(_products.begin(), _products.end(), [](const Product& product) {
      return product.AvailableToPurchase;
    });
    if (!any) {
      _listener->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
      return;
    }
    // The listener hears that the store is ready before any purchase left from an earlier run is
    // scheduled for it.
    _listener->OnInitialized(*this, *this);
    DeliverPending();
  });
}

// An open purchase is dropped without an answer: no failure is reported, and nothing has been paid
// or saved at this point.
void DesktopStore::RemoveListener(IStoreListener& listener) {
  if (_listener == &listener) _listener = nullptr;
  if (_openPurchase) {
    _openPurchase.reset();
    if (g_surface) g_surface->Dismiss();
  }
}

Product DesktopStore::Describe(const std::string& productId) const {
  Product product;
  product.Id = productId;
  product.StoreSpecificId = productId;
  // The loop does not stop at a match, so when the catalogue repeats an id the last entry wins. A
  // price of 4.99 in EUR is shown as "4.99 EUR".
  for (const CatalogueEntry& entry : _settings.Catalogue) {
    if (entry.Id != productId) continue;
    product.AvailableToPurchase = true;
    product.Metadata.LocalizedPrice = entry.Price;
    product.Metadata.IsoCurrencyCode = entry.Currency;
    product.Metadata.LocalizedTitle = entry.Title;
    product.Metadata.LocalizedPriceString = fmt::format("{} {}", entry.Price, entry.Currency);
  }
  return product;
}

void DesktopStore::AddProducts(const std::set<std::string>& productIds) {
  for (const std::string& id : productIds) {
    // Known ids are skipped, which avoids duplicates and keeps the receipt that a delivery may
    // have stored on the listed product.
    if (WithId(id)) continue;
    Product product = Describe(id);
    if (!product.AvailableToPurchase) {
      spdlog::warn("The desktop store has no product \"{}\" in its catalogue", id);
    }
    _products.push_back(std::move(product));
  }
}

// Returns a copy, so changing it does not change the store's list.
std::optional<Product> DesktopStore::WithId(const std::string& productId) const {
  for (const Product& product : _products) {
    if (product.Id == productId) return product;
  }
  return std::nullopt;
}

void DesktopStore::FetchAdditionalProducts(
    std::set<std::string> productIds, std::function<void()> onSuccess,
    std::function<void(InitializationFailureReason)> onFailure) {
  Later([this, productIds = std::move(productIds), onSuccess = std::move(onSuccess),
         onFailure = std::move(onFailure)] {
    // Only an empty set fails. Ids that the catalogue lacks still lead to onSuccess, so the caller
    // has to check whether each product is available.
    if (productIds.empty()) {
      if (onFailure) onFailure(InitializationFailureReason::NoProductsAvailable);
      return;
    }
    AddProducts(productIds);
    if (onSuccess) onSuccess();
  });
}

// Either opens the purchase and shows the dialog, or refuses and reports that in a later step.
// Availability is checked first, so an unavailable product is refused as such even if an
// unconfirmed purchase of it exists.
void DesktopStore::InitiatePurchase(const std::string& productId) {
  const std::optional<Product> product = WithId(productId);
  std::optional<PurchaseFailureReason> refusal;
  if (!product || !product->AvailableToPurchase) {
    refusal = PurchaseFailureReason::ProductUnavailable;
  } else if (_openPurchase ||
             std::any_of(_pending.begin(), _pending.end(), [&](const PendingPurchase& pending) {
               return pending.ProductId == productId;
             })) {
    // One purchase at a time; and like a phone's store, a consumable cannot be bought again
    // before it was confirmed.
    refusal = PurchaseFailureReason::ExistingPurchasePending;
  }
  if (refusal) {
    // An id the store does not know still gets a bare product, so the listener can tell which
    // request failed.
    Product failed = product.value_or(Product{.Id = productId, .StoreSpecificId = productId});
    Later([this, failed, reason = *refusal] {
      if (_listener) _listener->OnPurchaseFailed(failed, reason);
    });
    // Like a phone's store, the refusal hands an unconfirmed purchase of the product back to the
    // app, after it: what the player paid for is confirmed in this run (its first confirmation
    // may have met a server that could not answer), not only at the next start.
    if (*refusal == PurchaseFailureReason::ExistingPurchasePending) DeliverAgain(productId);
    return;
  }
  // Set before the surface is called, so that an answer from inside PresentPurchase finds the
  // purchase open.
  _openPurchase = productId;
  if (g_surface) g_surface->PresentPurchase(*product);
}

std::optional<Product> DesktopStore::OpenPurchase() const {
  if (!_openPurchase) return std::nullopt;
  return WithId(*_openPurchase);
}

void DesktopStore::Answer(bool pay) {
  if (!_openPurchase) return;
  // Copied out because the reset on the next line destroys the stored id. Clearing it before
  // Dismiss also makes a repeated answer do nothing.
  const std::string productId = *_openPurchase;
  _openPurchase.reset();
  if (g_surface) g_surface->Dismiss();
  // The lookup cannot come back empty: InitiatePurchase opens only listed products, and products
  // are added to the list but not removed from it.
  Product product = *WithId(productId);
  if (!pay) {
    Later([this, product] {
      if (_listener) _listener->OnPurchaseFailed(product, PurchaseFailureReason::UserCancelled);
    });
    return;
  }
  PendingPurchase purchase;
  purchase.ProductId = productId;
  // Also fills in purchase.TransactionId, through the second argument. The id must be set before
  // the purchase is saved and scheduled, since both rely on it.
  purchase.Receipt = MakeReceipt(productId, purchase.TransactionId);
  // Marks the delivery as scheduled already, so that a DeliverPending running before it does not
  // schedule a second one.
  purchase.Delivering = true;
  // On disk before anyone hears of it: a purchase paid for outlives a crash.
  _pending.push_back(purchase);
  SavePending();
  DeliverLater(purchase.TransactionId);
}

std::string DesktopStore::MakeReceipt(const std::string& productId,
                                      std::string& transactionId) const {
  // Four groups of digits, in the form "GPA.1234-5678-9012-34567".
  transactionId = fmt::format("GPA.{}-{}-{}-{}", RandomDigits(4), RandomDigits(4), RandomDigits(4),
                              RandomDigits(5));
  const Json data = {{"orderId", transactionId}, {"packageName", kPackageName},
                     {"productId", productId},   {"purchaseTime", NowMs()},
                     {"purchaseState", 0},       {"purchaseToken", RandomDigits(24)}};
  // Signed as text and stored as text. Nesting it as an object would lose the exact characters
  // that the signature covers.
  const std::string signedData = data.dump();
  const Json payload = {{"json", signedData},
                        {"signature", SignReceiptData(_settings.PrivateKey, signedData)}};
  const Json receipt = {
      {"Store", kStoreName}, {"TransactionID", transactionId}, {"Payload", payload.dump()}};
  return receipt.dump();
}

void DesktopStore::Deliver(PendingPurchase& purchase) {
  // Without a listener the purchase stays in the list and the file, and nothing is lost.
  if (!_listener) return;
  // A purchase is delivered whether or not the app still registers its product: an offer that
  // was bought is no longer announced, and what the player paid for must still reach the app.
  Product product = WithId(purchase.ProductId).value_or(Describe(purchase.ProductId));
  product.HasReceipt = true;
  product.Receipt = purchase.Receipt;
  product.TransactionId = purchase.TransactionId;
  // The listed product gets the receipt too, so a later WithId returns it.
  for (Product& known : _products) {
    if (known.Id == product.Id) known = product;
  }
  // Copied because `purchase` refers to an element of `_pending`, and a confirmation inside the
  // call below would leave that reference dangling.
  const std::string transactionId = purchase.TransactionId;
  // The listener may confirm (and so erase) the purchase from inside the call.
  const PurchaseProcessingResult result = _listener->ProcessPurchase(PurchaseEvent{product});
  // Any other result leaves the purchase pending until ConfirmPendingPurchase. If it was confirmed
  // inside the call, nothing is left to erase here and the file is simply written again.
  if (result == PurchaseProcessingResult::Complete) {
    std::erase_if(_pending, [&](const PendingPurchase& pending) {
      return pending.TransactionId == transactionId;
    });
    SavePending();
  }
}

// Carries the id, not a reference, because `_pending` can grow or shrink before the step runs.
void DesktopStore::DeliverLater(std::string transactionId) {
  // Confirmed meanwhile, it is no longer there to deliver.
  Later([this, transactionId = std::move(transactionId)] {
    for (PendingPurchase& pending : _pending) {
      if (pending.TransactionId == transactionId) {
        Deliver(pending);
        // Leaves the loop at once, since Deliver may have erased elements and made the iterators
        // invalid.
        return;
      }
    }
  });
}

void DesktopStore::DeliverPending() {
  for (PendingPurchase& pending : _pending) {
    // Purchases loaded from the file start with the flag off. Once it is set, another Initialize
    // does not schedule them again.
    if (pending.Delivering) continue;
    pending.Delivering = true;
    DeliverLater(pending.TransactionId);
  }
}

// Ignores the Delivering flag on purpose of a repeat, so the listener can receive the same
// transaction more than once and must recognise it by its id. If an earlier delivery completes it
// first, the later step finds nothing.
void DesktopStore::DeliverAgain(const std::string& productId) {
  for (PendingPurchase& pending : _pending) {
    if (pending.ProductId != productId) continue;
    pending.Delivering = true;
    DeliverLater(pending.TransactionId);
  }
}

// Matches by transaction, not by product, so one confirmation settles one purchase. A product
// without a transaction id matches nothing, and a repeated confirmation does not touch the file.
void DesktopStore::ConfirmPendingPurchase(const Product& product) {
  const std::size_t removed = std::erase_if(_pending, [&](const PendingPurchase& pending) {
    return pending.TransactionId == product.TransactionId && !product.TransactionId.empty();
  });
  if (removed) SavePending();
}

// Always returns false and never calls the callback, so a caller must not wait for it.
bool DesktopStore::RestoreTransactions(std::function<void(bool)>) { return false; }

void DesktopStore::LoadPending() {
  const std::filesystem::path& path = _settings.PendingFile;
  // Without a path the pending purchases live in memory only; SavePending makes the same check.
  if (path.empty()) return;
  // Read through the kept copy, which stands in for a damaged file.
  std::optional<std::string> text;
  try {
    text = engine::files::Read(path);
  } catch (const engine::files::FileError& error) {
    spdlog::error("The desktop store's pending purchases cannot be read: {}", error.what());
    // The store starts with no pending purchases and does not move the file aside here, unlike for
    // content that was read but makes no sense.
    return;
  }
  if (!text) return;
  const Json json = engine::json::TryParse(*text).value_or(Json());
  bool readable = json.is_array();
  if (readable) {
    for (const Json& entry : json) {
      // An absent field yields null, which is no string, so this one test covers both missing
      // fields and wrong types.
      if (!entry.is_object() || !entry.value("productId", Json()).is_string() ||
          !entry.value("transactionId", Json()).is_string() ||
          !entry.value("receipt", Json()).is_string()) {
        readable = false;
        break;
      }
      _pending.push_back({entry["productId"].get<std::string>(),
                          entry["transactionId"].get<std::string>(),
                          entry["receipt"].get<std::string>(), false});
    }
  }
  if (!readable) {
    // All or nothing: one bad entry also discards the good ones read before it, and the whole file
    // is set aside with them.
    _pending.clear();
    spdlog::error("The desktop store's pending purchases are unreadable; kept aside as {}",
                  engine::files::SetAside(path).filename().string());
  }
}

// Rewrites the complete list each time, so the file becomes an empty array once all is confirmed.
// The Delivering flag is left out because it only describes the current run.
void DesktopStore::SavePending() const {
  if (_settings.PendingFile.empty()) return;
  Json json = Json::array();
  for (const PendingPurchase& pending : _pending) {
    json.push_back({{"productId", pending.ProductId},
                    {"transactionId", pending.TransactionId},
                    {"receipt", pending.Receipt}});
  }
  std::filesystem::create_directories(_settings.PendingFile.parent_path());
  engine::files::WriteAtomically(_settings.PendingFile, json.dump());
}

}  // namespace platform::billing
