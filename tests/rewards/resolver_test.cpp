/*
 * Checks what granting or deducting a reward does to the wallet, the piggy tiers and the buff
 * list. Each test passes entities to the `resolver` of the shared fixture and then reads the
 * fixture's data directly. Kinds that must have no effect are covered by checking that nothing was
 * saved and no buff appeared.
 */
#include <gtest/gtest.h>

#include "rewards_fixture.h"

namespace rewards {
namespace {

using level::ActiveEffectType;
using level::ColorType;

class ResolverTest : public ::testing::Test, public testing::RewardsFixture {
 protected:
  void Grant(RewardEntityPtr entity, bool fire = false) {
    auto task = resolver.ApplyRewardEntity(std::move(entity), fire);
    // The grant has to finish without any frame being run. A failed assert leaves only this
    // helper, not the test that called it.
    ASSERT_TRUE(task.IsDone());
    task.Result();
  }
};

TEST_F(ResolverTest, CurrenciesGoToTheWalletAndNeverBelowZero) {
  user.coins = 100;
  int events = 0;
  engine::Owner owner;
  wallet.OnCoinsUpdated.Add(owner, [&](bool) { ++events; });
  Grant(std::make_shared<level::CoinsRewardEntity>(50), true);
  EXPECT_EQ(user.coins, 150);
  EXPECT_EQ(events, 1);

  user.stars = 20;
  resolver.DeductRewardEntity(std::make_shared<level::StarsRewardEntity>(30), false).Result();
  // 20 - 30 stops at 0.
  EXPECT_EQ(user.stars, 0);

  auto sequence =
      resolver.ApplyRewardEntity({std::make_shared<level::CoinsRewardEntity>(50), nullptr,
                                  std::make_shared<level::EnergyRewardEntity>(3)},
                                 false);
  sequence.Result();
  EXPECT_EQ(user.coins, 200);
  EXPECT_FLOAT_EQ(user.energy, 3.0f);
}

TEST_F(ResolverTest, ServerCountedKindsAndTheColourBombGrantNothing) {
  Grant(std::make_shared<level::BoosterRewardEntity>(level::BoosterType::LeaderGang, 3));
  Grant(std::make_shared<level::MovesRewardEntity>(5));
  Grant(std::make_shared<level::MedalsRewardEntity>(5));
  Grant(std::make_shared<level::ColorBombRewardEntity>(30));
  EXPECT_EQ(user.saves, 0);
  EXPECT_TRUE(buffs.UserData().ActiveEffects.empty());
}

TEST_F(ResolverTest, PiggyTiersAndTheirDeduction) {
  Grant(std::make_shared<level::PiggyTierRewardEntity>(2));
  EXPECT_EQ(piggy.tiers, 2);
  resolver.DeductRewardEntity(std::make_shared<level::PiggyTierRewardEntity>(2), false).Result();
  EXPECT_EQ(piggy.tiers, 0);
}

TEST_F(ResolverTest, ABuffTakesTheConfiguredPowerOrIsNotGranted) {
  const auto boosted = testing::Buff(ActiveEffectType::BoostedAttack, ColorType::Color3, 3, 15);
  Grant(boosted);
  ASSERT_EQ(buffs.UserData().ActiveEffects.size(), 1u);
  // The power is written into the granted entity itself, so it can be read from `boosted`
  // afterwards.
  EXPECT_FLOAT_EQ(boosted->EffectPower(), 1.5f);
  EXPECT_EQ(buffs.UserData().ActiveEffects[0]->RewardConfigObject(), boosted)
      << "the buff keeps the very reward object";
  EXPECT_EQ(buffs.UserData().ActiveEffects[0]->Expiry(), now + engine::TimeSpan::FromMinutes(15));

  Grant(testing::Buff(ActiveEffectType::BackupAttack, ColorType::Color1, 3, 15));
  EXPECT_EQ(buffs.UserData().ActiveEffects.size(), 1u) << "no power is configured for it";
}

}  // namespace
}  // namespace rewards
