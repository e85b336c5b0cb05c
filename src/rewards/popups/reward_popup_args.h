#pragma once

#include <vector>

#include "core/popups/popup_type.h"
#include "level/economy/reward_entities.h"
#include "rewards/reward.h"
#include "rewards/reward_controller.h"

namespace rewards {

/// Where a chest comes from; carried for its callers, not read by the popup.
enum class RewardPopupType {
  ScoreChest = 0,
  HourlyChest = 1,
  MapChest = 2,
  QuestChest = 3,
  JackpotChest = 4
};

/// The arguments of the chest popup. Everything it lists has been granted already.
struct RewardPopupArgs {
  /// The multiplier the caller has applied already; above 1 it shows its banner and yellow
  /// amounts.
  float AppliedMultiplier = 0;
  int RewardId = 0;
  /// The source: it picks the video placement and multiplier and the jackpot banner.
  rewards::RewardType RewardType = rewards::RewardType::BonusBoxReward;
  RewardPopupType PopupType = RewardPopupType::ScoreChest;
  /// The chest's skin.
  core::RewardChestType RewardChestType = core::RewardChestType::None;
  /// What was granted; for the reward controller's chests, the reward model's own entities.
  std::vector<level::RewardEntityPtr> Rewards;
  /// Filled by the popup when shown.
  std::vector<RewardItem> Items;
  /// Shown ahead of the rewards.
  std::vector<RewardItem> AdditionalRewards;
};

/// The arguments of the flying rewards popup: what flies, and the multiplier already in its
/// amounts.
struct FlyingRewardPopupArgs {
  std::vector<level::RewardEntityPtr> Rewards;
  float AppliedMultiplier = 1;
};

}  // namespace rewards
