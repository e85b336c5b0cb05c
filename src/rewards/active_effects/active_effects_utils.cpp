/*
 * Works out how many minutes a buff can still be topped up by, and puts buffs ahead of other
 * rewards for display. Both are static helpers that keep no state.
 */
#include "rewards/active_effects/active_effects_utils.h"

#include <algorithm>
#include <cmath>

namespace rewards {

// For a duration of 30 with 12.4 minutes left, 17.6 is truncated to 17; with 40 left the result is
// 0. The duration must not be negative, or std::clamp's bounds would cross.
int ActiveEffectsUtils::GetClampedTime(const ActiveEffect& effect, int duration,
                                       engine::DateTime now) {
  const double remaining = effect.ExpiryTimeSpan(now).TotalMinutes();
  const double missing = std::trunc(static_cast<double>(duration) - remaining);
  return static_cast<int>(std::clamp(missing, 0.0, static_cast<double>(duration)));
}

std::vector<RewardItem> ActiveEffectsUtils::OrderRewardListByAscendingActiveEffectTime(
    std::vector<RewardItem> rewards, bool descending) {
  std::vector<RewardItem> buffs;
  std::vector<RewardItem> others;
  for (RewardItem& item : rewards) {
    // An item without an entity lands among the others, which lets the sort below read Entity
    // unchecked.
    const bool buff = item.Entity && item.Entity->RewardEntityType() ==
                                         level::RewardDataEntityType::ActiveEffectReward;
    (buff ? buffs : others).push_back(std::move(item));
  }
  std::stable_sort(buffs.begin(), buffs.end(),
                   [descending](const RewardItem& a, const RewardItem& b) {
                     return descending ? a.Entity->RewardCount() > b.Entity->RewardCount()
                                       : a.Entity->RewardCount() < b.Entity->RewardCount();
                   });
  buffs.insert(buffs.end(), std::make_move_iterator(others.begin()),
               std::make_move_iterator(others.end()));
  return buffs;
}

}  // namespace rewards
