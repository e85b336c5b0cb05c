/*
 * Models what the shop sells as a common base with two concrete kinds, one priced in real money
 * and one in soft currency. The base carries the rewards, page ids, sprite and placement, filled
 * once by the constructor and then read through accessors. The kinds differ in how they hold a
 * price: plain dollar amounts, or a shared reward entity whose count is the cost.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <boost/describe/enum.hpp>

#include "level/economy/economy_reward_array.h"

namespace level {

enum class ShopItemType : int32_t {
  Default = 0,
  Bestseller = 1,
  BestBuy = 2,
  OneTime = 3,
  AdForEnergy = 4
};
// Boost.Describe sees only the enumerators listed here, so a new one must be added to both the
// enum and this list.
BOOST_DESCRIBE_ENUM(ShopItemType, Default, Bestseller, BestBuy, OneTime, AdForEnergy)

enum class SalesType : int32_t { Starter = 0, Super = 1, Regular = 2, Battlegrounds = 3 };
BOOST_DESCRIBE_ENUM(SalesType, Starter, Super, Regular, Battlegrounds)

/// The place of an item in the short shop.
enum class ShortShopOrder : int32_t {
  Default = 0,
  First = 1,
  Second = 2,
  Left = 3,
  Middle = 4,
  Right = 5
};
BOOST_DESCRIBE_ENUM(ShortShopOrder, Default, First, Second, Left, Middle, Right)

/// An item of the shop, built from the server's payment pages.
class ShopItemData {
 public:
  // Virtual, so an item of either kind can be deleted through a base pointer.
  virtual ~ShopItemData() = default;

  /// The store product id of a real-money item; empty for soft-currency items.
  const std::string& MobileProductName() const { return _mobileProductName; }
  int64_t PageTypeId() const { return _pageTypeId; }
  int64_t PageAttributeId() const { return _pageAttributeId; }
  // Refers to the item's own member, so the reference must not outlive the item.
  const EconomyRewardArray& RewardArray() const { return _rewardArray; }
  const std::string& ItemSpriteName() const { return _itemSpriteName; }
  // This accessor and the two below share their names with enums, which hides those types inside
  // the class; hence the level:: prefix on the types.
  level::SalesType SalesType() const { return _salesType; }
  level::ShopItemType ShopItemType() const { return _shopShopItemType; }
  level::ShortShopOrder ShortShopOrder() const { return _shortShopOrder; }
  int SortId() const { return _sortId; }
  // Stored as passed in, not worked out from the prices.
  int DiscountPercentage() const { return _discountPercentage; }

 protected:
  // Protected, so items are created through a derived kind. Strings and rewards are taken by value
  // and moved into place, which spares a copy when the caller passes temporaries.
  ShopItemData(std::string productName, int64_t pageTypeId, int64_t pageAttributeId,
               EconomyRewardArray rewards, std::string spriteName, level::SalesType salesType,
               level::ShopItemType itemType, level::ShortShopOrder shortShopOrder, int sortId,
               int discount)
      : _mobileProductName(std::move(productName)),
        _pageTypeId(pageTypeId),
        _pageAttributeId(pageAttributeId),
        _itemSpriteName(std::move(spriteName)),
        _sortId(sortId),
        _rewardArray(std::move(rewards)),
        _shopShopItemType(itemType),
        _salesType(salesType),
        _shortShopOrder(shortShopOrder),
        _discountPercentage(discount) {}

 private:
  // Members are initialised in this order, whatever the order of the initialiser list; keep the
  // two alike when adding one.
  std::string _mobileProductName;
  int64_t _pageTypeId;
  int64_t _pageAttributeId;
  std::string _itemSpriteName;
  int _sortId;
  EconomyRewardArray _rewardArray;
  level::ShopItemType _shopShopItemType;
  level::SalesType _salesType;
  level::ShortShopOrder _shortShopOrder;
  int _discountPercentage;
};

/// A real-money item.
class ShopIapItemData : public ShopItemData {
 public:
  // The two leading prices are both doubles, so swapping them still compiles: the current price
  // comes first, the former one second.
  ShopIapItemData(double usdPrice, double usdOldPrice, std::string productName, int64_t pageTypeId,
                  int64_t pageAttributeId, EconomyRewardArray rewards, std::string spriteName,
                  level::SalesType salesType, level::ShopItemType itemType,
                  level::ShortShopOrder shortShopOrder, int sortId, int discount)
      : ShopItemData(std::move(productName), pageTypeId, pageAttributeId, std::move(rewards),
                     std::move(spriteName), salesType, itemType, shortShopOrder, sortId, discount),
        _usdPrice(usdPrice),
        _usdOldPrice(usdOldPrice) {}

  double UsdPrice() const { return _usdPrice; }
  /// 0 when there is no former price.
  double UsdOldPrice() const { return _usdOldPrice; }

 private:
  double _usdPrice;
  double _usdOldPrice;
};

/// A soft-currency item: its price tag names the currency and the price.
class ShopScItemData : public ShopItemData {
 public:
  // Takes no product name and passes an empty one to the base, as nothing here is bought through a
  // store product. The price tag may be null.
  ShopScItemData(RewardEntityPtr priceTag, int64_t pageTypeId, int64_t pageAttributeId,
                 EconomyRewardArray rewards, std::string spriteName, level::SalesType salesType,
                 level::ShopItemType itemType, level::ShortShopOrder shortShopOrder, int sortId,
                 int discount)
      : ShopItemData({}, pageTypeId, pageAttributeId, std::move(rewards), std::move(spriteName),
                     salesType, itemType, shortShopOrder, sortId, discount),
        PriceTag(std::move(priceTag)) {}

  /// The price tag's count; 0 without one.
  int Cost() const { return PriceTag ? PriceTag->RewardCount() : 0; }

  // Shared and open to change, unlike the base's fields. Applying + 50 to a tag of 100 makes
  // Cost() answer 150 for every item holding that tag; operator* gives a separate scaled entity
  // instead.
  RewardEntityPtr PriceTag;
};

}  // namespace level
