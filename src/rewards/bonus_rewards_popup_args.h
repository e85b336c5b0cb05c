#pragma once

#include <functional>
#include <string>
#include <vector>

#include "level/economy/reward_entities.h"

namespace rewards {

/// The arguments of the popup that shows a list of granted rewards.
struct BonusRewardsPopupArgs {
  std::string TitleText;
  std::string ContentText;
  std::string ClaimBtnText;
  std::vector<level::RewardEntityPtr> Rewards;
  bool WithFlyingAnim = false;
  std::function<void()> OnClaimClicked;
};

}  // namespace rewards
