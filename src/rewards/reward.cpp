#include "rewards/reward.h"

namespace rewards {

engine::Task<> RewardBase::Apply() {
  // Held for the whole grant: a handler may drop this reward's data meanwhile.
  const RewardDataPtr data = GetApplicableRewardData();
  if (data) {
    for (const level::RewardEntityPtr& entity : data->Rewards) {
      float multiplier = _multiplier;
      if (entity) {
        const auto own = _kindMultipliers.find(entity->RewardEntityType());
        if (own != _kindMultipliers.end()) multiplier = own->second;
      }
      const bool scaled = entity && multiplier > 1.0f;
      co_await _resolver.ApplyRewardEntity(scaled ? entity->Multiply(multiplier) : entity, false);
    }
  }
  _modifiedRewardData.reset();
}

}  // namespace rewards
