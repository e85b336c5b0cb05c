/*
 * Plays one raffle against the mock data source: a game is created, bags are opened by index and
 * the state is read back. Each call goes through a helper that demands a finished task, so no
 * frame is stepped. The steps build on each other, up to a second game that starts afresh.
 */
#include <gtest/gtest.h>

#include "devtools/mock_raffle_source.h"
#include "engine/scheduler.h"

namespace devtools {
namespace {

template <class T>
T Now(const engine::Task<T>& task) {
  // ASSERT_TRUE cannot be used in a function that returns a value.
  EXPECT_TRUE(task.IsDone()) << "the mock answers at once";
  return task.Result();
}

TEST(MockThiefRaffleTest, BagsShowTheirOwnRecordsAndANewGameForgetsTheLastOne) {
  engine::Scheduler scheduler;
  MockThiefRaffleDataSource source;
  Now(source.CreateGame({"trace"}));
  Now(source.SelectOption({5, "trace"}));
  Now(source.SelectOption({1, "trace"}));
  const bonuses::ThiefRaffleState state = Now(source.GetCurrentState());
  // Three choices less the two made leave 1; ten bags less two leave the 8 rewards below.
  EXPECT_EQ(state.RemainingChoiceCount, 1);
  ASSERT_TRUE(state.Options);
  EXPECT_TRUE((*state.Options)[1].Claimed);
  EXPECT_EQ((*state.Options)[1].ClaimedReward.Rewards.front().skuId, 4500007);
  EXPECT_EQ((*state.Options)[5].ClaimedReward.Rewards.front().additionalData->amount, 500);
  ASSERT_EQ(state.RemainingRewards.front().Rewards.size(), 8u);
  // With bags 1 and 5 open the rest run 0, 2, 3 and so on, so position 1 holds the reward of bag
  // 2.
  EXPECT_EQ(state.RemainingRewards.front().Rewards[1].additionalData->amount, 5)
      << "the others in index order";

  EXPECT_THROW(Now(source.SelectOption({10, "trace"})), std::out_of_range);
  Now(source.SelectOption({1, "trace"}));
  EXPECT_THROW(Now(source.GetCurrentState()), std::out_of_range) << "a bag chosen twice";

  Now(source.CreateGame({"again"}));
  EXPECT_EQ(Now(source.GetCurrentState()).RemainingChoiceCount, 3)
      << "a second game starts with every bag closed";
}

}  // namespace
}  // namespace devtools
