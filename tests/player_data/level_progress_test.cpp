/*
 * Checks how won levels turn into saved progress, coins, stars and newly opened levels. Progress
 * wires a LevelsProgressController to a small economy table and to fakes that record what is paid,
 * and collects the controller's events. Results come as tasks, so a test has to pump the scheduler
 * before it reads them. Several tests load a second time over the same folder to see what a later
 * start would find.
 */
#include <gtest/gtest.h>

#include "engine/scheduler.h"
#include "level/economy/economy_source.h"
#include "level/economy/level_economy.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "save_fixture.h"

namespace player_data {
namespace {

using testing::SaveFolder;

// Chapter 0 with levels 1 to 3, chapter 1 with 1001 and 1002; coins per star 10, 20, 40.
class Economy : public level::IEconomySource {
 public:
  // The chapter comes from the id by division: 1002 / 1000 is chapter 1, and 1002 % 1000 makes it
  // the second level there. Ids 1 to 3 fall into chapter 0.
  Economy() {
    for (int id : {1, 2, 3, 1001, 1002}) {
      auto row = std::make_shared<level::LevelData>();
      row->_chapterId = id / 1000;
      row->_levelId = id;
      row->_orderNumber = id % 1000;
      row->_coinsToStars = {10, 20, 40};
      levels->_data.push_back(row);
    }
  }
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view name) override {
    // Other record names give null, so code under test that asks for a further table gets none.
    return name == level::LevelEconomy::kTypeName ? levels : nullptr;
  }
  std::shared_ptr<level::LevelEconomy> levels = std::make_shared<level::LevelEconomy>();
};

class Rewards : public ILevelRewardModel {
 public:
  void ApplyLevelReward(int levelId, std::vector<level::RewardEntityPtr> rewards) override {
    // Only the first reward is noted, and at() throws on an empty list. A win that pays nothing is
    // therefore expected to arrive as a reward of 0, not as no reward.
    coins.push_back({levelId, rewards.at(0)->_count});
  }
  std::vector<std::pair<int, int>> coins;
};

class Stars : public IStarWallet {
 public:
  float GetStars() override { return balance; }
  engine::Task<> SetStarsQuietly(int stars) override {
    // The argument is the new balance, not an amount to add; the controller does the adding.
    balance = static_cast<float>(stars);
    return engine::CompletedTask();
  }
  float balance = 0;
};

// Members are built from top to bottom and destroyed in reverse, so the folder, user, economy and
// both fakes exist before the store that uses them and outlive it. Keep that order when adding
// members.
struct Progress {
  Progress() {
    user.Load();
    store.Load();
    store.OnLevelStarsUpdated.Add(listener,
                                  [this](LevelStarsUpdate u) { starEvents.push_back(u); });
    store.OnLevelScoreUpdated.Add(listener, [this](int gained) { scoreEvents.push_back(gained); });
    store.OnLevelUp.Add(listener, [this](int id) { levelUps.push_back(id); });
  }
  void Complete(int level, int stars, int score) {
    auto task = store.CompleteLevel(level, stars, score);
    scheduler.Pump();
    ASSERT_TRUE(task.IsDone());
    // Result() rethrows what the task failed with, so an error inside CompleteLevel is not lost.
    task.Result();
  }

  engine::Scheduler scheduler;
  SaveFolder folder;
  Economy economy;
  Rewards rewards;
  Stars stars;
  UserModel user;
  LevelsProgressController store{user, economy, &rewards, &stars};
  engine::Owner listener;
  std::vector<LevelStarsUpdate> starEvents;
  std::vector<int> scoreEvents;
  std::vector<int> levelUps;
};

TEST(LevelProgress, WinsPayCoinsAndStarsAndUnlockTheNextLevel) {
  Progress p;
  p.scheduler.Pump();
  auto unlock = p.store.SetLevelUnlocked(1);
  p.scheduler.Pump();
  EXPECT_EQ(p.store.LastPassedLevel(), 1);

  p.Complete(1, 3, 500);
  // Three stars from none pay 10 + 20 + 40 = 70 coins, as the table holds the coins of each star
  // and not running totals.
  EXPECT_EQ(p.rewards.coins.back(), std::make_pair(1, 70));
  EXPECT_EQ(p.stars.balance, 3);
  ASSERT_EQ(p.starEvents.size(), 1u);
  EXPECT_EQ(p.starEvents[0].OldStars, 0);
  EXPECT_EQ(p.starEvents[0].NewStars, 3);
  EXPECT_EQ(p.scoreEvents, std::vector<int>{500});
  EXPECT_EQ(p.store.LastPassedLevel(), 2);
  EXPECT_EQ(p.user.GetLastLevelPassedId(), 2);

  // A poorer replay changes nothing and pays nothing.
  p.Complete(1, 2, 100);
  EXPECT_EQ(p.rewards.coins.back(), std::make_pair(1, 0));
  EXPECT_EQ(p.store.GetStars(1), 3);
  EXPECT_EQ(p.store.GetScore(1), 500);
  EXPECT_EQ(p.starEvents.size(), 1u);
  // Its next level is the frontier: raised again.
  EXPECT_EQ(p.levelUps, (std::vector<int>{1, 2, 2}));

  // Raising stars from 1 to 3 pays the coins of stars 2 and 3 and two stars.
  p.Complete(2, 1, 50);
  p.Complete(2, 3, 60);
  // Only the new stars count: 20 + 40 = 60 coins, without the 10 paid for the first star. The star
  // balance goes 3, then 4, then 6.
  EXPECT_EQ(p.rewards.coins.back(), std::make_pair(2, 60));
  EXPECT_EQ(p.stars.balance, 6);

  // The last level of a chapter opens the next chapter.
  p.Complete(3, 1, 10);
  EXPECT_EQ(p.store.LastPassedLevel(), 1001);
  EXPECT_EQ(p.store.GetTotalStars(), 7);
  EXPECT_TRUE(p.store.IsLevelOpened(3));
  // Being the frontier is not the same as being opened: 1001 has an entry, saved below as the
  // fourth, but has not been won.
  EXPECT_FALSE(p.store.IsLevelOpened(1001));

  const auto saved = ReadProgressText(p.folder.Read("progressData.data"));
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_EQ(saved[3].LevelId, 1001);
}

TEST(LevelProgress, LevelsWithoutAnEntryOrARow) {
  Progress p;
  // Level 0 has no entry: recorded without stars paid or events.
  auto task = p.store.SetLevelData(0, 3, 100);
  p.scheduler.Pump();
  EXPECT_EQ(p.store.GetStars(0), 3);
  EXPECT_EQ(p.stars.balance, 0);
  EXPECT_TRUE(p.starEvents.empty());
  EXPECT_TRUE(p.scoreEvents.empty());

  auto missing = p.store.CompleteLevel(77, 3, 100);
  p.scheduler.Pump();
  // A level the economy does not know fails through its task, and no reward has been paid by then.
  EXPECT_THROW(missing.Result(), std::runtime_error);
  EXPECT_TRUE(p.rewards.coins.empty());

  p.store.LastPassedLevel(0);
  // The frontier never reads lower than 1.
  EXPECT_EQ(p.store.LastPassedLevel(), 1);
}

// The old file numbers levels straight through. The first ten keep their ids, and the count then
// goes on in chapter 1: 11 becomes 1001 and 12 becomes 1002. The old file is removed, and all 12
// entries are in the new one.
TEST(LevelProgress, OldProgressFileIsMigrated) {
  engine::Scheduler scheduler;
  SaveFolder folder;
  std::string old = "[";
  for (int n = 1; n <= 12; ++n) {
    old += (n > 1 ? "," : "") + std::string("{\"LevelId\":") + std::to_string(n) +
           ",\"Stars\":2,\"Score\":9}";
  }
  folder.Write("progress.json", old + "]");
  UserModel user;
  user.Load();
  Economy economy;
  LevelsProgressController store(user, economy, nullptr, nullptr);
  store.Load();
  ASSERT_EQ(store.Entries().size(), 12u);
  EXPECT_EQ(store.Entries()[9]->LevelId, 10);
  EXPECT_EQ(store.Entries()[10]->LevelId, 1001);
  EXPECT_EQ(store.Entries()[11]->LevelId, 1002);
  EXPECT_FALSE(folder.Has("progress.json"));
  EXPECT_EQ(ReadProgressText(folder.Read("progressData.data")).size(), 12u);
}

TEST(LevelProgress, ReloadAfterADownloadForgetsTheCachedFrontier) {
  Progress p;
  p.store.LastPassedLevel(5);
  EXPECT_EQ(p.store.LastPassedLevel(), 5);
  // The cloud copy holds a frontier further on.
  p.user.GetUser().LastLevelUnlocked = 1002;
  p.user.Save();
  p.user.Load();
  // The controller remembers the frontier, so loading the user alone would still give 5. Load()
  // drops the remembered value and takes the one from the user.
  p.store.Load();
  EXPECT_EQ(p.store.LastPassedLevel(), 1002);
  EXPECT_EQ(p.store.LastPlayedLevel(), 1002);
}

// A level won while its result was still being completed (the app stopped in the thief's run):
// the next start completes it once, paying as a win would (the thief's gold with the coins of the
// stars), and an unreadable kept win is set aside without failing the start.
TEST(LevelProgress, AKeptWinIsCompletedOnceAtTheNextStart) {
  Progress p;
  const auto completeKept = [&p](LevelsProgressController& store) {
    auto task = store.CompleteKeptWin();
    p.scheduler.Pump();
    EXPECT_TRUE(task.IsDone());
    return task.Result();
  };
  auto unlock = p.store.SetLevelUnlocked(1);
  p.scheduler.Pump();
  EXPECT_EQ(completeKept(p.store), std::nullopt);
  // Keeping a win only writes it down; stars and coins are settled later by CompleteKeptWin.
  p.store.KeepWonLevel({.LevelId = 1, .Stars = 2, .Score = 300, .ThiefGold = 25, .PiggyCoins = 55});
  EXPECT_EQ(p.store.KeptWonLevelId(), 1);

  // The next run, on the same files.
  UserModel user;
  user.Load();
  LevelsProgressController next{user, p.economy, &p.rewards, &p.stars};
  next.Load();
  const std::optional<KeptWin> kept = completeKept(next);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->LevelId, 1);
  EXPECT_EQ(kept->PiggyCoins, 55);
  EXPECT_EQ(next.GetStars(1), 2);
  EXPECT_EQ(next.GetScore(1), 300);
  // Two stars pay 10 + 20 = 30 coins, and the thief's 25 are added in the same single reward.
  // PiggyCoins are handed back to the caller in the result and are not part of this sum.
  EXPECT_EQ(p.rewards.coins.back(), std::make_pair(1, 30 + 25));
  EXPECT_EQ(p.stars.balance, 2);
  EXPECT_EQ(next.LastPassedLevel(), 2);
  EXPECT_FALSE(p.folder.Has("wonLevel.data"));
  // The file is gone after the first completion, so asking again pays nothing more, and the reward
  // list stays at one entry.
  EXPECT_EQ(completeKept(next), std::nullopt);
  EXPECT_EQ(p.rewards.coins.size(), 1u);

  p.folder.Write("wonLevel.data", "{not json");
  EXPECT_EQ(completeKept(next), std::nullopt);
  EXPECT_FALSE(p.folder.Has("wonLevel.data"));
  EXPECT_EQ(next.LastPassedLevel(), 2);
}

}  // namespace
}  // namespace player_data
