#pragma once

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "level/economy/economy_reward_array.h"
#include "level/economy/economy_source.h"
#include "level/economy/meta_economies.h"
#include "rewards/reward.h"

namespace rewards {

/// The chest file of a chapter, as the chapter loader reads it; throws when the chapter has none.
class IChapterEconomySource {
 public:
  virtual ~IChapterEconomySource() = default;
  virtual std::shared_ptr<const level::ChapterEconomyData> GetChapterEconomy(int chapterId) = 0;
};

/// The chests of the player's quests: each quest's save id and current bundle, daily quests
/// first, then weekly.
class IQuestRewardSource {
 public:
  virtual ~IQuestRewardSource() = default;
  virtual std::vector<std::pair<int, std::shared_ptr<const level::EconomyRewardArray>>>
  GetQuestRewards() const = 0;
};

/// The rewards of one source, by id.
class RewardHandler {
 public:
  explicit RewardHandler(RewardEntityResolver& resolver) : _resolver(resolver) {}
  virtual ~RewardHandler() = default;

  virtual RewardType Type() const = 0;
  /// Sets the multiplier and its target (none clears it) of the reward `id`, if there is one.
  void SetMultiplier(int id, float multiplier,
                     std::optional<level::RewardDataEntityType> target = std::nullopt);
  /// Starts granting the reward `id`, if there is one, without waiting.
  void Apply(int id);
  void Init(int chapterId) { LoadRewards(chapterId); }
  RewardPtr GetReward(int id) const;
  RewardDataPtr GetRewardData(int id) const;
  /// Throws std::invalid_argument for an id it holds already.
  void AddReward(int id, RewardPtr reward);

 protected:
  virtual void LoadRewards(int chapterId) = 0;
  /// A reward of kind R over data of kind D holding `entities`.
  template <class R, class D>
  RewardPtr Make(int id, std::vector<level::RewardEntityPtr> entities) {
    auto data = std::make_shared<D>();
    data->Id = id;
    data->Rewards = std::move(entities);
    return std::make_shared<R>(_resolver, std::move(data));
  }

  RewardEntityResolver& _resolver;
  std::map<int, RewardPtr> _rewards;
};

/// Each level of a chapter pays its coins for three stars, unless level completion replaces it.
class LevelRewardHandler : public RewardHandler {
 public:
  LevelRewardHandler(RewardEntityResolver& resolver, level::IEconomySource& economy)
      : RewardHandler(resolver), _economy(economy) {}
  RewardType Type() const override { return RewardType::LevelReward; }

 protected:
  void LoadRewards(int chapterId) override;

 private:
  level::IEconomySource& _economy;
};

/// The stages of the score chest; the chapter does not matter.
class ScoreBonusRewardHandler : public RewardHandler {
 public:
  ScoreBonusRewardHandler(RewardEntityResolver& resolver, level::IEconomySource& economy)
      : RewardHandler(resolver), _economy(economy) {}
  RewardType Type() const override { return RewardType::ScoreBonusReward; }

 protected:
  void LoadRewards(int chapterId) override;

 private:
  level::IEconomySource& _economy;
};

/// The hourly chests of a chapter.
class HourlyRewardHandler : public RewardHandler {
 public:
  HourlyRewardHandler(RewardEntityResolver& resolver, IChapterEconomySource& chapters)
      : RewardHandler(resolver), _chapters(chapters) {}
  RewardType Type() const override { return RewardType::HourlyReward; }

 protected:
  void LoadRewards(int chapterId) override;

 private:
  IChapterEconomySource& _chapters;
};

/// The chests of the player's quests, rebuilt on every load, under the quests' save ids.
class QuestRewardHandler : public RewardHandler {
 public:
  QuestRewardHandler(RewardEntityResolver& resolver, IQuestRewardSource& quests)
      : RewardHandler(resolver), _quests(quests) {}
  RewardType Type() const override { return RewardType::Quest; }

 protected:
  void LoadRewards(int chapterId) override;

 private:
  IQuestRewardSource& _quests;
};

/// The reward for completing a chapter, under the chapter id.
class ChapterProgressRewardHandler : public RewardHandler {
 public:
  ChapterProgressRewardHandler(RewardEntityResolver& resolver, IChapterEconomySource& chapters)
      : RewardHandler(resolver), _chapters(chapters) {}
  RewardType Type() const override { return RewardType::ChapterProgress; }

 protected:
  void LoadRewards(int chapterId) override;

 private:
  IChapterEconomySource& _chapters;
};

/// The level-start slot machine's rewards. The slot machine pays what it draws into the wallet,
/// the level and the booster inventory itself, so this source holds nothing, and the reward model
/// registers no handler for its type: granting a slots reward by type fails as for any type
/// without a handler.
class SlotsRewardHandler : public RewardHandler {
 public:
  using RewardHandler::RewardHandler;
  RewardType Type() const override { return RewardType::SlotsReward; }

 protected:
  void LoadRewards(int) override {}
};

/// Attack buffs: nothing per chapter; the buff code adds its rewards one by one.
class ActiveEffectsRewardHandler : public RewardHandler {
 public:
  using RewardHandler::RewardHandler;
  RewardType Type() const override { return RewardType::ActiveEffect; }

 protected:
  void LoadRewards(int) override {}
};

}  // namespace rewards
