/*
 * Forwards each wheel request to the bonus wheel service and reshapes its response into the
 * records the popup and controller work with. ToStatus and ToDetails serve the calls that answer
 * with statuses or a whole wheel, while a spin is unpacked in place. The golden offer takes
 * another road: the payment page is fetched first and OfferFromPage then reads it. Nothing is
 * caught here, so a failed call or a malformed page fails the awaiting task.
 */
#include "bonuses/wheel/bonus_wheel_data_source.h"

#include <stdexcept>

#include "engine/json.h"

namespace bonuses {

BonusWheelStatus ToStatus(BonusWheelStatusResponse response) {
  return BonusWheelStatus{
      .SpunWheelIds = std::move(response.SpunWheelIds),
      .PendingRegularSpinWheelIds = std::move(response.PendingRegularSpinWheelIds),
      .PendingSuperSpinWheelIds = std::move(response.PendingSuperSpinWheelIds)};
}

// Leaves BonusBox and TotalStars as a new record has them; the popup copies them over with
// FillExtraData when it swaps in a purchased wheel.
BonusWheelDetails ToDetails(BonusWheelDetailsResponse response) {
  BonusWheelDetails details;
  details.WheelId = std::move(response.WheelId);
  details.Type = response.Type;
  details.InnerWedges = std::move(response.InnerWedges);
  details.OuterWedges = std::move(response.OuterWedges);
  return details;
}

engine::Task<BonusWheelStatus> BonusWheelKIVDataSource::GetBonusWheelStatuses() {
  co_return ToStatus(co_await _bonusWheelService.GetBonusWheelStatuses());
}

engine::Task<BonusWheelDetails> BonusWheelKIVDataSource::GetBonusWheelDetails(std::string wheelId) {
  co_return ToDetails(co_await _bonusWheelService.GetBonusWheelDetails(std::move(wheelId)));
}

engine::Task<BonusWheelSpinDetails> BonusWheelKIVDataSource::SpinBonusWheel(std::string wheelId) {
  BonusWheelSpinResponse response = co_await _bonusWheelService.SpinBonusWheel(std::move(wheelId));
  co_return BonusWheelSpinDetails{.OuterRingWedge = response.OuterRingWedge,
                                  .InnerRingWedge = response.InnerRingWedge,
                                  .Rewards = std::move(response.Rewards),
                                  .ResultType = response.ResultType};
}

engine::Task<BonusWheelDetails> BonusWheelKIVDataSource::PurchaseBonusWheel(
    BonusWheelPurchaseRequestBody body) {
  co_return ToDetails(co_await _bonusWheelService.PurchaseBonusWheel(body));
}

engine::Task<BonusWheelStatus> BonusWheelKIVDataSource::MigrateBonusWheel(
    BonusWheelMigrateRequestBody body) {
  co_return ToStatus(co_await _bonusWheelService.MigrateBonusWheel(std::move(body)));
}

// Each level is checked before its front() is taken, because front() of an empty list is
// undefined.
GoldenLuckySpinState BonusWheelKIVDataSource::OfferFromPage(const wallet::PaymentPage& page) {
  if (page.options.empty()) throw std::runtime_error("The golden spin page has no option");
  const net::payments::Option& option = page.options.front();
  if (option.bundle.empty()) throw std::runtime_error("The golden spin option has no bundle");
  const net::payments::Bundle& bundle = option.bundle.front();
  if (bundle.skuData.IsNull() || !bundle.skuData.Value().is_object()) {
    throw std::runtime_error("The golden spin bundle has no SKU data");
  }
  GoldenLuckySpinState offer;
  // Only the wedge count is the catalogue's; the product and price are the option's.
  engine::json::Read(bundle.skuData.Value(), offer);
  // Assigned after Read, so a product name or cost found in the SKU data is overwritten.
  offer.mobileProductName = option.mobileProductName;
  offer.cost = option.cost;
  return offer;
}

engine::Task<std::optional<GoldenLuckySpinState>>
BonusWheelKIVDataSource::GetPaymentPageGoldenBonusWheelOffer() {
  const std::optional<wallet::PaymentPage> page = co_await _pageFetcher.FetchPaymentPageByType(
      GOLDEN_LUCKY_SPIN_PAYMENT_PAGE_TYPE_ID, &_paymentPageService);
  // A missing page is an ordinary answer and gives no offer; only a page that exists but is
  // malformed throws.
  if (!page) co_return std::nullopt;
  co_return OfferFromPage(*page);
}

}  // namespace bonuses
