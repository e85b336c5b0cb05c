#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/describe/enum.hpp>

#include "engine/dates.h"
#include "level/economy/economy_reward_array.h"
#include "level/economy/shop_item_data.h"
#include "store/store_front.h"

namespace store {

/// When the server creates personal offers; the numbers are the server's trigger ids.
enum class PersonalOfferTrigger : std::int32_t {
  Login = 3,               ///< once, at launch
  AfterAdventure = 4,      ///< a while after a level has exited to the map
  AfterBattlegrounds = 5,  ///< a while after a match has exited to the map
  ArrivePVPScreen = 6,     ///< the first showing of the PVP main screen after launch
};
BOOST_DESCRIBE_ENUM(PersonalOfferTrigger, Login, AfterAdventure, AfterBattlegrounds,
                    ArrivePVPScreen)

std::string_view TriggerName(PersonalOfferTrigger trigger);

struct PersonalOfferConfig {
  /// How long before an offer ends its reminder fires, in seconds.
  static constexpr int EndSaleSecTime = 600;
};

/// One active personal offer: a sale pack that the server made for this player, priced by the
/// first option of its payment page.
class PersonalOffer {
 public:
  /// The page type of every personal offer.
  static constexpr std::int64_t kPageTypeId = 24;

  PersonalOfferTrigger TriggerType = PersonalOfferTrigger::Login;
  level::SalesType SalesType = level::SalesType::Starter;
  std::string SalesID;
  std::string MobileProductName;
  /// In US dollars.
  float Price = 0;
  /// The former price in US dollars; 0 when there is none.
  float CrossedOutPrice = 0;
  /// The percentage shown on the offer.
  std::int32_t Discount = 0;
  /// Seconds left; counted down once a second.
  std::int32_t Duration = 0;
  /// The identity of the offer on the screens and in the purchase.
  std::int64_t PageAttributeId = 0;
  std::int64_t PageTypeId = kPageTypeId;
  level::EconomyRewardArray RewardArray;
  std::optional<StoreProductPrice> ProductInfo;
  std::string IconId;
  std::string Name;
  /// The text key of the sale-end reminder.
  std::string NotificationEndID;
  std::string Description;
  /// How many times the offer popup has shown this record.
  std::int32_t QuantityOfView = 0;
  /// Where the sale-end reminder counts from; the zero date until the offer is first shown.
  engine::DateTime LaunchTime;
  bool IsShopDisplayed = false;

  const level::EconomyRewardArray& Rewards() const { return RewardArray; }

  /// The store's price when it knows the product, else the US price.
  double GetLocalizedPrice() const;
  /// The former price in the store's currency at the dollar ratio; 0 when there is no former
  /// price or no US price to take the ratio from.
  double GetLocalizedCrossedOutPrice() const;
  /// The store's currency code; "USD" without a product.
  std::string GetIsoCurrency() const;
  /// The offer as a real-money shop item, for the shop's purchase.
  std::shared_ptr<level::ShopIapItemData> ToShopItem() const;
  void ClearRunTimeFields();
  std::string ToString() const;
};

/// The percentage that a price below its former price takes off, rounded half to even; 0 when
/// there is no lower price.
std::int32_t ComputeDiscount(float cost, std::optional<float> formerCost);

}  // namespace store
