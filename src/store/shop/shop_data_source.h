#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/owner.h"
#include "engine/task.h"
#include "level/economy/shop_item_data.h"
#include "store/shop/shop_store.h"
#include "store/shop/shop_utils.h"

namespace net::payments {
struct PaymentPage;
}

namespace store {

/// The payment pages as the shop asks for them.
class IShopPaymentPages {
 public:
  virtual ~IShopPaymentPages() = default;
  /// Asks for the page of a type; exactly one callback runs later (a page may be none).
  virtual void FetchPaymentPageByType(
      int pageTypeId, std::function<void(const net::payments::PaymentPage*)> onSuccess,
      std::function<void(std::exception_ptr)> onError) = 0;
};

/// Fetches the shop's three payment pages and turns them into item lists: the energy page, then
/// the adventure page, then the battlegrounds page, one after another.
class ShopDataSource : public engine::Owner {
 public:
  static constexpr int kEnergyShopPage = 300;
  static constexpr int kAdventureShopPage = 200;
  static constexpr int kBattlegroundsShopPage = 700;

  ShopDataSource(IShopStore& store, IShopPaymentPages& pages);

  engine::Task<> Fetch();
  /// The store's products of every item, in item order; empty while the store is not ready.
  StoreProducts GetProducts();
  /// The first item sold as the purchase's product, or none.
  std::shared_ptr<level::ShopIapItemData> GetRecoveredProduct(
      const ShopPurchaseResult& purchaseResult) const;
  void ClearData();
  /// The page's real-money options as items, in option order; no page gives none.
  static ShopItems ParsePaymentPage(const net::payments::PaymentPage* paymentPage);

  const ShopItems& AllShopItems() const { return _allShopItems; }
  const ShopItems& RegularShopItems() const { return _regularShopItems; }
  const ShopItems& EnergyShopItems() const { return _energyShopItems; }

 private:
  engine::Task<> FetchPage(int pageTypeId, ShopItems* target);

  IShopStore& _store;
  IShopPaymentPages& _pages;
  ShopItems _allShopItems;
  ShopItems _regularShopItems;
  ShopItems _energyShopItems;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace store
