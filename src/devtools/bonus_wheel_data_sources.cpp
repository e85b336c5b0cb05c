/*
 * Answers the bonus wheel's requests without a server, in two ways. MockBonusWheelDataSource waits
 * a fixed delay and returns canned wheels, statuses and offers, with random landings.
 * BonusWheelCheatDataSource returns the wheel, spin and offer held in its fields, and Simulate
 * first makes the spin, offer and purchase calls succeed, fail or go offline as RequestStatuses
 * says. Those three read their object again after the wait, so the cheat source must outlive its
 * pending calls.
 */
#include "devtools/bonus_wheel_data_sources.h"

#include <stdexcept>

#include "engine/random.h"

namespace devtools {
namespace {

using namespace bonuses;

constexpr int kCoinSku = 4500001;
constexpr int kEnergySku = 4500002;

level::SkuData Sku(int skuId, double amount) {
  level::SkuData sku;
  sku.skuId = skuId;
  sku.additionalData = level::SkuAdditionalData{.amount = amount};
  return sku;
}

BonusWheelWedgeDetails Wedge(WedgeType type, int skuId, double amount) {
  return BonusWheelWedgeDetails{type, {Sku(skuId, amount)}};
}

}  // namespace

// Inner wedges 0 to 3 are coins and 4 to 7 energy; outer wedges 0 to 4 are energy and 5 to 7
// coins. Index 4 is thus the only one where both rings hold the same kind.
BonusWheelDetails MockBonusWheelDataSource::StandardWheel(std::string wheelId) {
  BonusWheelDetails wheel;
  wheel.WheelId = std::move(wheelId);
  wheel.Type = WheelType::Regular;
  for (int i = 0; i < 8; ++i) {
    wheel.InnerWedges.push_back(Wedge(WedgeType::Regular, i < 4 ? kCoinSku : kEnergySku, 100));
    wheel.OuterWedges.push_back(Wedge(WedgeType::Regular, i < 5 ? kEnergySku : kCoinSku, 100));
  }
  return wheel;
}

// Each ring has one golden wedge, at different indexes: 6 inside and 7 outside, worth 250 coins
// against 100 elsewhere.
BonusWheelDetails MockBonusWheelDataSource::GoldenWheel() {
  BonusWheelDetails wheel;
  wheel.WheelId = "1";
  wheel.Type = WheelType::Regular;
  for (int i = 0; i < 8; ++i) {
    const bool innerGolden = i == 6;
    const bool outerGolden = i == 7;
    wheel.InnerWedges.push_back(Wedge(innerGolden ? WedgeType::Golden : WedgeType::Regular,
                                      kCoinSku, innerGolden ? 250 : 100));
    wheel.OuterWedges.push_back(Wedge(outerGolden ? WedgeType::Golden : WedgeType::Regular,
                                      kCoinSku, outerGolden ? 250 : 100));
  }
  return wheel;
}

engine::Task<BonusWheelStatus> MockBonusWheelDataSource::GetBonusWheelStatuses() {
  co_await engine::DelayMs(kDelayMs);
  co_return BonusWheelStatus{.SpunWheelIds = std::vector<std::string>{"1", "3"},
                             .PendingRegularSpinWheelIds = std::vector<std::string>{"2"},
                             .PendingSuperSpinWheelIds = std::vector<std::string>{"4"}};
}

engine::Task<BonusWheelDetails> MockBonusWheelDataSource::GetBonusWheelDetails(
    std::string wheelId) {
  co_await engine::DelayMs(kDelayMs);
  co_return StandardWheel(std::move(wheelId));
}

engine::Task<BonusWheelSpinDetails> MockBonusWheelDataSource::SpinBonusWheel(std::string) {
  co_await engine::DelayMs(kDelayMs);
  // One draw after another, in this order.
  BonusWheelSpinDetails spin;
  // A draw of 0 to 49 gives Regular, from 50 up Jackpot. The type is drawn apart from the landing
  // indexes and the rewards are a fixed pair, so none of them follows from the others.
  spin.ResultType =
      engine::Random::Range(0, 100) < 50 ? SpinResultType::Regular : SpinResultType::Jackpot;
  spin.InnerRingWedge.Index = engine::Random::Range(0, 8);
  spin.OuterRingWedge.Index = engine::Random::Range(0, 8);
  spin.Rewards = {Sku(kCoinSku, 100), Sku(kEnergySku, 100)};
  co_return spin;
}

engine::Task<BonusWheelDetails> MockBonusWheelDataSource::PurchaseBonusWheel(
    BonusWheelPurchaseRequestBody) {
  co_await engine::DelayMs(kDelayMs);
  co_return GoldenWheel();
}

engine::Task<BonusWheelStatus> MockBonusWheelDataSource::MigrateBonusWheel(
    BonusWheelMigrateRequestBody) {
  co_await engine::DelayMs(kDelayMs);
  // Nothing is stored, so GetBonusWheelStatuses still gives its own lists after a migration.
  co_return BonusWheelStatus{.SpunWheelIds = std::vector<std::string>{"1", "2"},
                             .PendingRegularSpinWheelIds = std::vector<std::string>{"4"},
                             .PendingSuperSpinWheelIds = std::vector<std::string>{"3"}};
}

engine::Task<std::optional<GoldenLuckySpinState>>
MockBonusWheelDataSource::GetPaymentPageGoldenBonusWheelOffer() {
  co_await engine::DelayMs(kOfferDelayMs);
  co_return GoldenLuckySpinState{2, "com.bundle.3.99", 3.99};
}

const char* NameOf(BonusWheelCheatDataSource::RequestStatusType status) {
  switch (status) {
    case BonusWheelCheatDataSource::RequestStatusType::Success:
      return "Success";
    case BonusWheelCheatDataSource::RequestStatusType::Fail:
      return "Fail";
    case BonusWheelCheatDataSource::RequestStatusType::Offline:
      return "Offline";
  }
  return "Success";
}

// Offline throws without any wait, Fail only after kRequestMs, and Success just waits. The error
// text names the status, such as "Status = Fail". The status comes by value, so changing
// RequestStatuses during the wait does not affect a call under way.
engine::Task<> BonusWheelCheatDataSource::Simulate(RequestStatusType status) {
  const std::string failure = std::string("Status = ") + NameOf(status);
  if (status == RequestStatusType::Offline) throw std::runtime_error(failure);
  co_await engine::DelayMs(kRequestMs);
  if (status == RequestStatusType::Fail) throw std::runtime_error(failure);
}

engine::Task<BonusWheelStatus> BonusWheelCheatDataSource::GetBonusWheelStatuses() {
  co_return BonusWheelStatus{};
}

engine::Task<BonusWheelDetails> BonusWheelCheatDataSource::GetBonusWheelDetails(std::string) {
  // Here the name means the data member, which hides the type of the same name inside the class;
  // in the return type above it is still the type.
  co_return BonusWheelDetails;
}

engine::Task<BonusWheelSpinDetails> BonusWheelCheatDataSource::SpinBonusWheel(std::string) {
  co_await Simulate(RequestStatuses.RequestStatus_BonusWheelSpinDetails);
  // Read after the wait, so a spin stored meanwhile is the one returned.
  co_return BonusWheelSpinDetails;
}

engine::Task<std::optional<GoldenLuckySpinState>>
BonusWheelCheatDataSource::GetPaymentPageGoldenBonusWheelOffer() {
  co_await Simulate(RequestStatuses.RequestStatus_GoldenSpinDetails);
  co_return GoldenLuckySpinState;
}

engine::Task<BonusWheelDetails> BonusWheelCheatDataSource::PurchaseBonusWheel(
    BonusWheelPurchaseRequestBody) {
  // A purchase that succeeds yields the same wheel as GetBonusWheelDetails, since the source holds
  // just one.
  co_await Simulate(RequestStatuses.RequestStatus_GoldenSpin_SpinDetails);
  co_return co_await GetBonusWheelDetails({});
}

engine::Task<BonusWheelStatus> BonusWheelCheatDataSource::MigrateBonusWheel(
    BonusWheelMigrateRequestBody) {
  co_return co_await GetBonusWheelStatuses();
}

}  // namespace devtools
