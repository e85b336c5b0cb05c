#pragma once

#include <vector>

#include "rewards/active_effects/active_effect.h"
#include "rewards/reward_controller.h"

namespace rewards {

/// Small rules of the attack buffs shared by the reward screens and the buff tutorials.
class ActiveEffectsUtils {
 public:
  /// The whole minutes to add to `effect` so that `duration` minutes remain: the truncated
  /// difference, never below 0 nor above `duration`.
  static int GetClampedTime(const ActiveEffect& effect, int duration, engine::DateTime now);
  /// Buffs first, by their minutes (longest first when `descending`), then the other rewards in
  /// their order; equal minutes keep their order.
  static std::vector<RewardItem> OrderRewardListByAscendingActiveEffectTime(
      std::vector<RewardItem> rewards, bool descending);
};

}  // namespace rewards
