#pragma once

#include <optional>
#include <string>

#include "bonuses/wheel/bonus_wheel_records.h"
#include "bonuses/wheel/bonus_wheel_service.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "wallet/modules_common_util.h"

namespace bonuses {

/// Where wheels come from: the server, or a developer's canned or chosen answers. Every answer is
/// a record of its own; a failure fails the task.
class IBonusWheelDataSource {
 public:
  virtual ~IBonusWheelDataSource() = default;
  virtual engine::Task<BonusWheelStatus> GetBonusWheelStatuses() = 0;
  virtual engine::Task<BonusWheelDetails> GetBonusWheelDetails(std::string wheelId) = 0;
  virtual engine::Task<BonusWheelSpinDetails> SpinBonusWheel(std::string wheelId) = 0;
  /// The last spun wheel once the purchase has turned more of its wedges golden.
  virtual engine::Task<BonusWheelDetails> PurchaseBonusWheel(
      BonusWheelPurchaseRequestBody body) = 0;
  /// The statuses after the migration.
  virtual engine::Task<BonusWheelStatus> MigrateBonusWheel(BonusWheelMigrateRequestBody body) = 0;
  /// The golden spin offer of the shop; none when the shop has no golden spin page.
  virtual engine::Task<std::optional<GoldenLuckySpinState>>
  GetPaymentPageGoldenBonusWheelOffer() = 0;
};

/// The wheels of the bonus wheel service, and the golden spin offer of the payment page of type
/// 600 (fetching the page also registers its store product, so it can be bought afterwards).
class BonusWheelKIVDataSource : public engine::Owner, public IBonusWheelDataSource {
 public:
  static constexpr std::int32_t GOLDEN_LUCKY_SPIN_PAYMENT_PAGE_TYPE_ID = 600;

  BonusWheelKIVDataSource(BonusWheelKIVService& service, wallet::IPaymentPageService& pages)
      : _bonusWheelService(service), _paymentPageService(pages) {}

  engine::Task<BonusWheelStatus> GetBonusWheelStatuses() override;
  engine::Task<BonusWheelDetails> GetBonusWheelDetails(std::string wheelId) override;
  engine::Task<BonusWheelSpinDetails> SpinBonusWheel(std::string wheelId) override;
  engine::Task<BonusWheelDetails> PurchaseBonusWheel(BonusWheelPurchaseRequestBody body) override;
  engine::Task<BonusWheelStatus> MigrateBonusWheel(BonusWheelMigrateRequestBody body) override;
  engine::Task<std::optional<GoldenLuckySpinState>> GetPaymentPageGoldenBonusWheelOffer() override;

  /// The offer of a golden spin page: its first option and that option's first bundle. A page
  /// without either is malformed (std::runtime_error).
  static GoldenLuckySpinState OfferFromPage(const wallet::PaymentPage& page);

 private:
  BonusWheelKIVService& _bonusWheelService;
  wallet::IPaymentPageService& _paymentPageService;
  wallet::ModulesCommonUtil _pageFetcher;
};

BonusWheelStatus ToStatus(BonusWheelStatusResponse response);
BonusWheelDetails ToDetails(BonusWheelDetailsResponse response);

}  // namespace bonuses
