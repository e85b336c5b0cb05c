/*
 * Passes the purchase service's products, buys and events on in the shop's own types. Calls go
 * straight to the service, while outcomes come back later through its events, which are repacked
 * and raised again on the shop's signals.
 */
#include "store/shop/iap_shop_store.h"

#include <cstdlib>

namespace store {

IAPShopStore::IAPShopStore(IAPService& service) : _service(service) {
  // The subscriptions end with this object.
  _service.OnNewProductsRegistered.Add(*this, &IAPShopStore::OnRegistered);
  _service.ProductPurchaseSucceed.Add(*this, &IAPShopStore::OnSucceed);
  _service.ProductPurchaseFailed.Add(*this, &IAPShopStore::OnFailed);
}

std::shared_ptr<const StoreProduct> IAPShopStore::GetProductByType(const std::string& productId) {
  const auto product = _service.GetProductByType(productId);
  if (!product) return nullptr;
  // The price text is read up to the first character that cannot belong to a number; a text with
  // no leading number gives 0, not an error.
  return std::make_shared<StoreProduct>(
      StoreProduct{.Id = product->Id,
                   .LocalizedPrice = std::strtod(product->Metadata.LocalizedPrice.c_str(), nullptr),
                   .IsoCurrencyCode = product->Metadata.IsoCurrencyCode});
}

engine::Task<bool> IAPShopStore::BuyConsumable(std::string productId, PurchaseData purchaseData) {
  return _service.BuyConsumable(std::move(productId), std::move(purchaseData));
}

void IAPShopStore::OnSucceed(const ProductPurchaseResult& result) {
  // The record is shared because the shop's grant is a coroutine that still uses it after this
  // call has returned.
  auto purchase = std::make_shared<ShopPurchaseResult>();
  purchase->ProductId = result.ProductPurchased.Id;
  purchase->TransactionId = result.ProductPurchased.TransactionId;
  purchase->PageTypeId = result.PageTypeId;
  purchase->UsdPrice = result.UsdPrice;
  purchase->IsRecovery = result.IsRecovery;
  purchase->RewardArray = result.RewardArray;
  // Handed on uncalled: the shop runs it once the rewards are granted, which completes the
  // purchase.
  purchase->SuccessCallback = result.SuccessCallback;
  ProductPurchaseSucceed.Invoke(std::move(purchase));
}

void IAPShopStore::OnFailed(const billing::Product& product, billing::PurchaseFailureReason,
                            std::int64_t pageTypeId) {
  ProductPurchaseFailed.Invoke(product.Id, pageTypeId);
}

}  // namespace store
