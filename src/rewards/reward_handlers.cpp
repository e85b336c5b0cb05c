/*
 * Keeps each source's rewards in a map by id, filled from economy, chapter or quest data. Init()
 * runs the handler's LoadRewards(), which wraps entity lists with Make() and stores them through
 * AddReward(). Since AddReward() rejects an id already held, loading the same ids twice throws,
 * except for quests, whose map is cleared first.
 */
#include "rewards/reward_handlers.h"

#include <stdexcept>

#include "level/economy/global_economy.h"
#include "level/economy/level_economy.h"

namespace rewards {
namespace {

/// The coins a level pays for three stars.
constexpr int kFullStars = 3;

}  // namespace

void RewardHandler::SetMultiplier(int id, float multiplier,
                                  std::optional<level::RewardDataEntityType> target) {
  auto found = _rewards.find(id);
  if (found == _rewards.end()) return;
  found->second->SetMultiplierTargetingType(target);
  found->second->SetMultiplier(multiplier);
}

void RewardHandler::Apply(int id) {
  auto found = _rewards.find(id);
  if (found == _rewards.end()) return;
  // Not awaited: a failed grant is logged as unobserved.
  found->second->Apply();
}

RewardPtr RewardHandler::GetReward(int id) const {
  auto found = _rewards.find(id);
  return found == _rewards.end() ? nullptr : found->second;
}

RewardDataPtr RewardHandler::GetRewardData(int id) const {
  const RewardPtr reward = GetReward(id);
  return reward ? reward->GetApplicableRewardData() : nullptr;
}

void RewardHandler::AddReward(int id, RewardPtr reward) {
  // On a clash emplace leaves the held reward in place, so the map is unchanged when this throws.
  if (!_rewards.emplace(id, std::move(reward)).second) {
    throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                std::to_string(id));
  }
}

void LevelRewardHandler::LoadRewards(int chapterId) {
  const auto economy = _economy.GetEconomy<level::LevelEconomy>();
  // Missing level data is an error here, while the score chest's loader just adds nothing.
  if (!economy) throw std::runtime_error("No LevelEconomy for the level rewards");
  for (const auto& levelData : economy->GetChapterLevels(chapterId)) {
    const int id = levelData->LevelId();
    AddReward(id, Make<LevelReward, LevelRewardData>(
                      id, {std::make_shared<level::CoinsRewardEntity>(
                              levelData->GetTotalCoinsForStars(kFullStars), 0)}));
  }
}

void ScoreBonusRewardHandler::LoadRewards(int) {
  const auto global = _economy.GetEconomy<level::GlobalEconomy>();
  if (!global || !global->ScoreChest) return;
  for (const auto& stage : global->ScoreChest->StageScoreData) {
    AddReward(stage.Id, Make<ScoreBonusReward, ScoreBonusRewardData>(
                            stage.Id, stage.RewardArray().GetList()));
  }
}

void HourlyRewardHandler::LoadRewards(int chapterId) {
  const auto chapter = _chapters.GetChapterEconomy(chapterId);
  if (!chapter) return;
  for (const auto& entry : chapter->HourlyRewards()) {
    AddReward(entry.ID(),
              Make<HourlyReward, HourlyRewardData>(entry.ID(), entry.Rewards().GetList()));
  }
}

void QuestRewardHandler::LoadRewards(int) {
  _rewards.clear();
  for (const auto& [saveId, bundle] : _quests.GetQuestRewards()) {
    // If id 7 comes twice, the first bundle stays; without this check AddReward() would throw and
    // leave the load half done.
    if (_rewards.count(saveId) != 0) continue;
    // A quest without a bundle still gets a reward, one with no entities, so its lookup is not
    // null.
    AddReward(saveId,
              Make<QuestReward, QuestRewardData>(
                  saveId, bundle ? bundle->GetList() : std::vector<level::RewardEntityPtr>{}));
  }
}

void ChapterProgressRewardHandler::LoadRewards(int chapterId) {
  const auto chapter = _chapters.GetChapterEconomy(chapterId);
  // Its data keeps Id 0: the reward is known by the chapter id.
  std::vector<level::RewardEntityPtr> entities;
  if (chapter) entities = chapter->ProgressRewards().Rewards().GetList();
  // Added even when no chapter came back, then with no entities. For chapter 4 the key is 4 while
  // the data's Id is 0, so find it by key, not by Id.
  AddReward(chapterId, Make<ChapterProgressReward, ChapterProgressRewardData>(0, entities));
}

}  // namespace rewards
