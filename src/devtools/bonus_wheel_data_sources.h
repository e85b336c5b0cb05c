#pragma once

#include <optional>
#include <string>

#include "bonuses/wheel/bonus_wheel_data_source.h"
#include "engine/owner.h"

namespace devtools {

/// Canned wheels after fixed delays, without a server: the bonus wheel runs offline when this is
/// its data source. The game's composition never uses it.
class MockBonusWheelDataSource : public engine::Owner, public bonuses::IBonusWheelDataSource {
 public:
  static constexpr int kDelayMs = 3000;
  static constexpr int kOfferDelayMs = 1000;

  engine::Task<bonuses::BonusWheelStatus> GetBonusWheelStatuses() override;
  /// The standard wheel under any id.
  engine::Task<bonuses::BonusWheelDetails> GetBonusWheelDetails(std::string wheelId) override;
  /// A jackpot half the time and random landings, always paying 100 coins and 100 energy.
  engine::Task<bonuses::BonusWheelSpinDetails> SpinBonusWheel(std::string wheelId) override;
  engine::Task<bonuses::BonusWheelDetails> PurchaseBonusWheel(
      bonuses::BonusWheelPurchaseRequestBody body) override;
  engine::Task<bonuses::BonusWheelStatus> MigrateBonusWheel(
      bonuses::BonusWheelMigrateRequestBody body) override;
  engine::Task<std::optional<bonuses::GoldenLuckySpinState>> GetPaymentPageGoldenBonusWheelOffer()
      override;

  static bonuses::BonusWheelDetails StandardWheel(std::string wheelId);
  static bonuses::BonusWheelDetails GoldenWheel();
};

/// Answers whatever the developer last chose in the wheel's panel, and lets three requests
/// succeed, fail or behave as offline. The answers are copies of the panel's records, not the
/// records themselves: whatever the wheel does with an answer leaves the panel's choice as the
/// developer set it, for the next request too.
class BonusWheelCheatDataSource : public engine::Owner, public bonuses::IBonusWheelDataSource {
 public:
  enum class RequestStatusType { Success = 0, Fail = 1, Offline = 2 };
  struct RequestStatus {
    RequestStatusType RequestStatus_BonusWheelSpinDetails = RequestStatusType::Success;
    RequestStatusType RequestStatus_GoldenSpinDetails = RequestStatusType::Success;
    RequestStatusType RequestStatus_GoldenSpin_SpinDetails = RequestStatusType::Success;
  };
  /// How long a simulated request takes unless it is offline.
  static constexpr int kRequestMs = 500;

  engine::Task<bonuses::BonusWheelStatus> GetBonusWheelStatuses() override;
  /// The chosen wheel, whatever the id.
  engine::Task<bonuses::BonusWheelDetails> GetBonusWheelDetails(std::string wheelId) override;
  engine::Task<bonuses::BonusWheelSpinDetails> SpinBonusWheel(std::string wheelId) override;
  engine::Task<bonuses::BonusWheelDetails> PurchaseBonusWheel(
      bonuses::BonusWheelPurchaseRequestBody body) override;
  engine::Task<bonuses::BonusWheelStatus> MigrateBonusWheel(
      bonuses::BonusWheelMigrateRequestBody body) override;
  engine::Task<std::optional<bonuses::GoldenLuckySpinState>> GetPaymentPageGoldenBonusWheelOffer()
      override;

  bonuses::BonusWheelDetails BonusWheelDetails;
  bonuses::BonusWheelSpinDetails BonusWheelSpinDetails;
  bonuses::GoldenLuckySpinState GoldenLuckySpinState{0, "nothing yet ;)", 5.0};
  RequestStatus RequestStatuses;

 private:
  /// Fails at once when offline, else after the request's time when it fails.
  engine::Task<> Simulate(RequestStatusType status);
};

const char* NameOf(BonusWheelCheatDataSource::RequestStatusType status);

}  // namespace devtools
