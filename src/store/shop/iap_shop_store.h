#pragma once

#include "engine/owner.h"
#include "store/purchases/iap_service.h"
#include "store/purchases/payment_pages.h"
#include "store/shop/shop_data_source.h"
#include "store/shop/shop_store.h"

namespace store {

/// The shop's view of the store purchase service: products with their local prices, the buy,
/// and the outcomes, as the shop's records.
class IAPShopStore : public engine::Owner, public IShopStore {
 public:
  explicit IAPShopStore(IAPService& service);

  bool IsInitialized() const override { return _service.IsInitialized(); }
  std::shared_ptr<const StoreProduct> GetProductByType(const std::string& productId) override;
  engine::Task<bool> BuyConsumable(std::string productId, PurchaseData purchaseData) override;

 private:
  void OnRegistered() { OnNewProductsRegistered.Invoke(); }
  void OnSucceed(const ProductPurchaseResult& result);
  void OnFailed(const billing::Product& product, billing::PurchaseFailureReason reason,
                std::int64_t pageTypeId);

  IAPService& _service;
};

/// The shop's pages through the payment page controller.
class ShopPaymentPages : public IShopPaymentPages {
 public:
  explicit ShopPaymentPages(PaymentPageController& pages) : _pages(pages) {}
  void FetchPaymentPageByType(int pageTypeId,
                              std::function<void(const net::payments::PaymentPage*)> onSuccess,
                              std::function<void(std::exception_ptr)> onError) override {
    _pages.FetchPaymentPageByType(pageTypeId, std::move(onSuccess), std::move(onError));
  }

 private:
  PaymentPageController& _pages;
};

}  // namespace store
