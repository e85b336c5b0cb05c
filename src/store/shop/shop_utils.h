#pragma once

#include <memory>
#include <string>
#include <vector>

#include "level/economy/reward_entities.h"
#include "level/economy/shop_item_data.h"

namespace store {

using ShopItems = std::vector<std::shared_ptr<level::ShopIapItemData>>;

/// The sale rule and the reward amounts as the shop's item views show them.
class ShopUtils {
 public:
  /// On sale: a discount of at least 1 % and every reward boosted from a former amount of at
  /// least 1 (an empty bundle passes that test).
  static bool IsItemOnSale(const level::ShopItemData* item);
  static bool IsAnyItemOnSale(const ShopItems* items);

  /// Coins with "," between groups of three digits; energy, boosters and stars as plain
  /// numbers; attack buffs as their minutes ("15m"); anything else as empty text.
  static std::string FormatReward(level::RewardDataEntityType rewardType, int count);
  /// FormatReward of the entity's type and count; throws on a missing entity.
  static std::string FormatRewardCount(const level::RewardEntityPtr& reward);
};

}  // namespace store
