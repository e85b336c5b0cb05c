#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/signal.h"
#include "engine/task.h"
#include "level/economy/economy_reward_array.h"
#include "store/shop/store_products.h"
#include "telemetry/analytics/meta_analytics.h"

namespace store {

/// A store purchase that the server has confirmed, as the shop grants it.
struct ShopPurchaseResult {
  /// The id of the bought store product.
  std::string ProductId;
  /// The store's id of this purchase; empty when the store gave none.
  std::string TransactionId;
  /// The transaction's page type; 0 when the store delivered the purchase again without one.
  int64_t PageTypeId = 0;
  double UsdPrice = 0;
  bool IsRecovery = false;
  /// What the server grants.
  level::EconomyRewardArray RewardArray;
  /// Completes the purchase with the store once it has been granted.
  std::function<void()> SuccessCallback;
};

/// What the shop uses of the store purchase service: the store's products, the buy, and the
/// outcome of each purchase.
class IShopStore {
 public:
  virtual ~IShopStore() = default;
  virtual bool IsInitialized() const = 0;
  /// The store's product of `productId`, or none.
  virtual std::shared_ptr<const StoreProduct> GetProductByType(const std::string& productId) = 0;
  /// True when the store purchase was started; the outcome arrives through the events.
  virtual engine::Task<bool> BuyConsumable(
      std::string productId, telemetry::StoreAnalyticsData::PurchaseData purchaseData) = 0;

  engine::Signal<> OnNewProductsRegistered;
  engine::Signal<std::shared_ptr<ShopPurchaseResult>> ProductPurchaseSucceed;
  /// The product id and the page type id of the failed purchase.
  engine::Signal<std::string, int64_t> ProductPurchaseFailed;
};

}  // namespace store
