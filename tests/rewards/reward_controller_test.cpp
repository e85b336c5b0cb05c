// The reward controller over the real reward model, resolver and wallet, with the popups
// recorded: the hourly chest and its Facebook multipliers, the chapter reward's list, the score
// chest and the quest chest.
#include <gtest/gtest.h>

#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/events/map_events.h"
#include "core/popups/popup_manager.h"
#include "level/economy/meta_economies.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "rewards/authentication_manager.h"
#include "rewards/bonus_rewards_popup_args.h"
#include "rewards/popups/reward_popup_args.h"
#include "rewards/reward_controller.h"
#include "rewards/reward_controller_fixture.h"
#include "rewards/reward_model.h"
#include "wallet/wallet_fixture.h"

namespace rewards {
namespace {

using level::RewardDataEntityType;
using wallet::testing::RecordingPopup;

// The fixture base supplies the controller, model, wallet and chest popup. This class adds two
// more recorded popups and the three handlers these tests need. Payments finish on the scheduler,
// so a test shows a reward, calls Settle and then reads the balances.
class RewardControllerTest : public ::testing::Test, public testing::RewardControllerFixture {
 protected:
  // Moves the map off the fake's default chapter 1. Chapter 2 has an energy limit of 35, which the
  // chapter reward test counts on. The chest popup is already registered by the fixture's
  // constructor.
  RewardControllerTest() {
    map.chapter = 2;
    for (auto* popup : {&list, &progress}) popups.RegisterPopup(*popup);
    model.RegisterHandler(hourly);
    model.RegisterHandler(chapterHandler);
    model.RegisterHandler(score);
  }

  /// A chapter whose hourly chest `id` holds 100 coins and 5 energy.
  void AddHourlyChest(int chapter, int id) {
    // A new record replaces whatever the chapter held before, so a test that also needs progress
    // rewards for the same chapter has to build its own data.
    auto data = std::make_shared<level::ChapterEconomyData>();
    level::ChapterEconomyHourlyReward reward;
    reward._id = id;
    reward._rewardArray.AddRewards({std::make_shared<level::CoinsRewardEntity>(100, 0),
                                    std::make_shared<level::EnergyRewardEntity>(5, 0)});
    data->_hourlyRewards.push_back(reward);
    chapters.chapters[chapter] = data;
    // Init comes last because the handler reads its rewards through `chapters`; before the entry
    // is stored it would find no chest there.
    hourly.Init(chapter);
  }
  // Replaces the whole GlobalEconomy record, so a score chest or other setting stored there
  // earlier is lost. Call it before showing the chest whose multipliers it sets.
  void SetHourlyMultipliers(std::vector<level::HourlyRewardBonusData> configs) {
    auto global = std::make_shared<level::GlobalEconomy>();
    global->_authenticationData.hourlyRewardMultiplierConfigs = std::move(configs);
    economy.records["GlobalEconomy"] = global;
  }
  // Runs a fixed five scheduler steps, enough for the payments and sign-in shares in these tests
  // to reach the wallet. A longer chain of awaited work would need a higher count, or the balances
  // are read too early.
  void Settle() {
    for (int i = 0; i < 5; ++i) scheduler.Step();
  }

  RecordingPopup list{core::PopupType::BonusRewards};
  RecordingPopup progress{core::PopupType::ScoreBonusProgress};
  // The hourly and chapter handlers share one chapter source, while the score handler reads the
  // economy records. Both sources sit in the base class and so exist before these members are
  // built.
  HourlyRewardHandler hourly{resolver, chapters};
  ChapterProgressRewardHandler chapterHandler{resolver, chapters};
  ScoreBonusRewardHandler score{resolver, economy};
};

TEST_F(RewardControllerTest, TheHourlyChestOfTheOpenedChapterPaysAndStartsTheNextWait) {
  // The chest is chosen by the player's opened chapter. Tests that leave it unset put their chest
  // under chapter 0, although the map stands on chapter 2.
  player.SetCurrentOpenedChapter(2);
  AddHourlyChest(2, 3);
  player.SetLastPassedLevel(4);
  EXPECT_TRUE(rewards.IsHourlyRewardAvailable());
  user.coins = 1000;

  rewards.ShowHourlyChest();
  Settle();

  // 1000 coins held before plus the chest's 100; energy starts at 0 and gains 5.
  EXPECT_EQ(user.coins, 1100);
  EXPECT_FLOAT_EQ(user.energy, 5.0f);
  const auto record = player.GetLastHourlyBonusData();
  EXPECT_EQ(record.LastCollectTime.Value, now);
  EXPECT_EQ(record.NextCollectTime.Value, now + engine::TimeSpan::FromHours(4));
  // The reminder carries the same moment as the saved next collect time, four hours on. It is set
  // here because the last passed level is 4.
  EXPECT_EQ(map.reminders, std::vector<engine::DateTime>{now + engine::TimeSpan::FromHours(4)});
  EXPECT_FALSE(rewards.IsHourlyRewardAvailable());
  // The player model and the controller both read this one `now`, so moving it advances their
  // clocks together. One second past the wait keeps the check off the exact boundary.
  now = now + engine::TimeSpan::FromHours(4) + engine::TimeSpan::FromSeconds(1);
  EXPECT_TRUE(rewards.IsHourlyRewardAvailable());

  // Stops the test if nothing was shown, since the cast below throws when the stored arguments are
  // of another type or absent.
  ASSERT_EQ(chest.shows, 1);
  const auto& args = std::any_cast<const RewardPopupArgs&>(chest.lastArgs);
  EXPECT_EQ(args.RewardId, 3);
  EXPECT_EQ(args.PopupType, RewardPopupType::HourlyChest);
  ASSERT_EQ(args.Rewards.size(), 2u);
  EXPECT_EQ(args.Rewards[0]->RewardCount(), 100);
}

TEST_F(RewardControllerTest, TheHourlyReminderWaitsForLevelFour) {
  AddHourlyChest(0, 1);
  // One level short of the threshold: with 4, as in the test above, the same call records a
  // reminder.
  player.SetLastPassedLevel(3);
  rewards.ShowHourlyChest();
  EXPECT_TRUE(map.reminders.empty());
}

TEST_F(RewardControllerTest, TheHourlyLessonStageIsLevelFourWithNothingCollectedYet) {
  // A new player's record is there from the start, ready and with nothing collected.
  ASSERT_TRUE(player.HasLastHourlyBonusData());
  player.SetLastPassedLevel(4);
  EXPECT_TRUE(rewards.IsHourlyRewardTutorialStage());
  struct Case {
    int lastPassed;
    int lastCollectedId;
    bool stage;
  };
  // The stage needs both halves: last passed exactly 4 and collected id 0. Level 5 is already too
  // late, and 1004 does not count although it ends in the same digit, so the whole number is
  // compared.
  for (const Case& c : {Case{4, 0, true}, Case{4, 2, false}, Case{3, 0, false}, Case{5, 0, false},
                        Case{1004, 0, false}}) {
    player.SetLastPassedLevel(c.lastPassed);
    // A new record for each case keeps the previous case's collected id from leaking into this
    // one.
    player_data::UserHourlyChestData record;
    record.LastCollectedId = c.lastCollectedId;
    player.SetLastHourlyBonusData(record);
    EXPECT_EQ(rewards.IsHourlyRewardTutorialStage(), c.stage)
        << "last passed " << c.lastPassed << ", collected id " << c.lastCollectedId;
  }
}

TEST_F(RewardControllerTest, FacebookMultipliesTheHourlyChestAndASignInWhileOpenPaysItsShare) {
  AddHourlyChest(0, 1);
  SetHourlyMultipliers({{RewardDataEntityType::CoinsReward, 2.0f}});

  // Signed in: 200 coins and the energy as it is; the popup lists the base amounts.
  signIn.facebook = true;
  rewards.ShowHourlyChest();
  Settle();
  EXPECT_EQ(user.coins, 200);
  EXPECT_FLOAT_EQ(user.energy, 5.0f);
  // The payment was 2 x 100, yet the popup is handed the unscaled 100.
  EXPECT_EQ(std::any_cast<const RewardPopupArgs&>(chest.lastArgs).Rewards[0]->RewardCount(), 100);

  // Signed out again: the base chest (the signed-in claim's multiplier left behind pays no
  // more than the popup lists), then the chest again at a sign-in while it is open
  // (m - 1 = 1 scales nothing), and nothing at a sign-in after it has closed.
  user.coins = 0;
  // Both balances restart at zero so that the sums below show the signed-out claim and the later
  // share alone.
  user.energy = 0;
  signIn.facebook = false;
  rewards.ShowHourlyChest();
  Settle();
  EXPECT_EQ(user.coins, 100);
  // The share is the chest paid once more: coins go from 100 to 200 and energy from 5 to 10. The
  // second event finds the share already paid and changes nothing.
  bus.SendEvent(core::AuthenticationSucceedEvent{});
  Settle();
  EXPECT_EQ(user.coins, 200);
  EXPECT_FLOAT_EQ(user.energy, 10.0f);
  bus.SendEvent(core::AuthenticationSucceedEvent{});
  Settle();
  EXPECT_EQ(user.coins, 200);

  rewards.ShowHourlyChest();
  Settle();
  chest.Hide();
  // The test raises the close notification itself after hiding the recorded popup; this is what
  // tells the controller that the chest is no longer open. The third claim then ends at 200 + 100
  // = 300, with no share added.
  chest.OnClosePopup.Invoke();
  bus.SendEvent(core::AuthenticationSucceedEvent{});
  Settle();
  EXPECT_EQ(user.coins, 300);
}

TEST_F(RewardControllerTest, EachKindOfTheSignedInChestTakesItsOwnMultiplier) {
  AddHourlyChest(0, 1);
  // As the chest popup counts them up: coins and energy each by their own, not only the last.
  SetHourlyMultipliers(
      {{RewardDataEntityType::EnergyReward, 3.0f}, {RewardDataEntityType::CoinsReward, 2.0f}});
  signIn.facebook = true;
  rewards.ShowHourlyChest();
  Settle();
  // 100 x 2 coins and 5 x 3 energy. The coin entry stands last in the list, so if the last one
  // alone were applied, energy would stay at 5.
  EXPECT_EQ(user.coins, 200);
  EXPECT_FLOAT_EQ(user.energy, 15.0f);
}

TEST_F(RewardControllerTest, ASignInWithoutTheSignInBlockPaysNoShare) {
  AddHourlyChest(0, 1);
  economy.records.erase("GlobalEconomy");  // no multipliers can be read
  rewards.ShowHourlyChest();
  Settle();
  EXPECT_EQ(user.coins, 100);
  bus.SendEvent(core::AuthenticationSucceedEvent{});
  Settle();
  EXPECT_EQ(user.coins, 100);
}

TEST_F(RewardControllerTest, TheChapterRewardListIsOrderedTopsUpEnergyAndIsPaidOnce) {
  auto data = std::make_shared<level::ChapterEconomyData>();
  // Added out of display order on purpose: the expected list below starts with the coins, which go
  // in last here.
  data->_progressRewards._rewardArray.AddRewards(
      {std::make_shared<level::PiggyTierRewardEntity>(1),
       std::make_shared<level::StarsRewardEntity>(10, 0),
       std::make_shared<level::CoinsRewardEntity>(50, 0)});
  chapters.chapters[2] = data;
  chapterHandler.Init(2);
  // Below chapter 2's limit of 35, so the top-up is 35 - 12 = 23.
  user.energy = 12;
  std::vector<core::ChapterRewardEvent> events;
  engine::Owner owner;
  bus.Add<core::ChapterRewardEvent>(owner,
                                    [&](core::ChapterRewardEvent& e) { events.push_back(e); });
  int claimed = 0;

  ASSERT_TRUE(rewards.ShowChapterProgressReward(2, [&] { ++claimed; }));
  Settle();

  const auto& args = std::any_cast<const BonusRewardsPopupArgs&>(list.lastArgs);
  std::vector<std::pair<RewardDataEntityType, int>> shown;
  for (const auto& reward : args.Rewards) {
    shown.emplace_back(reward->RewardEntityType(), reward->RewardCount());
  }
  // Two energy rows are added that the chapter data does not hold: the top-up of 23, and a row
  // with amount 0 that is marked to be shown as maximum energy. They stand between the stars and
  // the piggy tier.
  const std::vector<std::pair<RewardDataEntityType, int>> expected{
      {RewardDataEntityType::CoinsReward, 50},
      {RewardDataEntityType::StarsReward, 10},
      {RewardDataEntityType::EnergyReward, 23},
      {RewardDataEntityType::EnergyReward, 0},
      {RewardDataEntityType::PiggyTierReward, 1}};
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(
      std::static_pointer_cast<level::EnergyRewardEntity>(args.Rewards[3])->ShowAsMaxEnergy);
  EXPECT_FLOAT_EQ(user.energy, 35.0f);
  EXPECT_EQ(user.coins, 50);
  EXPECT_EQ(piggy.tiers, 1);
  EXPECT_TRUE(player.ClaimedChapterReward(2));
  EXPECT_EQ(map.refills, 1);
  // Two events are sent for one showing, first unclaimed and then claimed; a listener that counted
  // both would count the reward twice.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_FALSE(events[0].IsClaimed);
  EXPECT_TRUE(events[1].IsClaimed);
  // The payment is complete while the callback has not yet run; it waits for the popup's claim
  // click.
  EXPECT_EQ(claimed, 0);
  args.OnClaimClicked();
  EXPECT_EQ(claimed, 1);
}

TEST_F(RewardControllerTest, AChapterWithoutARewardShowsAndClaimsNothing) {
  // Chapter 3 has economy data with an empty reward, and chapter 4 has no data, so the source
  // returns null for it. Both give false, and the callback is not called.
  chapters.chapters[3] = std::make_shared<level::ChapterEconomyData>();
  chapterHandler.Init(3);
  int claimed = 0;
  EXPECT_FALSE(rewards.ShowChapterProgressReward(3, [&] { ++claimed; }));
  EXPECT_FALSE(rewards.ShowChapterProgressReward(4, [&] { ++claimed; }));
  EXPECT_EQ(list.shows, 0);
  EXPECT_FALSE(player.ClaimedChapterReward(3));
  EXPECT_EQ(claimed, 0);
}

TEST_F(RewardControllerTest, AScoreChestIsSavedBeforeItShowsAndItsCloseHidesTheProgress) {
  auto global = std::make_shared<level::GlobalEconomy>();
  // ScoreChest must be given a value before its stages can be reached through it.
  global->ScoreChest = level::ScoreProgressData{};
  level::StageScoreData stage;
  stage.Id = 2;
  stage._rewardArray.AddRewards({std::make_shared<level::CoinsRewardEntity>(40, 0)});
  global->ScoreChest->StageScoreData.push_back(stage);
  economy.records["GlobalEconomy"] = global;
  score.Init(0);
  // The progress popup has to be open beforehand, or the last check would pass without the close
  // having hidden anything.
  progress.Show();

  rewards.ShowScoreBonusReward(2);
  Settle();
  // The saved value is the id of the stage that was shown, 2, not its position in the list, which
  // is 0.
  EXPECT_EQ(player.GetLastOpenedScoreBonusReward(), 2);
  EXPECT_EQ(user.coins, 40);
  EXPECT_EQ(std::any_cast<const RewardPopupArgs&>(chest.lastArgs).PopupType,
            RewardPopupType::ScoreChest);
  chest.Hide();
  chest.OnClosePopup.Invoke();
  EXPECT_FALSE(progress.shown);
}

}  // namespace
}  // namespace rewards
