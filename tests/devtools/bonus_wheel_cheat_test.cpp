// The bonus wheel panel's spin result: a jackpot pays every wedge, any other landing the two
// landed wedges; and the choices are read from the screen as captions.
#include "devtools/bonus_wheel_cheat_popup.h"

#include <gtest/gtest.h>

#include "bonuses/wheel/bonus_wheel_controller.h"
#include "devtools/dev_widgets.h"
#include "engine/app.h"
#include "engine/scene.h"

namespace devtools {
namespace {

using Popup = BonusWheelCheatPopup;
using Reward = Popup::ValidRewardTypes;
using Wedge = Popup::WedgeType;

/// A ring of coins whose wedge `golden` is golden (none when -1), landing on `at`.
Popup::RingChoice Ring(int at, int golden, Reward landed) {
  Popup::RingChoice ring;
  ring.WinIndex = at;
  for (int i = 0; i < Popup::kWedges; ++i) {
    // Only the landed wedge carries the given reward, so a payout taken from any other index shows
    // up as a coin.
    ring.Wedges.push_back(
        {i == at ? landed : Reward::Coin, i == golden ? Wedge::Golden : Wedge::Regular});
  }
  return ring;
}

TEST(BonusWheelCheat, BothLandedWedgesGoldenPayEveryWedgeInnerFirst) {
  const auto spin = Popup::ResultOf(Ring(6, 6, Reward::Star), Ring(7, 7, Reward::Energy));
  EXPECT_TRUE(spin.Jackpot);
  // Two rings of eight wedges. The outer ring follows the inner one, so outer wedge 7 stands at 8
  // + 7 = 15.
  ASSERT_EQ(spin.Rewards.size(), 16u);
  EXPECT_EQ(spin.Rewards[6], Reward::Star);
  EXPECT_EQ(spin.Rewards[15], Reward::Energy);
}

TEST(BonusWheelCheat, ARegularLandedWedgePaysTheTwoLandedWedges) {
  const struct {
    int innerGolden;
    int outerGolden;
  } kCases[] = {{-1, -1}, {2, -1}, {-1, 3}};
  // The rings land on 2 and 3. The second case makes only the landed inner wedge golden, the third
  // only the landed outer one: a single golden landing is still no jackpot.
  for (const auto& c : kCases) {
    const auto spin = Popup::ResultOf(Ring(2, c.innerGolden, Reward::Star),
                                      Ring(3, c.outerGolden, Reward::BoostedAttack));
    EXPECT_FALSE(spin.Jackpot);
    EXPECT_EQ(spin.Rewards, (std::vector<Reward>{Reward::Star, Reward::BoostedAttack}));
  }
}

TEST(BonusWheelCheat, ThePanelOpensWithRegularWedgesAndReadsItsChoices) {
  engine::App app{{.Windowless = true}};
  auto& panel = app.Scenes().AddLoaded("Popups").Root().AddChild<Popup>();
  // The step lets the added panel start before it is shown and its wheels are read.
  app.Step();
  panel.Show();
  const auto inner = panel.Choice(panel.InnerWheel());
  ASSERT_EQ(inner.Wedges.size(), 8u);
  for (const auto& wedge : inner.Wedges) EXPECT_EQ(wedge.Type, Wedge::Regular);
  // The starting landing is not fixed by this test, only that it is a valid index of the eight
  // wedges.
  EXPECT_GE(inner.WinIndex, 0);
  EXPECT_LT(inner.WinIndex, 8);
  // Works on the dropdowns by option index: option 1 of the type is Golden and option 5 of the
  // reward is BoostedAttack. The earlier choice is a copy, so the panel is read again afterwards.
  panel.InnerWheel().wedges[4].wedgeTypeDropdown->Dropdown().SetValue(1);
  panel.InnerWheel().wedges[4].rewardDropdown->Dropdown().SetValue(5);
  const auto changed = panel.Choice(panel.InnerWheel());
  EXPECT_EQ(changed.Wedges[4].Type, Wedge::Golden);
  EXPECT_EQ(changed.Wedges[4].Reward, Reward::BoostedAttack);
  EXPECT_EQ(panel.SpinRequestStatus(), Popup::RequestStatusType::Success);
}

}  // namespace
}  // namespace devtools

namespace devtools {
namespace {

TEST(BonusWheelCheat, ThePanelsChoicesBecomeTheCheatWheelAndItsSpin) {
  engine::App app{{.Windowless = true}};
  auto& panel = app.Scenes().AddLoaded("Popups").Root().AddChild<Popup>();
  app.Step();
  panel.Show();
  // Both rings land on wedge 2 and that wedge is golden in each, which is what makes the first
  // spin a jackpot.
  for (auto* ring : {&panel.InnerWheel(), &panel.OuterWheel()}) {
    ring->winIndexDropdown->Dropdown().SetValue(2);
    ring->wedges[2].wedgeTypeDropdown->Dropdown().SetValue(1);
  }
  panel.InnerWheel().wedges[2].rewardDropdown->Dropdown().SetValue(2);  // stars
  const bonuses::BonusWheelDetails wheel = panel.Fill_BonusWheelDetails();
  EXPECT_EQ(wheel.WheelId, "CheatWheel");
  EXPECT_FALSE(wheel.BonusBox);
  // No test step sets this count; 10 is what the panel fills in by itself.
  EXPECT_EQ(wheel.TotalStars, 10);
  ASSERT_EQ(wheel.InnerWedges.size(), 8u);
  EXPECT_EQ(wheel.InnerWedges[2].Type, bonuses::WedgeType::Golden);
  // The star option chosen above arrives as this SKU, here in the wheel and again in the rewards
  // of both spins.
  EXPECT_EQ(wheel.InnerWedges[2].Rewards.at(0).skuId, 4500007);
  const bonuses::BonusWheelSpinDetails jackpot = panel.Fill_BonusWheelSpinDetails();
  EXPECT_EQ(jackpot.ResultType, bonuses::SpinResultType::Jackpot);
  ASSERT_EQ(jackpot.Rewards.size(), 16u);
  EXPECT_EQ(jackpot.Rewards[2].skuId, 4500007) << "the inner ring's rewards come first";

  // Only the outer landed wedge turns regular. The spin is built from the dropdowns on each call,
  // so the next one is no longer a jackpot and pays two rewards, the inner ring's first.
  panel.OuterWheel().wedges[2].wedgeTypeDropdown->Dropdown().SetValue(0);
  const bonuses::BonusWheelSpinDetails regular = panel.Fill_BonusWheelSpinDetails();
  EXPECT_EQ(regular.ResultType, bonuses::SpinResultType::Regular);
  ASSERT_EQ(regular.Rewards.size(), 2u);
  EXPECT_EQ(regular.Rewards[0].skuId, 4500007);
  EXPECT_EQ(regular.InnerRingWedge.Index, 2);
  // A buff wedge pays that buff.
  EXPECT_EQ(panel.GetSkuFromWedge(Reward::SplashAttack).additionalData->effectPower,
            level::ActiveEffectRewardEntity::kDefaultEffectPower);
}

TEST(BonusWheelCheat, AnOfflineRequestFailsAtOnceAndAFailedOneAfterItsTime) {
  engine::App app{{.Windowless = true}};
  BonusWheelCheatDataSource source;
  using Status = BonusWheelCheatDataSource::RequestStatusType;
  // The outcome is read from this status when a spin is requested, so it is set before each call.
  source.RequestStatuses.RequestStatus_BonusWheelSpinDetails = Status::Offline;
  auto offline = source.SpinBonusWheel("x");
  // The offline task is finished without a single app step. Its error is kept in the task and
  // thrown when the result is asked for.
  ASSERT_TRUE(offline.IsDone());
  EXPECT_THROW(offline.Result(), std::runtime_error);
  source.RequestStatuses.RequestStatus_BonusWheelSpinDetails = Status::Fail;
  auto failed = source.SpinBonusWheel("x");
  // The failure takes time: it is still pending after 29 steps and done after 31. The two further
  // steps leave room for the wait to end on either the 30th or the 31st.
  for (int i = 0; i < 29; ++i) app.Step();
  EXPECT_FALSE(failed.IsDone());
  for (int i = 0; i < 2; ++i) app.Step();
  ASSERT_TRUE(failed.IsDone());
  // The exception is caught by hand because the test also compares its message, which EXPECT_THROW
  // does not do.
  try {
    failed.Result();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Status = Fail");
  }
  // Neither failed spin has left a spun wheel in the statuses, and this request completes without
  // a step.
  EXPECT_FALSE(source.GetBonusWheelStatuses().Result().SpunWheelIds);

  // The mock golden wheel has exactly one golden wedge in each ring, at 6 inside and 7 outside:
  // the same landings as in the jackpot case at the top.
  EXPECT_EQ(bonuses::BonusWheelController::GetGoldenWedgesIndexes(
                MockBonusWheelDataSource::GoldenWheel().InnerWedges),
            std::vector<int>{6});
  EXPECT_EQ(bonuses::BonusWheelController::GetGoldenWedgesIndexes(
                MockBonusWheelDataSource::GoldenWheel().OuterWedges),
            std::vector<int>{7});
  EXPECT_EQ(MockBonusWheelDataSource::StandardWheel("").OuterWedges.size(), 8u);
}

}  // namespace
}  // namespace devtools
