#include "store/offers/personal_offer.h"

#include <cmath>

#include <fmt/format.h>

namespace store {

std::string_view TriggerName(PersonalOfferTrigger trigger) {
  switch (trigger) {
    case PersonalOfferTrigger::Login:
      return "Login";
    case PersonalOfferTrigger::AfterAdventure:
      return "AfterAdventure";
    case PersonalOfferTrigger::AfterBattlegrounds:
      return "AfterBattlegrounds";
    case PersonalOfferTrigger::ArrivePVPScreen:
      return "ArrivePVPScreen";
  }
  return "Unknown";
}

namespace {

/// A money amount to whole cents, as a decimal amount would hold it.
double Cents(double amount) { return std::round(amount * 100.0) / 100.0; }

}  // namespace

double PersonalOffer::GetLocalizedPrice() const {
  if (ProductInfo) return ProductInfo->LocalizedPrice;
  return Cents(Price);
}

double PersonalOffer::GetLocalizedCrossedOutPrice() const {
  // Without a US price there is no ratio to take: no former price rather than a division by 0.
  if (CrossedOutPrice <= 0 || Price <= 0) return 0;
  if (!ProductInfo) return Cents(CrossedOutPrice);
  return Cents(ProductInfo->LocalizedPrice * Cents(CrossedOutPrice) / Cents(Price));
}

std::string PersonalOffer::GetIsoCurrency() const {
  return ProductInfo && !ProductInfo->IsoCurrencyCode.empty() ? ProductInfo->IsoCurrencyCode
                                                              : std::string("USD");
}

std::shared_ptr<level::ShopIapItemData> PersonalOffer::ToShopItem() const {
  return std::make_shared<level::ShopIapItemData>(
      Price, CrossedOutPrice, MobileProductName, PageTypeId, PageAttributeId, RewardArray, "",
      level::SalesType::Regular, level::ShopItemType::Default, level::ShortShopOrder::Default, -1,
      0);
}

void PersonalOffer::ClearRunTimeFields() {
  LaunchTime = engine::DateTime{};
  QuantityOfView = 0;
}

std::string PersonalOffer::ToString() const {
  return fmt::format("SaleId:{}, QuantityOfView:{}, LaunchTime:{}.", SalesID, QuantityOfView,
                     LaunchTime.ToIso8601());
}

std::int32_t ComputeDiscount(float cost, std::optional<float> formerCost) {
  if (!formerCost || !(*formerCost > cost)) return 0;
  const float share = (cost * 100.0f) / *formerCost;
  // The default rounding mode takes halves to the even neighbour.
  return 100 - static_cast<std::int32_t>(std::nearbyint(share));
}

}  // namespace store
