#include "rewards/reward.h"

namespace rewards {

float RewardBase::MultiplierOf(const level::RewardDataEntity& entity) const {
  if (!_multiplierTargetingType) return _multiplier;
  const auto own = _kindMultipliers.find(entity.RewardEntityType());
  if (own != _kindMultipliers.end()) return own->second;
  // A target set after its multiplier: the multiplier is that kind's.
  return entity.RewardEntityType() == *_multiplierTargetingType ? _multiplier : 1.0f;
}

engine::Task<> RewardBase::Apply() {
  // Held for the whole grant: a handler may drop this reward's data meanwhile.
  const RewardDataPtr data = GetApplicableRewardData();
  if (data) {
    for (const level::RewardEntityPtr& entity : data->Rewards) {
      const float multiplier = entity ? MultiplierOf(*entity) : 1.0f;
      const bool scaled = multiplier > 1.0f;
      co_await _resolver.ApplyRewardEntity(scaled ? entity->Multiply(multiplier) : entity, false);
    }
  }
  _modifiedRewardData.reset();
}

}  // namespace rewards
