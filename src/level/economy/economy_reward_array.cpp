/*
 * Converts a reward bundle to and from a flat list of entities. AddRewards files entities into the
 * members by the kind they report, and GetList collects the members again in a fixed order, so a
 * round trip can change the order and drop entries.
 */
#include "level/economy/economy_reward_array.h"

#include <spdlog/spdlog.h>

namespace level {

namespace {

// Leaves out null as well as a count of 0: a setter or a failed cast in AddRewards can make a
// single kind null.
template <class T>
void AddIfCounted(std::vector<RewardEntityPtr>& list, const std::shared_ptr<T>& entity) {
  if (entity && entity->RewardCount() != 0) list.push_back(entity);
}

// Gives null when the entity's class does not fit the kind it reported.
template <class T>
std::shared_ptr<T> As(const RewardEntityPtr& entity) {
  return std::dynamic_pointer_cast<T>(entity);
}

}  // namespace

std::vector<RewardEntityPtr> EconomyRewardArray::GetList() const {
  std::vector<RewardEntityPtr> list;
  AddIfCounted(list, _coins);
  AddIfCounted(list, _energy);
  // Boosters and effects are tested for null only, so an entry with a count of 0 stays in the
  // list.
  for (const auto& booster : _boosters) {
    if (booster) list.push_back(booster);
  }
  for (const auto& effect : _activeEffects) {
    if (effect) list.push_back(effect);
  }
  AddIfCounted(list, _moves);
  AddIfCounted(list, _colorBomb);
  AddIfCounted(list, _piggyTier);
  AddIfCounted(list, _stars);
  return list;
}

void EconomyRewardArray::AddRewards(const std::vector<RewardEntityPtr>& rewards) {
  for (const RewardEntityPtr& reward : rewards) {
    if (!reward) continue;
    bool filed = true;
    switch (reward->RewardEntityType()) {
      case RewardDataEntityType::CoinsReward:
        // Assigning replaces and does not add up: coin rewards of 50 and then 30 leave the one of
        // 30.
        _coins = As<CoinsRewardEntity>(reward);
        break;
      case RewardDataEntityType::EnergyReward:
        _energy = As<EnergyRewardEntity>(reward);
        break;
      case RewardDataEntityType::BoosterReward:
        _boosters.push_back(As<BoosterRewardEntity>(reward));
        break;
      // Counts as filed, so a promo is dropped without the error below.
      case RewardDataEntityType::PromoReward:
        break;
      case RewardDataEntityType::MovesReward:
        _moves = As<MovesRewardEntity>(reward);
        break;
      case RewardDataEntityType::ColorBombReward:
        _colorBomb = As<ColorBombRewardEntity>(reward);
        break;
      case RewardDataEntityType::ActiveEffectReward:
        _activeEffects.push_back(As<ActiveEffectRewardEntity>(reward));
        break;
      case RewardDataEntityType::StarsReward:
        _stars = As<StarsRewardEntity>(reward);
        break;
      case RewardDataEntityType::PiggyTierReward:
        _piggyTier = As<PiggyTierRewardEntity>(reward);
        break;
      default:
        // A kind without a case is logged, and the loop goes on with the next reward.
        filed = false;
        break;
    }
    if (!filed) spdlog::error("!Critical, EconomyRewardArray cannot parse the reward.");
  }
}

}  // namespace level
