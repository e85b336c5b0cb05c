/*
 * Builds the purchase record of the chest's paid extra pick and maps payment page type ids to
 * reported purchase types. The two meet at id 400: Build stores it as PageTypeId, and Convert
 * turns it into ChestDailyBonusExtraPick.
 */
#include "telemetry/analytics/meta_analytics.h"

#include <spdlog/spdlog.h>

namespace telemetry {

StoreAnalyticsData::PurchaseData StoreAnalyticsData::PurchaseData::Build(
    const std::string& extraPickProductId, double extraPickUsdPrice) {
  // Must match the 400 case in Convert, or the pick would be reported under another type.
  constexpr int64_t kChestExtraPickPageType = 400;
  PurchaseData data;
  data.MobileProductName = extraPickProductId;
  data.ProductName = "ChestDailyBonusExtraPick";
  // The cost travels in USD_Price alone; Currency stays empty.
  data.Price = "0";
  data.USD_Price = extraPickUsdPrice;
  data.ActionType = StoreAnalyticsData::ActionType::Open;
  data.PageTypeId = kChestExtraPickPageType;
  data.RewardsList = {{"ChestDailyBonusExtraPick", 1}};
  return data;
}

StoreAnalyticsData::AnalyticsPurchaseType StoreAnalyticsData::Convert(int64_t pageTypeId) {
  switch (pageTypeId) {
    // Id 0 is a known value, so it gives Unknown without the error that default logs.
    case 0:
      return AnalyticsPurchaseType::Unknown;
    case 24:
      return AnalyticsPurchaseType::PersonalOffer;
    case 200:
    case 300:
    case 700:
      return AnalyticsPurchaseType::StoreItem;
    case 400:
      return AnalyticsPurchaseType::ChestDailyBonusExtraPick;
    case 500:
      return AnalyticsPurchaseType::Piggy;
    case 600:
      return AnalyticsPurchaseType::GoldenLuckySpin;
    default:
      spdlog::error("Couldn't convert paymentPageType {} to AnalyticsPurchaseType.", pageTypeId);
      return AnalyticsPurchaseType::Unknown;
  }
}

}  // namespace telemetry
