/*
 * Checks how the reward model finds, scales and grants rewards through one handler for each reward
 * type, and how a player's quests turn into reward bundles. The fixture's constructor fills the
 * economy records and the quest list; InitChapter then lets the handlers build their rewards from
 * those and from the fake sources, and lookups go by type and id. A source's data must therefore
 * be in place before the Init call that reads it. Grants finish on the scheduler, so Apply pumps
 * it before a test reads the balances. The quest source test at the end uses a plain UserModel
 * instead of the fixture.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "level/economy/level_economy.h"
#include "rewards/reward_model.h"
#include "rewards/user_quest_rewards.h"
#include "rewards_fixture.h"

namespace rewards {
namespace {

using level::RewardDataEntityType;

// Builds a new economy at each call and derives its values from the chapter, so a lookup shows
// which chapter it came from: chapter 3 gives hourly id 4 with 30 coins, chapter 5 gives id 6 with
// 50.
class ChapterSource : public IChapterEconomySource {
 public:
  std::shared_ptr<const level::ChapterEconomyData> GetChapterEconomy(int chapterId) override {
    // A chapter's count starts at zero on its first use; the tests compare these counts to see
    // whether a chapter was read again.
    ++loads[chapterId];
    auto data = std::make_shared<level::ChapterEconomyData>();
    level::ChapterEconomyHourlyReward hourly;
    hourly._id = chapterId + 1;
    hourly._rewardArray.SetCoins(std::make_shared<level::CoinsRewardEntity>(10 * chapterId));
    data->_hourlyRewards.push_back(hourly);
    data->_progressRewards._rewardArray.SetStars(std::make_shared<level::StarsRewardEntity>(3));
    return data;
  }
  std::map<int, int> loads;
};

// Hands out a copy of `quests`, so a test can change the list between loads without touching what
// an earlier call returned.
class QuestSource : public IQuestRewardSource {
 public:
  std::vector<std::pair<int, std::shared_ptr<const level::EconomyRewardArray>>> GetQuestRewards()
      const override {
    return quests;
  }
  std::vector<std::pair<int, std::shared_ptr<const level::EconomyRewardArray>>> quests;
};

class RewardModelTest : public ::testing::Test, public testing::RewardsFixture {
 protected:
  RewardModelTest() {
    auto levels = std::make_shared<level::LevelEconomy>();
    for (int chapter : {3, 5}) {
      auto row = std::make_shared<level::LevelData>();
      row->_chapterId = chapter;
      // Gives the level ids 3001 and 5001, one level for each chapter under test.
      row->_levelId = chapter * 1000 + 1;
      levels->_data.push_back(row);
    }
    economy.records["LevelEconomy"] = levels;
    // Copies the fixture's record and adds a score chest, so its other settings stay. The record
    // must already exist, as it is dereferenced here.
    auto global = std::make_shared<level::GlobalEconomy>(
        *std::static_pointer_cast<const level::GlobalEconomy>(economy.records["GlobalEconomy"]));
    global->ScoreChest = level::ScoreProgressData{};
    level::StageScoreData stage;
    stage.Id = 0;
    stage._rewardArray.SetCoins(std::make_shared<level::CoinsRewardEntity>(100));
    stage._rewardArray.SetEnergy(std::make_shared<level::EnergyRewardEntity>(5));
    global->ScoreChest->StageScoreData.push_back(stage);
    economy.records["GlobalEconomy"] = global;
    auto bundle = std::make_shared<level::EconomyRewardArray>();
    bundle->SetCoins(std::make_shared<level::CoinsRewardEntity>(7));
    // Id 42 comes twice and 43 has no bundle, so loading has to cope with duplicates and null. The
    // first test below expects 42 to keep a single reward.
    quests.quests = {{42, bundle}, {42, bundle}, {43, nullptr}};
  }

  void Apply(RewardType type, int id) {
    // Throws std::out_of_range when the type has no handler; in that case the pump is not reached.
    model.ApplyRewardByType(type, id);
    scheduler.Pump();
  }

  ChapterSource chapters;
  QuestSource quests;
  // Members are built in this order: the sources and the model come before the handlers, and the
  // handlers before `init`, which takes them all.
  RewardModel model;
  // The name does not hide the `level` namespace, because lookup before `::` passes over
  // variables.
  LevelRewardHandler level{resolver, economy};
  ScoreBonusRewardHandler score{resolver, economy};
  HourlyRewardHandler hourly{resolver, chapters};
  QuestRewardHandler quest{resolver, quests};
  ChapterProgressRewardHandler chapter{resolver, chapters};
  ActiveEffectsRewardHandler buffs{resolver};
  RewardInitializeController init{model, level, score, hourly, quest, chapter, buffs};
};

TEST_F(RewardModelTest, ChaptersLoadOnceAndTheScoreChestWithTheFirst) {
  init.InitChapter(3);
  init.InitChapter(5);
  // The repeat of chapter 3 must load nothing: each chapter stays at two reads, one by the hourly
  // and one by the progress handler.
  init.InitChapter(3);
  EXPECT_EQ(chapters.loads, (std::map<int, int>{{3, 2}, {5, 2}})) << "hourly and progress each";
  EXPECT_NE(model.GetRewardByType(RewardType::LevelReward, 3001), nullptr);
  EXPECT_NE(model.GetRewardByType(RewardType::LevelReward, 5001), nullptr);
  EXPECT_NE(model.GetRewardDataByType(RewardType::HourlyReward, 6), nullptr);
  EXPECT_NE(model.GetRewardByType(RewardType::ChapterProgress, 5), nullptr);
  EXPECT_NE(model.GetRewardByType(RewardType::ScoreBonusReward, 0), nullptr);
  EXPECT_EQ(model.GetRewardByType(RewardType::Quest, 42)->RewardData()->Rewards.size(), 1u);
  // An unknown id under a known type gives null, while a type without a handler throws, as the
  // next check shows.
  EXPECT_EQ(model.GetRewardByType(RewardType::LevelReward, 9999), nullptr);
  EXPECT_THROW(model.ApplyRewardByType(RewardType::SlotsReward, 1), std::out_of_range);
}

TEST_F(RewardModelTest, AHandlerReplacesTheOneOfItsTypeAndItsRemovalLeavesTheTypeUnknown) {
  ChapterSource other;
  HourlyRewardHandler first{resolver, chapters};
  HourlyRewardHandler second{resolver, other};
  first.Init(3);
  second.Init(5);
  // Both handlers report the same type, so the second registration takes the first one's place,
  // and id 4 from chapter 3 can no longer be found.
  model.RegisterHandler(first);
  model.RegisterHandler(second);
  EXPECT_EQ(model.GetRewardDataByType(RewardType::HourlyReward, 4), nullptr) << "replaced";
  ASSERT_NE(model.GetRewardDataByType(RewardType::HourlyReward, 6), nullptr);

  // The removal goes by type: the handler given need not be the one registered.
  model.UnregisterHandler(first);
  EXPECT_THROW(model.GetRewardDataByType(RewardType::HourlyReward, 6), std::out_of_range);
  // Removing a type that is already gone does no harm. The handler keeps its rewards while
  // unregistered, so registering it again brings id 4 back without another Init.
  model.UnregisterHandler(first);
  model.RegisterHandler(first);
  EXPECT_NE(model.GetRewardDataByType(RewardType::HourlyReward, 4), nullptr);
}

TEST_F(RewardModelTest, MultipliersScaleAboveOneAndOnlyTheirTarget) {
  init.InitChapter(3);
  const struct {
    float multiplier;
    std::optional<RewardDataEntityType> target;
    int coins, energy;
  } kCases[] = {
      {2.0f, RewardDataEntityType::CoinsReward, 200, 5},
      {2.0f, std::nullopt, 200, 10},
      {0.5f, std::nullopt, 100, 5},
  };
  for (const auto& c : kCases) {
    user.coins = 0;
    user.energy = 0;
    // The chest holds no stars, so this multiplier of 3 must leave coins and energy alone in each
    // round.
    model.SetMultiplierByType(RewardType::ScoreBonusReward, 0, 3.0f,
                              RewardDataEntityType::StarsReward);
    model.SetMultiplierByType(RewardType::ScoreBonusReward, 0, c.multiplier, c.target);
    Apply(RewardType::ScoreBonusReward, 0);
    // The rounds share one reward. The second pays 200 coins, not 400, so the first round's coin
    // multiplier does not stack with the new one.
    EXPECT_EQ(user.coins, c.coins) << c.multiplier;
    EXPECT_FLOAT_EQ(user.energy, static_cast<float>(c.energy)) << c.multiplier;
  }
  // Targets of different kinds stand side by side: the sign-in chest's coins and energy each
  // take their own.
  user.coins = 0;
  user.energy = 0;
  model.SetMultiplierByType(RewardType::ScoreBonusReward, 0, 2.0f,
                            RewardDataEntityType::CoinsReward);
  model.SetMultiplierByType(RewardType::ScoreBonusReward, 0, 3.0f,
                            RewardDataEntityType::EnergyReward);
  Apply(RewardType::ScoreBonusReward, 0);
  EXPECT_EQ(user.coins, 200);
  EXPECT_FLOAT_EQ(user.energy, 15.0f);

  // The reward's own two setters, the target given after the multiplier: that kind takes it.
  const RewardPtr reward = model.GetRewardByType(RewardType::ScoreBonusReward, 0);
  // Clears the target first, so that the multiplier is set without one and the energy target
  // arrives after it. Coins then stay at 100 and energy doubles to 10.
  reward->SetMultiplierTargetingType(std::nullopt);
  reward->SetMultiplier(2.0f);
  reward->SetMultiplierTargetingType(RewardDataEntityType::EnergyReward);
  user.coins = 0;
  user.energy = 0;
  Apply(RewardType::ScoreBonusReward, 0);
  EXPECT_EQ(user.coins, 100);
  EXPECT_FLOAT_EQ(user.energy, 10.0f);
}

TEST_F(RewardModelTest, AReplacementCountsForOneGrantOnly) {
  init.InitChapter(3);
  const RewardPtr reward = model.GetRewardByType(RewardType::LevelReward, 3001);
  auto earned = std::make_shared<LevelRewardData>();
  earned->Rewards = {std::make_shared<level::CoinsRewardEntity>(40)};
  // The replacement stands in for the whole grant: 40 coins in place of the usual 80. The grant
  // uses it up, so the second one pays 80 and the sum is 120.
  reward->SetModifiedReward(earned);
  Apply(RewardType::LevelReward, 3001);
  EXPECT_EQ(user.coins, 40);
  Apply(RewardType::LevelReward, 3001);
  EXPECT_EQ(user.coins, 40 + 80) << "the three-star total again";
}

TEST_F(RewardModelTest, QuestRewardsAreRebuiltOnEveryLoad) {
  init.InitChapter(3);
  quests.quests = {};
  // Loading an empty list removes 42, so the handler starts over instead of merging with what it
  // held.
  quest.Init(-1);
  EXPECT_EQ(model.GetRewardByType(RewardType::Quest, 42), nullptr);
  EXPECT_THROW(level.AddReward(3001, nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace rewards

namespace rewards {
namespace {

TEST(UserQuestRewardsTest, DailyQuestsComeBeforeWeeklyUnderTheirSaveIds) {
  player_data::UserModel model;
  const auto quest = [](int saveId, int coins) {
    auto data = std::make_shared<player_data::UserQuestData>();
    data->QuestSaveId = saveId;
    // The bundle has to exist before the coins are set through it.
    data->CurrentRewardData.Value = std::make_shared<level::EconomyRewardArray>();
    data->CurrentRewardData.Value->SetCoins(std::make_shared<level::CoinsRewardEntity>(coins));
    return data;
  };
  // The weekly quest is added first on purpose; the result still has to begin with the daily one,
  // id 4, so the order comes from the source and not from the order of insertion.
  model.GetQuestProgressData().WeeklyQuests.push_back(quest(9, 90));
  model.GetQuestProgressData().DailyQuests.push_back(quest(4, 40));
  const UserQuestRewards source{model};
  const auto rewards = source.GetQuestRewards();
  ASSERT_EQ(rewards.size(), 2u);
  EXPECT_EQ(rewards[0].first, 4);
  EXPECT_EQ(rewards[1].second->Coins()->RewardCount(), 90);
}

}  // namespace
}  // namespace rewards
