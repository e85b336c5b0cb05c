#include "bonuses/streak/cumulative_bonus_controller.h"

#include <memory>

#include "core/awaiter.h"
#include "core/save_utils.h"

namespace bonuses {

CumulativeBonusController::CumulativeBonusController(Services services)
    : _services(std::move(services)) {}

bool CumulativeBonusController::IsUnlocked() const {
  return _services.Features.IsCumulativeBonusEnabled();
}

engine::Task<> CumulativeBonusController::OnLaunch() {
  if (!IsUnlocked()) co_return;
  if (_services.DailyPicks) {
    _services.DailyPicks->Add(*this, &CumulativeBonusController::FetchState);
    co_return;
  }
  co_await FetchOncePerDay();
}

engine::Task<> CumulativeBonusController::FetchOncePerDay() {
  if (!_services.ServerDay) co_return;
  const std::int64_t today = _services.ServerDay();
  using Prefs = core::SaveUtils::PlayerPrefs;
  if (Prefs::GetString(LastFetchDayKey) == std::to_string(today)) co_return;
  auto answered = std::make_shared<core::Awaiter<>>();
  answered->AddRef();
  _services.DataSource.FetchState(
      [answered, today](CumulativeBonusState&) {
        Prefs::SetString(LastFetchDayKey, std::to_string(today));
        Prefs::Save();
        answered->Release();
      },
      [answered](CumulativeBonusState&) { answered->Release(); });
  co_await *answered;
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

engine::Task<> CumulativeBonusController::Grant(std::vector<level::RewardEntityPtr> rewards) {
  for (const level::RewardEntityPtr& reward : rewards) {
    co_await _services.Resolver.ApplyRewardEntity(reward, false);
  }
}

}  // namespace bonuses
