#pragma once

#include "player_data/save/user_model.h"
#include "rewards/reward_handlers.h"

namespace rewards {

/// The chests of the quests in the player record: each quest's save id and current bundle,
/// daily quests first.
class UserQuestRewards : public IQuestRewardSource {
 public:
  explicit UserQuestRewards(player_data::UserModel& userModel) : _userModel(userModel) {}

  std::vector<std::pair<int, std::shared_ptr<const level::EconomyRewardArray>>> GetQuestRewards()
      const override {
    std::vector<std::pair<int, std::shared_ptr<const level::EconomyRewardArray>>> rewards;
    for (const auto& quest : _userModel.GetQuestProgressData().GetAllQuests()) {
      if (quest) rewards.emplace_back(quest->QuestSaveId, quest->CurrentRewardData.Value);
    }
    return rewards;
  }

 private:
  player_data::UserModel& _userModel;
};

}  // namespace rewards
