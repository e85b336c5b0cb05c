#include "rewards/reward.h"

namespace rewards {

engine::Task<> RewardBase::Apply() {
  // Held for the whole grant: a handler may drop this reward's data meanwhile.
  const RewardDataPtr data = GetApplicableRewardData();
  if (data) {
    for (const level::RewardEntityPtr& entity : data->Rewards) {
      const bool scaled =
          entity && _multiplier > 1.0f && (!_target || entity->RewardEntityType() == *_target);
      co_await _resolver.ApplyRewardEntity(scaled ? entity->Multiply(_multiplier) : entity, false);
    }
  }
  _modifiedRewardData.reset();
}

}  // namespace rewards
