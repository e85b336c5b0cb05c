#pragma once

#include <memory>
#include <vector>

#include "level/economy/shop_item_data.h"
#include "store/shop/store_products.h"

namespace store {

/// A personal offer as the shop lists it: sold as a real-money item of page type 24.
struct PersonalShopOffer {
  bool IsShopDisplayed = false;
  std::shared_ptr<level::ShopIapItemData> Item;
  std::shared_ptr<const StoreProduct> ProductInfo;
};

/// The personal offers that the shop screens list before their own items.
class IShopOffers {
 public:
  virtual ~IShopOffers() = default;
  virtual std::vector<PersonalShopOffer> AllOffers() const = 0;
};

}  // namespace store
