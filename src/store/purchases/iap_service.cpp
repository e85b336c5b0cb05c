/*
 * Sells store products for real money and settles each payment between the platform store and the
 * game's server. Products are registered first, because a buy needs both the store's controller
 * and the page attribute ids collected at registration. BuyProductId opens a server transaction,
 * keeps its ticket and hands over to the store, which answers through ProcessPurchase or
 * OnPurchaseFailed. HandlePostPaymentFlowAsync then reports the payment to the server, polls for a
 * verdict and grants or rejects the purchase. The ticket tells a buy started here from a recovery:
 * a delivery that finds no ticket counts as recovered, and most popups are held back for it.
 */
#include "store/purchases/iap_service.h"

#include <algorithm>

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "core/event_aggregator.h"
#include "core/popups/popup.h"
#include "core/popups/popup_manager.h"
#include "engine/json.h"
#include "net/http/auth_decorators.h"
#include "player_data/error_popups.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/analytics_utils.h"

namespace store {
namespace {

using billing::PurchaseFailureReason;
using ActionType = telemetry::StoreAnalyticsData::ActionType;

/// The purchase-failure popup's reasons: the store cannot sell now.
bool IsStoreUnavailable(PurchaseFailureReason reason) {
  return reason == PurchaseFailureReason::PurchasingUnavailable ||
         reason == PurchaseFailureReason::ProductUnavailable;
}

}  // namespace

// Static, so every service instance shares these two pointers and owns neither. OnInitialized sets
// both together, and a newly built service clears both.
billing::IStoreController* IAPService::s_storeController = nullptr;
billing::IStoreExtensions* IAPService::s_extensionProvider = nullptr;

// The validator reads the member _dependencies, because the parameter has already been moved from
// by then. Members are built in the order the class declares them, so _dependencies must stay
// declared before _validator.
IAPService::IAPService(IPurchaseUserModel& userModel, core::EventAggregator& eventAggregator,
                       core::PopupManager& popupManager, PaymentsController& paymentsController,
                       Dependencies dependencies)
    : _userModel(userModel),
      _popupManager(popupManager),
      _eventAggregator(eventAggregator),
      _paymentsController(paymentsController),
      _dependencies(std::move(dependencies)),
      _validator(_dependencies.ReceiptPublicKey, _dependencies.PackageName) {
  // A service built after a relaunch starts with a store that has not started for it.
  s_storeController = nullptr;
  s_extensionProvider = nullptr;
  // Dispose takes this subscription back; the destructor does not.
  _eventAggregator.Add(*this, &IAPService::RegisterProducts);
}

// The flag is cleared before the store lets go of the listener, so a fetch callback or
// SuccessCallback that runs during RemoveListener already sees it and returns early.
IAPService::~IAPService() {
  *_alive = false;
  if (_dependencies.Store) _dependencies.Store->RemoveListener(*this);
}

// Ends the event side only: no more registrations come in, and the listeners of the three events
// are dropped. The service stays the store's listener until it is destroyed.
void IAPService::Dispose() {
  _eventAggregator.Remove(*this, &IAPService::RegisterProducts);
  OnNewProductsRegistered.Clear();
  ProductPurchaseSucceed.Clear();
  ProductPurchaseFailed.Clear();
}

// --- products ---------------------------------------------------------------------------------

void IAPService::RegisterProducts(RegisterProductsEvent& event) {
  if (event.Products.empty()) return;
  // One store request runs at a time. While the store is starting or a fetch is out, only the
  // product names are queued, and RegisterPendingProducts sends them later.
  if (_isInitializing || _isFetchingProduct) {
    spdlog::info("Already fetching localized prices, caching {} products", event.Products.size());
    for (const ProductModel& product : event.Products) {
      _pendingProductIds.push_back(product.MobileProductName);
    }
  } else if (!IsInitialized()) {
    spdlog::info("RegisterProducts InitializePurchasing {}", event.Products.size());
    InitializePurchasing(event.Products);
    // InitializePurchasing has filled the page mapping itself, so the call at the end is not
    // needed here.
    return;
  } else {
    spdlog::info("RegisterProducts Initialized {}", event.Products.size());
    std::vector<std::string> ids;
    for (const ProductModel& product : event.Products) ids.push_back(product.MobileProductName);
    FetchAdditionalProducts(ids);
  }
  // Done at once for queued products too, because the queue keeps only names and the page
  // attribute ids would otherwise be lost.
  FillPageAttributeIdMapping(event.Products);
}

void IAPService::InitializePurchasing(const std::vector<ProductModel>& products) {
  // Raised before the store is started, so that a store answering from inside Initialize has its
  // OnInitialized clear the flag afterwards, not before.
  _isInitializing = true;
  // A set, because one product may be sold on several pages: the store hears of it once, while the
  // page mapping keeps an entry for each page.
  std::set<std::string> catalogue;
  for (const ProductModel& product : products) catalogue.insert(product.MobileProductName);
  FillPageAttributeIdMapping(products);
  if (!_dependencies.Store) {
    spdlog::error("IAPService has no store to start");
    return;
  }
  _dependencies.Store->Initialize(*this, std::move(catalogue));
}

// The key is the pair of product name and page type. One product on page types 1 and 2 therefore
// keeps two attribute ids, while registering the same pair again replaces the earlier id.
void IAPService::FillPageAttributeIdMapping(const std::vector<ProductModel>& products) {
  for (const ProductModel& product : products) {
    _productKeyToPageAttributeIdMapping[{product.MobileProductName, product.PageTypeId}] =
        product.PageAttributeId;
  }
}

void IAPService::FetchAdditionalProducts(const std::vector<std::string>& productIds) {
  std::set<std::string> definitions(productIds.begin(), productIds.end());
  _isFetchingProduct = true;
  if (!s_storeController) {
    _isFetchingProduct = false;
    return;
  }
  // The store may answer after this service is gone. The callbacks hold only a weak reference to
  // the flag and check it before they touch `this`.
  std::weak_ptr<bool> alive = _alive;
  s_storeController->FetchAdditionalProducts(
      std::move(definitions),
      [this, alive] {
        if (auto living = alive.lock(); living && *living) OnProductFetchingSuccess();
      },
      [this, alive](billing::InitializationFailureReason reason) {
        if (auto living = alive.lock(); living && *living) OnProductFetchingFailed(reason);
      });
}

void IAPService::OnInitialized(billing::IStoreController& controller,
                               billing::IStoreExtensions& extensions) {
  s_storeController = &controller;
  s_extensionProvider = &extensions;
  _isInitializing = false;
  // Not awaited: the listeners below are told about the products the store started with, without
  // waiting for the queued ones.
  RegisterPendingProducts();
  OnNewProductsRegistered.Invoke();
}

void IAPService::OnInitializeFailed(billing::InitializationFailureReason reason) {
  // The store stays "initialising": later products are only cached until the next relaunch.
  SendErrorAnalytics(std::string("IAPService OnInitializeFailed InitializationFailureReason:") +
                     billing::NameOf(reason));
}

// Each finished fetch looks at the queue again, so names that arrived during it go out as the next
// batch. The chain stops when the queue is empty.
void IAPService::OnProductFetchingSuccess() {
  _isFetchingProduct = false;
  OnNewProductsRegistered.Invoke();
  RegisterPendingProducts();
}

// The names of the failed batch are not put back in the queue; only those that arrived in the
// meantime are fetched next.
void IAPService::OnProductFetchingFailed(billing::InitializationFailureReason reason) {
  _isFetchingProduct = false;
  SendErrorAnalytics(std::string("Couldn't Fetch additional products: ") + billing::NameOf(reason));
  RegisterPendingProducts();
}

engine::Task<> IAPService::RegisterPendingProducts() {
  spdlog::info("RegisterPendingProducts");
  if (_pendingProductIds.empty()) {
    spdlog::info("RegisterPendingProducts end");
    co_return;
  }
  // Raised before the wait, not just before the fetch, so registrations during the delay are
  // queued and not fetched on their own. If one name is waiting and two more arrive during the
  // delay, a single fetch asks for all three.
  _isFetchingProduct = true;
  // Lets registrations that arrive together go in one fetch.
  co_await engine::DelayMs(ProductRegistrationDelay);
  spdlog::info("RegisterPendingProducts has pending product");
  std::vector<std::string> batch = std::move(_pendingProductIds);
  // A moved-from vector is valid but its content is unspecified; clearing it makes sure that the
  // names just taken are not sent twice.
  _pendingProductIds.clear();
  FetchAdditionalProducts(batch);
  spdlog::info("RegisterPendingProducts end");
}

bool IAPService::IsInitialized() const {
  return s_storeController != nullptr && s_extensionProvider != nullptr;
}

// Needs only the controller, not the extensions. An empty answer means either that the store has
// not started or that it has no product of this id.
std::optional<billing::Product> IAPService::GetProductByType(const std::string& type) const {
  if (!s_storeController) {
    spdlog::error("IAPService did not initialize properly, cannot found any products");
    return std::nullopt;
  }
  return s_storeController->WithId(type);
}

// --- buying -----------------------------------------------------------------------------------

engine::Task<bool> IAPService::BuyConsumable(std::string productKey, PurchaseData purchaseData) {
  // Kept as a member because the page type is read again by BuyProductId and by a later failure
  // report, and because SendAnalytics fills in the rest of the same record.
  _currentPurchaseData = std::move(purchaseData);
  const std::optional<billing::Product> product = GetProductByType(productKey);
  // Sent before any check, so an attempt that fails below is recorded as opened too. For a product
  // the store does not know, SendAnalytics gets null and sends nothing.
  SendAnalytics(product ? &*product : nullptr, "", ActionType::Open, std::nullopt, nullptr);
  co_return co_await BuyProductId(std::move(productKey));
}

// True means only that the purchase was handed to the store, not that it was paid or granted; that
// outcome arrives later through the events. False means the store was never asked.
engine::Task<bool> IAPService::BuyProductId(std::string productKey) {
  if (!IsInitialized()) {
    ShowSomethingWrong();
    spdlog::info("BuyProductID FAIL. Not initialized.");
    co_return false;
  }
  // Drops the mark left by an earlier purchase. Otherwise a success of the same product some time
  // ago could make ReportPurchaseFailure swallow a failure of this buy.
  _SCASafetyTimeoutProductID.clear();
  const std::optional<billing::Product> product = s_storeController->WithId(productKey);
  if (!product || !product->AvailableToPurchase) {
    ShowSomethingWrong();
    HideWaitPopup();
    spdlog::info(
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for "
        "purchase");
    co_return false;
  }
  // The page type comes from the purchase data stored by BuyConsumable, so a product registered
  // only for another page type is not found here.
  const auto attribute =
      _productKeyToPageAttributeIdMapping.find({productKey, _currentPurchaseData.PageTypeId});
  if (attribute == _productKeyToPageAttributeIdMapping.end()) {
    ShowSomethingWrong();
    SendErrorAnalytics(
        "BuyProductID: FAIL. Not purchasing product, pageAttributeId not found for product.");
    // The buy never started: whatever ticket is in flight is not this failure's.
    ReportPurchaseFailure(*product, PurchaseFailureReason::Unknown, std::nullopt);
    co_return false;
  }
  // From here on the wait popup is up. A refused transaction or an error hides it before leaving,
  // while a started purchase leaves it up for the store's answer to close.
  ShowWaitPopup();
  CreateTransactionResult created;
  try {
    if (_dependencies.Connection) co_await _dependencies.Connection->ValidateConnection();
    spdlog::info("Creating transaction for product: '{}'", product->Id);
    created = co_await _paymentsController.CreateTransaction(attribute->second,
                                                             _currentPurchaseData.PageTypeId);
  } catch (const engine::Cancelled&) {
    throw;
  } catch (...) {
    HideWaitPopup();
    throw;
  }
  if (created.Status == TransactionStatusModel::OK ||
      created.Status == TransactionStatusModel::IN_PROCESS) {
    spdlog::info("Purchasing product asychronously: '{}'", product->Id);
    // Stored before the store is asked, because ProcessPurchase reads it: an answer that came
    // first would find no ticket and be treated as a recovery.
    _buyingTransactionTicket = created.TransactionTicket;
    s_storeController->InitiatePurchase(product->Id);
    co_return true;
  }
  ShowSomethingWrong();
  HideWaitPopup();
  spdlog::info("BuyProductID: FAIL. Could not CreateTransaction: {}.", NameOf(created.Status));
  co_return false;
}

// --- the store's answers ----------------------------------------------------------------------

billing::PurchaseProcessingResult IAPService::ProcessPurchase(
    const billing::PurchaseEvent& purchase) {
  const billing::Product& product = purchase.PurchasedProduct;
  // The same purchase can be delivered again while its first delivery is still being settled.
  // Answering Pending leaves it open at the store and lets the first flow decide, so it is not
  // granted twice.
  if (std::find(_currentReceiptsBeingValidated.begin(), _currentReceiptsBeingValidated.end(),
                product.Receipt) != _currentReceiptsBeingValidated.end()) {
    spdlog::warn("Cannot ProcessPurchase, receipt is already being validated.");
    return billing::PurchaseProcessingResult::Pending;
  }
  // The ticket is taken out so that it serves one delivery only. OnPurchaseFailed below then finds
  // no ticket in flight, which is why the handlers here use the local copy to decide about the
  // popups.
  const std::optional<std::int64_t> ticket = _buyingTransactionTicket;
  _buyingTransactionTicket.reset();
  try {
    const std::vector<billing::ReceiptEntry> entries = _validator.Validate(product.Receipt);
    spdlog::info("Receipt is valid. Contents:");
    std::string signature;
    std::string payload;
    // Each entry overwrites the one before it, so with several entries the last one's signature
    // and signed data go to the server. With no entries both stay empty.
    for (const billing::ReceiptEntry& entry : entries) {
      spdlog::info("{} {} {} {}", entry.ProductId, entry.PurchaseDateMs, entry.TransactionId,
                   entry.PurchaseState);
      signature = entry.Signature;
      payload = entry.SignedData;
    }
    // The flow is not awaited, so the verdict is not known yet. Pending keeps the purchase open at
    // the store until ConfirmWithStore closes it.
    HandlePostPaymentFlowAsync(product.Receipt, product, ticket, signature, payload);
    return billing::PurchaseProcessingResult::Pending;
  } catch (const billing::ReceiptValidationError&) {
    // Complete closes the purchase at the store, since an invalid receipt will not become valid by
    // being delivered again. The handler below answers Pending instead, because another error says
    // nothing about the receipt.
    SendErrorAnalytics("Invalid receipt, not unlocking content");
    OnPurchaseFailed(product, PurchaseFailureReason::Unknown);
    if (ticket) HideWaitPopup();
    _buyingTransactionTicket.reset();
    return billing::PurchaseProcessingResult::Complete;
  } catch (const std::exception& error) {
    _buyingTransactionTicket.reset();
    SendErrorAnalytics(std::string("ProcessPurchase: FAIL. Exception: ") + error.what() + " \n " +
                       typeid(error).name());
    OnPurchaseFailed(product, PurchaseFailureReason::Unknown);
    if (ticket) {
      HideWaitPopup();
      ShowSomethingWrong();
    }
    return billing::PurchaseProcessingResult::Pending;
  }
}

// The arguments are taken by value because this coroutine goes on after ProcessPurchase has
// returned and its locals and the purchase event may be gone.
engine::Task<> IAPService::HandlePostPaymentFlowAsync(std::string receipt,
                                                      billing::Product purchasedProduct,
                                                      std::optional<std::int64_t> buyingTransaction,
                                                      std::string signature, std::string payload) {
  // While listed, a second delivery of this receipt is turned away by ProcessPurchase. Rejection
  // and error take it off the list here; after a success it stays until a listener has called
  // SuccessCallback.
  _currentReceiptsBeingValidated.push_back(receipt);
  // Decided once at the start: for a recovery the ticket is filled in from the server's answer
  // further down, so testing it later would give the wrong result.
  const bool isRecovery = !buyingTransaction.has_value();
  std::string failure;
  try {
    const std::optional<UpdateTransactionResult> update =
        co_await UpdateTransaction(buyingTransaction, signature, payload);
    // A server that could not answer has said nothing about the purchase: completing it would
    // lose what the player paid for. It stays with the store, which delivers it again at the
    // next start, and the player is told that something went wrong. As for a call that failed,
    // the update counts as unanswered, so the failure report is not dropped.
    if (update && update->ServerFailed) {
      throw std::runtime_error("The server could not take the purchase in");
    }
    // Set for every answered update, a rejected one included. ReportPurchaseFailure then drops one
    // Unknown failure of this product and clears the mark.
    _SCASafetyTimeoutProductID = purchasedProduct.Id;
    if (!update || !IsUpdateTransactionStatusOk(update->Status)) {
      RemoveReceipt(receipt);
      HandleInvalidTransactionStatus(
          isRecovery, update ? std::optional(update->Status) : std::nullopt, purchasedProduct);
      HideWaitPopup();
      co_return;
    }
    // A recovered purchase has no ticket of its own; the server names the transaction in its
    // answer, and the status is asked for with that one.
    if (!buyingTransaction) buyingTransaction = update->TransactionTicket;
    const std::optional<GetTransactionResult> read =
        co_await GetTransactionStatus(buyingTransaction);
    if (read && read->ServerFailed) {
      throw std::runtime_error("The server could not say how the purchase went");
    }
    if (read && IsGetTransactionStatusOk(read->Status)) {
      HandleTransactionSuccess(receipt, purchasedProduct, isRecovery, signature, *read);
    } else {
      RemoveReceipt(receipt);
      HandleInvalidTransactionStatus(isRecovery, read ? std::optional(read->Status) : std::nullopt,
                                     purchasedProduct);
    }
    HideWaitPopup();
    co_return;
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    failure = std::string(error.what()) + " \n " + typeid(error).name();
  } catch (...) {
    failure = "unknown \n ";
  }
  // The purchase is not confirmed with the store on this path. With the receipt off the list, a
  // new delivery is processed from the start.
  RemoveReceipt(receipt);
  _buyingTransactionTicket.reset();
  if (!isRecovery) {
    HideWaitPopup();
    ShowSomethingWrong();
  }
  SendErrorAnalytics("ProcessPurchase: FAIL. Exception: " + failure);
  OnPurchaseFailed(purchasedProduct, PurchaseFailureReason::Unknown);
}

engine::Task<std::optional<UpdateTransactionResult>> IAPService::UpdateTransaction(
    std::optional<std::int64_t> buyingTransaction, std::string signature, std::string payload) {
  std::optional<UpdateTransactionResult> result;
  // Counts the calls made, so the limit covers the first try as well. With a limit of 3 and no
  // good answer there are three calls and two waits, and the last answer is returned as it is.
  for (int calls = 1;; ++calls) {
    // The payload goes in before the signature, the reverse of this method's own parameters. Both
    // are strings, so swapping them would still compile.
    result = co_await _paymentsController.UpdateTransaction(buyingTransaction, payload, signature);
    if ((result && IsUpdateTransactionStatusOk(result->Status)) ||
        calls >= UpdateTransaction_TryCount) {
      break;
    }
    co_await engine::DelayMs(UpdateTransaction_DelayBetweenRetries);
  }
  co_return result;
}

engine::Task<std::optional<GetTransactionResult>> IAPService::GetTransactionStatus(
    std::optional<std::int64_t> buyingTransaction) {
  std::optional<GetTransactionResult> result;
  for (int calls = 0;;) {
    // The second argument is the number of calls already made. With a limit of 3 and a purchase
    // that stays PENDING, the calls pass 0, 1 and 2 with two waits between them, and the caller
    // gets PENDING, which it does not accept. A missing ticket is sent as 0.
    result = co_await _paymentsController.GetTransaction(buyingTransaction.value_or(0), calls);
    ++calls;
    // An empty result ends the polling at once, unlike in UpdateTransaction, which tries again.
    if (calls >= GetTransaction_TryCount || !result) break;
    // A server that could not answer gave no verdict on a purchase already paid for: it is
    // asked again, as for one still in process, before the purchase is left to the next start.
    if (!result->ServerFailed && result->Status != TransactionStatusModel::IN_PROCESS &&
        result->Status != TransactionStatusModel::PENDING) {
      break;
    }
    co_await engine::DelayMs(GetTransaction_DelayBetweenRetries);
  }
  co_return result;
}

// IN_PROCESS is good enough here, because the status is polled next and gives the verdict.
bool IAPService::IsUpdateTransactionStatusOk(TransactionStatusModel status) {
  return status == TransactionStatusModel::OK ||
         status == TransactionStatusModel::ALREADY_PROVIDED ||
         status == TransactionStatusModel::IN_PROCESS;
}

// Stricter than the check for updates: this decides on the grant, so a purchase still IN_PROCESS
// after the last poll does not pass.
bool IAPService::IsGetTransactionStatusOk(TransactionStatusModel status) {
  return status == TransactionStatusModel::OK || status == TransactionStatusModel::ALREADY_PROVIDED;
}

void IAPService::HandleTransactionSuccess(const std::string& receipt,
                                          const billing::Product& product, bool isRecovery,
                                          const std::string& signature,
                                          const GetTransactionResult& transaction) {
  spdlog::info("ProcessPurchase: PASS. Product: '{}'", product.Id);
  // The purchase's time and price reach the save in the same write as what the selling features
  // grant in their listeners, and a completion that a listener asks for waits until that write
  // is done: a kill keeps the price only with the grant, and the store forgets no purchase whose
  // grant is not saved yet.
  std::shared_ptr<void> together = _userModel.HoldSaves();
  // `held` is true while saves are held back, and `asked` notes that a listener wanted to complete
  // during that time. The struct is shared because a listener may keep SuccessCallback and call it
  // long after this method has returned.
  struct Completion {
    bool held = false;
    bool asked = false;
  };
  const auto completion = std::make_shared<Completion>(Completion{.held = together != nullptr});
  // Without a transaction id an earlier grant cannot be looked up, so such a purchase is counted
  // as a new one.
  if (!product.TransactionId.empty() && _userModel.IsPurchaseGranted(product.TransactionId)) {
    // Delivered again after a run that granted it and ended before the store heard of it: its
    // time and its price are in the player's record already.
    spdlog::info("The purchase of {} was counted in an earlier run", product.Id);
  } else {
    _userModel.SetLastTimePurchase(_dependencies.Clock ? _dependencies.Clock()
                                                       : engine::DateTime::UtcNow());
    _userModel.AddPurchaseToTotalSpend(transaction.Cost);
  }
  // Set again because the mark may have been cleared while the status was polled, by another buy
  // or by a failure it has already swallowed.
  _SCASafetyTimeoutProductID = product.Id;

  ProductPurchaseResult result;
  result.ProductPurchased = product;
  result.PageTypeId = transaction.PaymentPageTypeId;
  result.UsdPrice = transaction.Cost;
  result.IsRecovery = isRecovery;
  result.RewardArray = transaction.RewardArray;
  result.Skus = transaction.Skus;
  std::weak_ptr<bool> alive = _alive;
  result.SuccessCallback = [this, alive, receipt, product, completion] {
    const auto living = alive.lock();
    if (!living || !*living) return;
    if (completion->held) {
      completion->asked = true;
      return;
    }
    RemoveReceipt(receipt);
    ConfirmWithStore(product);
  };
  // A listener that completes during Invoke only sets `asked`; once the hold is dropped, the
  // receipt is released and the purchase confirmed here. A listener that completes later finds
  // `held` false, and its callback does both itself.
  const auto release = [&] {
    completion->held = false;
    together.reset();
    if (!completion->asked) return;
    RemoveReceipt(receipt);
    ConfirmWithStore(product);
  };
  try {
    ProductPurchaseSucceed.Invoke(result);
  } catch (...) {
    // Without this, a listener's exception would leave `held` set, and a SuccessCallback called
    // later would only note its request and never confirm.
    release();
    throw;
  }
  release();
  SendAnalytics(&product, signature, isRecovery ? ActionType::RecoverySuccess : ActionType::Approve,
                std::nullopt, &transaction.RewardArray);
}

// Confirming makes the store regard the purchase as finished, so it is done only for statuses that
// are final. IN_PROCESS, PENDING and a missing status leave the purchase with the store.
// Recoveries show no popup, because the player did not just press buy.
void IAPService::HandleInvalidTransactionStatus(bool isRecovery,
                                                std::optional<TransactionStatusModel> status,
                                                const billing::Product& purchasedProduct) {
  using S = TransactionStatusModel;
  _buyingTransactionTicket.reset();
  const std::string name = status ? NameOf(*status) : std::string();
  if (status) {
    switch (*status) {
      case S::ALREADY_PROVIDED:
      case S::FULFILLED_EXTERNALLY:
      case S::FORCE_CLOSE:
        ConfirmWithStore(purchasedProduct);
        break;
      case S::TRANSACTION_NOT_FOUND:
      case S::INVALID_REQUEST:
      case S::UNEXPECTED_ERROR:
      case S::REWARD_FAILED:
        ConfirmWithStore(purchasedProduct);
        if (!isRecovery) {
          _popupManager.ShowPopupByTypeAndArgs(
              core::PopupType::Simple, player_data::ErrorPopupUtils::ErrorPurchaseCustomerSupport(
                                           name, _dependencies.OpenCustomerSupport));
        }
        break;
      case S::RECEIPT_VALIDATION_FAILED:
      case S::NATIVE_TRANSACTION_DUPLICATED:
      case S::TRANSACTION_REJECTED:
        ConfirmWithStore(purchasedProduct);
        if (!isRecovery) ShowSomethingWrong();
        break;
      case S::IN_PROCESS:
        if (!isRecovery) ShowSomethingWrong();
        break;
      // PENDING may still turn out well, so it is not confirmed. OK passes both status checks, so
      // neither caller brings it here.
      case S::OK:
      case S::PENDING:
        break;
    }
  }
  SendErrorAnalytics(fmt::format("ProcessPurchase: FAIL: '{}'", name));
  if (!isRecovery) OnPurchaseFailed(purchasedProduct, PurchaseFailureReason::Unknown);
}

void IAPService::OnPurchaseFailed(const billing::Product& product,
                                  billing::PurchaseFailureReason reason) {
  // The ticket is copied at the moment of the failure, because the report may wait before it uses
  // it.
  ReportPurchaseFailure(product, reason, _buyingTransactionTicket);
}

engine::Task<> IAPService::ReportPurchaseFailure(billing::Product product,
                                                 billing::PurchaseFailureReason reason,
                                                 std::optional<std::int64_t> ticketWhenRaised) {
  if (reason == PurchaseFailureReason::Unknown) {
    // A confirmation of this product may still be answered: a late success wins.
    co_await engine::DelayMs(FailureReportDelay);
    // The mark is used up by the failure it swallows, so a second Unknown failure of the same
    // product is reported.
    if (!_SCASafetyTimeoutProductID.empty() && _SCASafetyTimeoutProductID == product.Id) {
      _SCASafetyTimeoutProductID.clear();
      co_return;
    }
  }
  // Only the ticket that was in flight when the failure was raised is this failure's: a buy
  // started during the wait keeps its own.
  std::optional<std::int64_t> ticket;
  // If a failure was raised with ticket 7 and a new buy has stored ticket 8 during the wait, the
  // two differ: 8 stays in flight, and this failure is reported without a ticket.
  if (ticketWhenRaised && _buyingTransactionTicket == ticketWhenRaised) {
    ticket = ticketWhenRaised;
    _buyingTransactionTicket.reset();
  }
  if (!ticket) {
    SendAnalytics(&product, "", ActionType::RecoveryFail, std::nullopt, nullptr);
    SendErrorAnalytics(
        fmt::format("Purchase Recovery Failed. Product: '{}', PurchaseFailureReason: {}",
                    product.StoreSpecificId, billing::NameOf(reason)));
    co_return;
  }
  HideWaitPopup();
  SendAnalytics(
      &product, "",
      reason == PurchaseFailureReason::UserCancelled ? ActionType::Cancel : ActionType::Fail,
      ticket, nullptr);
  ProductPurchaseFailed.Invoke(product, reason, _currentPurchaseData.PageTypeId);
  // A cancel and an Unknown failure open no popup here; ProductPurchaseFailed has gone out for
  // both all the same.
  if (IsStoreUnavailable(reason)) {
    _popupManager.ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                         player_data::ErrorPopupUtils::FailToPurchase());
  } else if (reason != PurchaseFailureReason::UserCancelled &&
             reason != PurchaseFailureReason::Unknown) {
    ShowSomethingWrong();
  }
  SendErrorAnalytics(fmt::format("OnPurchaseFailed: FAIL. Product: '{}', PurchaseFailureReason: {}",
                                 product.StoreSpecificId, billing::NameOf(reason)));
  // Starts a second round with the reason Unknown. The ticket was cleared above, so with no new
  // one in flight this round waits, takes the branch without a ticket and ends there, or is
  // dropped if the product has been marked by then.
  OnPurchaseFailed(product, PurchaseFailureReason::Unknown);
}

void IAPService::RestoreIosPurchases() {
  if (!IsInitialized()) {
    spdlog::info("RestorePurchases FAIL. Not initialized.");
    return;
  }
  // Only an Apple store restores; restored purchases arrive through ProcessPurchase.
  const bool started = s_extensionProvider->RestoreTransactions([](bool result) {
    spdlog::info(
        "RestorePurchases continuing: {}. If no further messages, no purchases available to "
        "restore.",
        result ? "True" : "False");
  });
  if (started) {
    spdlog::info("RestorePurchases started ...");
  } else {
    spdlog::info("RestorePurchases FAIL. Not supported on this platform. Current = Android");
  }
}

// Does nothing when the receipt is not listed, so a listener that calls SuccessCallback twice does
// no harm to the list.
void IAPService::RemoveReceipt(const std::string& receipt) {
  const auto found = std::find(_currentReceiptsBeingValidated.begin(),
                               _currentReceiptsBeingValidated.end(), receipt);
  if (found != _currentReceiptsBeingValidated.end()) _currentReceiptsBeingValidated.erase(found);
}

// After this the store no longer delivers the purchase again, so it must follow the saved grant or
// a final rejection. Without a controller nothing is sent and the purchase stays open at the
// store.
void IAPService::ConfirmWithStore(const billing::Product& product) {
  if (s_storeController) s_storeController->ConfirmPendingPurchase(product);
}

// --- telemetry and popups ---------------------------------------------------------------------

void IAPService::SendAnalytics(const billing::Product* product, const std::string& token,
                               ActionType action, std::optional<std::int64_t> ticket,
                               const level::EconomyRewardArray* rewards) {
  // Writes into the shared purchase record before sending it. The page type is not touched, so it
  // stays that of the last BuyConsumable, also when the product reported here is a recovered one.
  if (!product) return;
  _currentPurchaseData.UserToken = token;
  _currentPurchaseData.MobileProductName = product->Id;
  _currentPurchaseData.ActionType = action;
  _currentPurchaseData.Price = product->Metadata.LocalizedPrice;
  _currentPurchaseData.TransactionId = product->TransactionId;
  _currentPurchaseData.Currency = product->Metadata.IsoCurrencyCode;
  _currentPurchaseData.TransactionTicket = ticket;
  if (rewards) {
    _currentPurchaseData.RewardsList =
        telemetry::AnalyticsUtils::GetRewardsDictionary(rewards->GetList());
    _currentPurchaseData.RewardsListAnalytic =
        telemetry::AnalyticsUtils::GetHashtableArrayFromRewardsArray(*rewards).dump();
  }
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddInAppPurchaseEvent(_currentPurchaseData);
  }
}

// The log line is written in any case; the telemetry event needs a running analytics manager.
void IAPService::SendErrorAnalytics(const std::string& message) {
  spdlog::error("{}", message);
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddErrorTelemetry(ErrorTelemetryName, FeatureName, message);
  }
}

void IAPService::ShowWaitPopup() {
  core::IPopup* popup = _popupManager.GetPopupByType(core::PopupType::Wait);
  if (popup && !popup->IsShowed()) popup->Show();
}

// Acts only on a popup that is showing, so the failure and recovery paths can call it without
// knowing whether ShowWaitPopup ran.
void IAPService::HideWaitPopup() {
  core::IPopup* popup = _popupManager.GetPopupByType(core::PopupType::Wait);
  if (popup && popup->IsShowed()) popup->Hide();
}

void IAPService::ShowSomethingWrong() {
  _popupManager.ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                       player_data::ErrorPopupUtils::ErrorSomethingWrongArgs({}));
}

}  // namespace store
