/*
 * Decides whether shop items count as on sale and turns reward amounts into display text; nothing
 * is stored between calls, and both the list check and the entity formatter hand their work to the
 * single-value function beside them.
 */
#include "store/shop/shop_utils.h"

#include <stdexcept>

#include "core/string_extensions.h"
#include "rewards/active_effects/active_effect.h"

namespace store {

// One reward without a boost takes the whole bundle off sale: amounts going from 100 to 150 and
// from 5 to 5 give false, because 5 >= 5. A null item is never on sale, and null rewards are
// skipped.
bool ShopUtils::IsItemOnSale(const level::ShopItemData* item) {
  if (!item || item->DiscountPercentage() < 1) return false;
  for (const auto& reward : item->RewardArray().GetList()) {
    if (!reward) continue;
    // The reward must have been boosted from an amount it had before.
    if (reward->OldRewardCount() < 1 || reward->OldRewardCount() >= reward->RewardCount()) {
      return false;
    }
  }
  return true;
}

bool ShopUtils::IsAnyItemOnSale(const ShopItems* items) {
  if (!items) return false;
  for (const auto& item : *items) {
    if (IsItemOnSale(item.get())) return true;
  }
  return false;
}

std::string ShopUtils::FormatReward(level::RewardDataEntityType rewardType, int count) {
  using Type = level::RewardDataEntityType;
  switch (rewardType) {
    case Type::CoinsReward:
      return core::StringExtensions::AddSeparatorToBigNumber(count);
    case Type::EnergyReward:
    case Type::BoosterReward:
    case Type::StarsReward:
      return std::to_string(count);
    case Type::ActiveEffectReward:
      return rewards::ActiveEffect::FormatExpiryForShop(count);
    default:
      return {};
  }
}

std::string ShopUtils::FormatRewardCount(const level::RewardEntityPtr& reward) {
  if (!reward) throw std::invalid_argument("No reward to format");
  return FormatReward(reward->RewardEntityType(), reward->RewardCount());
}

}  // namespace store
