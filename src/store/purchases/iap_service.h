#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/container.h"
#include "engine/dates.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "level/economy/economy_reward_array.h"
#include "level/economy/sku_data.h"
#include "platform/store_billing.h"
#include "store/purchases/payment_pages.h"
#include "store/purchases/payments.h"
#include "telemetry/analytics/meta_analytics.h"

namespace core {
class EventAggregator;
class PopupManager;
}  // namespace core

namespace net {
class IConnectionValidator;
}

namespace store {

namespace billing = platform::billing;
using PurchaseData = telemetry::StoreAnalyticsData::PurchaseData;

/// What the purchase service writes into the player's record.
class IPurchaseUserModel {
 public:
  virtual ~IPurchaseUserModel() = default;
  virtual void SetLastTimePurchase(engine::DateTime time) = 0;
  virtual void AddPurchaseToTotalSpend(double usdValue) = 0;
  /// Whether the store transaction was granted into the player's save in an earlier run; its
  /// spend was counted then.
  virtual bool IsPurchaseGranted(const std::string& transactionId) const = 0;
  /// Holds the record's saves while the returned object lives: what is changed meanwhile reaches
  /// the save in one write when the last hold ends. None when the record has no such hold.
  virtual std::shared_ptr<void> HoldSaves() = 0;
};

/// A purchase that the server confirmed. The selling feature that recognises it (by product id
/// and page type) grants `RewardArray` and then calls `SuccessCallback`, which completes the
/// purchase with the store; until then the store keeps it and delivers it again at the next start.
struct ProductPurchaseResult {
  billing::Product ProductPurchased;
  std::int64_t PageTypeId = 0;
  double UsdPrice = 0;
  /// The store delivered it again: it was bought in an earlier run, or outside this buy flow.
  bool IsRecovery = false;
  level::EconomyRewardArray RewardArray;
  std::vector<level::SkuData> Skus;
  std::function<void()> SuccessCallback;
};

/// The game's one gateway to the app store: registers the products that payment pages announce,
/// runs the buy flow (server transaction first, then the store), confirms what the store delivers
/// with the server, and reports the outcome through its events. Nothing is granted here.
class IAPService : public engine::Owner,
                   public billing::IStoreListener,
                   public engine::IInitializable,
                   public engine::IDisposable {
 public:
  static constexpr int UpdateTransaction_TryCount = 3;
  static constexpr int UpdateTransaction_DelayBetweenRetries = 1500;  // ms
  static constexpr int GetTransaction_TryCount = 3;
  static constexpr int GetTransaction_DelayBetweenRetries = 1500;  // ms
  static constexpr int ProductRegistrationDelay = 100;             // ms
  /// How long a failure report waits for a confirmation of the same product to be answered.
  static constexpr int FailureReportDelay = 10000;  // ms
  static constexpr const char* ErrorTelemetryName = "Payments error";
  static constexpr const char* FeatureName = "IAPService";

  /// What the service takes from outside the store folder.
  struct Dependencies {
    billing::IStoreBilling* Store = nullptr;
    /// The store's public key (a setting) and the app's id.
    std::string ReceiptPublicKey = billing::StoreKeys::PublicKey();
    std::string PackageName = billing::kPackageName;
    net::IConnectionValidator* Connection = nullptr;
    /// The server-synchronised time; the device's UTC time when unset.
    std::function<engine::DateTime()> Clock;
    /// Opens the customer-support page.
    std::function<void()> OpenCustomerSupport;
  };

  IAPService(IPurchaseUserModel& userModel, core::EventAggregator& eventAggregator,
             core::PopupManager& popupManager, PaymentsController& paymentsController,
             Dependencies dependencies);
  ~IAPService() override;

  /// Raised when the store has taken new products.
  engine::Signal<> OnNewProductsRegistered;
  /// Raised when the server confirmed a purchase; listeners run at once, in order.
  engine::Signal<const ProductPurchaseResult&> ProductPurchaseSucceed;
  /// Raised when a purchase of the buy flow failed: product, reason, page type id.
  engine::Signal<const billing::Product&, billing::PurchaseFailureReason, std::int64_t>
      ProductPurchaseFailed;

  /// Starts a purchase of `productKey` (the store product id) for the option that `purchaseData`
  /// names by `PageTypeId`. True means only that the store purchase started: the outcome comes
  /// through the events. Fails with a transport failure of the connection check or the creation.
  engine::Task<bool> BuyConsumable(std::string productKey, PurchaseData purchaseData);
  /// The store's product, or none (logged when the store is not up).
  std::optional<billing::Product> GetProductByType(const std::string& type) const;
  bool IsInitialized() const;
  PurchaseData GetCurrentPurchaseData() const { return _currentPurchaseData; }
  /// Nothing to do but be made with the container, so that no announced product goes unheard.
  void Initialize() override {}
  void Dispose() override;
  /// For Apple platforms only; logs that this one has none.
  void RestoreIosPurchases();

  // The store's listener.
  void OnInitializeFailed(billing::InitializationFailureReason reason) override;
  billing::PurchaseProcessingResult ProcessPurchase(
      const billing::PurchaseEvent& purchase) override;
  void OnPurchaseFailed(const billing::Product& product,
                        billing::PurchaseFailureReason reason) override;
  void OnInitialized(billing::IStoreController& controller,
                     billing::IStoreExtensions& extensions) override;

 private:
  void RegisterProducts(RegisterProductsEvent& event);
  void InitializePurchasing(const std::vector<ProductModel>& products);
  void FillPageAttributeIdMapping(const std::vector<ProductModel>& products);
  void FetchAdditionalProducts(const std::vector<std::string>& productIds);
  void OnProductFetchingSuccess();
  void OnProductFetchingFailed(billing::InitializationFailureReason reason);
  engine::Task<> RegisterPendingProducts();

  engine::Task<bool> BuyProductId(std::string productKey);

  engine::Task<> HandlePostPaymentFlowAsync(std::string receipt, billing::Product purchasedProduct,
                                            std::optional<std::int64_t> buyingTransaction,
                                            std::string signature, std::string payload);
  engine::Task<std::optional<UpdateTransactionResult>> UpdateTransaction(
      std::optional<std::int64_t> buyingTransaction, std::string signature, std::string payload);
  engine::Task<std::optional<GetTransactionResult>> GetTransactionStatus(
      std::optional<std::int64_t> buyingTransaction);
  static bool IsUpdateTransactionStatusOk(TransactionStatusModel status);
  static bool IsGetTransactionStatusOk(TransactionStatusModel status);
  void HandleTransactionSuccess(const std::string& receipt, const billing::Product& product,
                                bool isRecovery, const std::string& signature,
                                const GetTransactionResult& transaction);
  void HandleInvalidTransactionStatus(bool isRecovery, std::optional<TransactionStatusModel> status,
                                      const billing::Product& purchasedProduct);
  engine::Task<> ReportPurchaseFailure(billing::Product product,
                                       billing::PurchaseFailureReason reason,
                                       std::optional<std::int64_t> ticketWhenRaised);
  void RemoveReceipt(const std::string& receipt);
  void ConfirmWithStore(const billing::Product& product);

  void SendAnalytics(const billing::Product* product, const std::string& token,
                     telemetry::StoreAnalyticsData::ActionType action,
                     std::optional<std::int64_t> ticket, const level::EconomyRewardArray* rewards);
  void SendErrorAnalytics(const std::string& message);
  void ShowWaitPopup();
  void HideWaitPopup();
  void ShowSomethingWrong();

  // Shared by every instance: the store hands them over once it has started.
  static billing::IStoreController* s_storeController;
  static billing::IStoreExtensions* s_extensionProvider;

  std::optional<std::int64_t> _buyingTransactionTicket;
  PurchaseData _currentPurchaseData;
  bool _isInitializing = false;
  bool _isFetchingProduct = false;
  std::vector<std::string> _currentReceiptsBeingValidated;
  std::string _SCASafetyTimeoutProductID;
  std::vector<std::string> _pendingProductIds;
  IPurchaseUserModel& _userModel;
  core::PopupManager& _popupManager;
  core::EventAggregator& _eventAggregator;
  PaymentsController& _paymentsController;
  std::map<std::pair<std::string, std::int64_t>, std::int64_t> _productKeyToPageAttributeIdMapping;
  Dependencies _dependencies;
  billing::ReceiptValidator _validator;
  /// Read by the success callbacks, which may outlive the service.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace store
