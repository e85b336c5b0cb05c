#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::billing {

// The phone's app store as the game's purchase service sees it: a catalogue of consumable
// products, purchases answered later through a listener, receipts signed by the store and checked
// on the device before anything is granted. The desktop has no store: `DesktopStore` stands in
// with a pay-or-cancel dialog that says plainly that no money moves.

/// Why a purchase failed, by the store's numbering.
enum class PurchaseFailureReason : std::int32_t {
  PurchasingUnavailable = 0,
  ExistingPurchasePending = 1,
  ProductUnavailable = 2,
  SignatureInvalid = 3,
  UserCancelled = 4,
  PaymentDeclined = 5,
  DuplicateTransaction = 6,
  Unknown = 7,
};
const char* NameOf(PurchaseFailureReason reason);

/// Why the store could not start.
enum class InitializationFailureReason : std::int32_t {
  PurchasingUnavailable = 0,
  NoProductsAvailable = 1,
  AppNotKnown = 2,
};
const char* NameOf(InitializationFailureReason reason);

/// The listener's answer to a delivered purchase: forget it, or keep it unfinished (and deliver
/// it again at the next start) until it is confirmed.
enum class PurchaseProcessingResult { Complete, Pending };

/// What the store says of a product in the player's own currency.
struct ProductMetadata {
  /// The price in the local currency, as its decimal text ("4.99").
  std::string LocalizedPrice = "0";
  /// The price as the store prints it ("4,99 €").
  std::string LocalizedPriceString;
  std::string LocalizedTitle;
  /// ISO 4217 ("EUR").
  std::string IsoCurrencyCode;
};

/// One store product. The receipt and transaction id are those of its last delivered purchase.
struct Product {
  /// The game's product id ("tarnwick.coins.small").
  std::string Id;
  /// The store's own id of the product.
  std::string StoreSpecificId;
  bool AvailableToPurchase = false;
  ProductMetadata Metadata;
  bool HasReceipt = false;
  std::string Receipt;
  std::string TransactionId;
};

/// A delivered purchase.
struct PurchaseEvent {
  Product PurchasedProduct;
};

/// The store after it started; lives as long as the store.
class IStoreController {
 public:
  virtual ~IStoreController() = default;
  /// Every product the store knows, in registration order.
  virtual const std::vector<Product>& AllProducts() const = 0;
  /// The product with that id, or none.
  virtual std::optional<Product> WithId(const std::string& productId) const = 0;
  /// Adds consumable products. Exactly one callback runs, on a later step of the main loop.
  virtual void FetchAdditionalProducts(
      std::set<std::string> productIds, std::function<void()> onSuccess,
      std::function<void(InitializationFailureReason)> onFailure) = 0;
  /// Starts a purchase; the answer reaches the listener's ProcessPurchase or OnPurchaseFailed.
  virtual void InitiatePurchase(const std::string& productId) = 0;
  /// Finishes a purchase that the listener left pending.
  virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

/// The store's platform-specific parts. On this platform there is no Apple store.
class IStoreExtensions {
 public:
  virtual ~IStoreExtensions() = default;
  /// Asks the Apple store to deliver again what the player bought; false off Apple platforms.
  virtual bool RestoreTransactions(std::function<void(bool)> onDone) = 0;
};

/// Receives the store's answers, always on a later step of the main loop.
class IStoreListener {
 public:
  virtual ~IStoreListener() = default;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& purchase) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
  virtual void OnInitialized(IStoreController& controller, IStoreExtensions& extensions) = 0;
};

/// The store's entry point.
class IStoreBilling {
 public:
  virtual ~IStoreBilling() = default;
  /// Starts the store with a catalogue of consumable product ids. The listener must outlive the
  /// store, or be withdrawn with `RemoveListener`.
  virtual void Initialize(IStoreListener& listener, std::set<std::string> productIds) = 0;
  virtual void RemoveListener(IStoreListener& listener) = 0;
};

/// One entry of a checked receipt.
struct ReceiptEntry {
  std::string ProductId;
  std::string TransactionId;
  std::int64_t PurchaseDateMs = 0;
  /// 0 bought, 1 cancelled, 2 pending.
  int PurchaseState = 0;
  /// The store's signed purchase data, as the store wrote it.
  std::string SignedData;
  std::string Signature;
};

/// The receipt is not the store's: its signature does not match, it is unreadable, or it names
/// another app.
class ReceiptValidationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Checks a receipt on the device against the store's public key (a setting). A receipt is a JSON
/// object {"Store", "TransactionID", "Payload"}; its "Payload" text is a JSON object holding the
/// signed purchase data ("json") and the signature ("signature", Ed25519, base64).
class ReceiptValidator {
 public:
  /// `publicKey` is the store's Ed25519 public key, base64; `packageName` the app's id.
  ReceiptValidator(std::string publicKey, std::string packageName);
  /// The receipt's entries; throws ReceiptValidationError.
  std::vector<ReceiptEntry> Validate(const std::string& receipt) const;

 private:
  std::string _publicKey;
  std::string _packageName;
};

/// The settings of the environment that give the desktop store's key pair (base64 Ed25519). The
/// local backend checks receipts with the same public-key setting.
inline constexpr const char* kStorePublicKeyVariable = "TARNWICK_STORE_PUBLIC_KEY";
inline constexpr const char* kStorePrivateKeyVariable = "TARNWICK_STORE_PRIVATE_KEY";

/// The keys of the desktop store: the settings above, or, unset or empty, the defaults, which are
/// the local backend's pair; a real store keeps its private key to itself.
struct StoreKeys {
  static const char* const kDefaultPublicKey;
  static const char* const kDefaultPrivateKey;
  static std::string PublicKey();
  static std::string PrivateKey();
};

/// The app's id on the store.
inline constexpr const char* kPackageName = "com.tarnwick.game";

/// Signs `data` with an Ed25519 private key given as base64; answers the signature, base64.
std::string SignReceiptData(const std::string& privateKey, const std::string& data);
/// Whether `signature` (base64) is the Ed25519 signature of `data` by `publicKey` (base64).
bool VerifyReceiptData(const std::string& publicKey, const std::string& data,
                       const std::string& signature);

/// A product of the desktop store's catalogue, priced in the player's local currency.
struct CatalogueEntry {
  std::string Id;
  std::string Title;
  std::string Price;  ///< decimal text
  std::string Currency;
};

/// What draws the desktop store's pay-or-cancel dialog; set by the app. The dialog answers once,
/// through DesktopStore::Answer.
class IStoreDialogSurface {
 public:
  virtual ~IStoreDialogSurface() = default;
  virtual void PresentPurchase(const Product& product) = 0;
  virtual void Dismiss() = 0;
};

/// The desktop's stand-in store. It knows the products of its catalogue (others are unavailable),
/// asks the player to pay or cancel in a dialog, signs each purchase with its private key, and
/// keeps every purchase that was not yet confirmed in a file, delivering it again once the store
/// has started at the next start, whether or not the app still registers its product. Every
/// answer comes on a later step of the main loop.
class DesktopStore : public IStoreBilling, public IStoreController, public IStoreExtensions {
 public:
  struct Settings {
    /// Where the unconfirmed purchases are kept.
    std::filesystem::path PendingFile;
    std::vector<CatalogueEntry> Catalogue;
    std::string PrivateKey = StoreKeys::PrivateKey();
  };
  explicit DesktopStore(Settings settings);
  ~DesktopStore() override;

  /// The catalogue that the app ships with.
  static std::vector<CatalogueEntry> DefaultCatalogue();

  void Initialize(IStoreListener& listener, std::set<std::string> productIds) override;
  void RemoveListener(IStoreListener& listener) override;

  const std::vector<Product>& AllProducts() const override { return _products; }
  std::optional<Product> WithId(const std::string& productId) const override;
  void FetchAdditionalProducts(std::set<std::string> productIds, std::function<void()> onSuccess,
                               std::function<void(InitializationFailureReason)> onFailure) override;
  void InitiatePurchase(const std::string& productId) override;
  void ConfirmPendingPurchase(const Product& product) override;

  bool RestoreTransactions(std::function<void(bool)> onDone) override;

  /// The player's answer in the dialog: pay, or cancel.
  void Answer(bool pay);
  /// The product whose dialog is open, or none.
  std::optional<Product> OpenPurchase() const;
  /// Purchases kept until confirmed.
  std::size_t PendingCount() const { return _pending.size(); }

  /// The surface of the dialog; none: the dialog waits for Answer.
  static void SetDialogSurface(IStoreDialogSurface* surface);
  static void ReleaseDialogSurface(IStoreDialogSurface* surface);
  /// The store that is running, or none.
  static DesktopStore* Current();

 private:
  struct PendingPurchase {
    std::string ProductId;
    std::string TransactionId;
    std::string Receipt;
    bool Delivering = false;
  };
  /// The product as the catalogue describes it, registered or not.
  Product Describe(const std::string& productId) const;
  void AddProducts(const std::set<std::string>& productIds);
  void Later(std::function<void()> action);
  void Deliver(PendingPurchase& purchase);
  /// Delivers the unconfirmed purchase of that transaction on a later step, if it is still there.
  void DeliverLater(std::string transactionId);
  /// Delivers every unconfirmed purchase not yet delivered in this run.
  void DeliverPending();
  /// Delivers every unconfirmed purchase of the product once more, on a later step.
  void DeliverAgain(const std::string& productId);
  void LoadPending();
  void SavePending() const;
  std::string MakeReceipt(const std::string& productId, std::string& transactionId) const;

  Settings _settings;
  IStoreListener* _listener = nullptr;
  std::vector<Product> _products;
  std::vector<PendingPurchase> _pending;
  std::optional<std::string> _openPurchase;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace platform::billing
