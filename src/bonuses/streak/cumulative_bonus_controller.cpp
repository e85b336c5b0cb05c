/*
 * Runs the streak's claims: the data source's answer reaches ResolveReceivedRewards, which hands
 * the reward list to the Grant coroutine. The feature switch is tested when subscribing and again
 * at each fetch and claim.
 */
#include "bonuses/streak/cumulative_bonus_controller.h"

namespace bonuses {

CumulativeBonusController::CumulativeBonusController(Services services) : _services(services) {}

bool CumulativeBonusController::IsUnlocked() const {
  return _services.Features.IsCumulativeBonusEnabled();
}

engine::Task<> CumulativeBonusController::OnLaunch() {
  // With the switch off at this moment nothing subscribes to the picks.
  if (IsUnlocked()) _services.DailyPicks.Add(*this, &CumulativeBonusController::FetchState);
  co_return;
}

void CumulativeBonusController::FetchState() {
  if (IsUnlocked()) _services.DataSource.FetchState(nullptr, nullptr);
}

void CumulativeBonusController::ClaimGift() {
  if (!IsUnlocked()) return;
  _services.DataSource.ClaimGift(
      [this](CumulativeBonusState& state) { ResolveReceivedRewards(state); }, nullptr);
}

engine::Task<> CumulativeBonusController::ResolveReceivedRewards(
    const CumulativeBonusState& state) {
  // A copy: a later claim may replace the list while these are granted.
  return Grant(state.ReceivedRewards);
}

// The list is a by-value parameter so that the coroutine frame owns it across each co_await.
engine::Task<> CumulativeBonusController::Grant(std::vector<level::RewardEntityPtr> rewards) {
  for (const level::RewardEntityPtr& reward : rewards) {
    co_await _services.Resolver.ApplyRewardEntity(reward, false);
  }
}

}  // namespace bonuses
