// The bonus wheel panel's spin result: a jackpot pays every wedge, any other landing the two
// landed wedges; and the choices are read from the screen as captions.
#include "devtools/bonus_wheel_cheat_popup.h"

#include <gtest/gtest.h>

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
    ring.Wedges.push_back(
        {i == at ? landed : Reward::Coin, i == golden ? Wedge::Golden : Wedge::Regular});
  }
  return ring;
}

TEST(BonusWheelCheat, BothLandedWedgesGoldenPayEveryWedgeInnerFirst) {
  const auto spin = Popup::ResultOf(Ring(6, 6, Reward::Star), Ring(7, 7, Reward::Energy));
  EXPECT_TRUE(spin.Jackpot);
  ASSERT_EQ(spin.Rewards.size(), 16u);
  EXPECT_EQ(spin.Rewards[6], Reward::Star);
  EXPECT_EQ(spin.Rewards[15], Reward::Energy);
}

TEST(BonusWheelCheat, ARegularLandedWedgePaysTheTwoLandedWedges) {
  const struct {
    int innerGolden;
    int outerGolden;
  } kCases[] = {{-1, -1}, {2, -1}, {-1, 3}};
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
  app.Step();
  panel.Show();
  const auto inner = panel.Choice(panel.InnerWheel());
  ASSERT_EQ(inner.Wedges.size(), 8u);
  for (const auto& wedge : inner.Wedges) EXPECT_EQ(wedge.Type, Wedge::Regular);
  EXPECT_GE(inner.WinIndex, 0);
  EXPECT_LT(inner.WinIndex, 8);
  panel.InnerWheel().wedges[4].wedgeTypeDropdown->Dropdown().SetValue(1);
  panel.InnerWheel().wedges[4].rewardDropdown->Dropdown().SetValue(5);
  const auto changed = panel.Choice(panel.InnerWheel());
  EXPECT_EQ(changed.Wedges[4].Type, Wedge::Golden);
  EXPECT_EQ(changed.Wedges[4].Reward, Reward::BoostedAttack);
  EXPECT_EQ(panel.SpinRequestStatus(), Popup::RequestStatusType::Success);
}

}  // namespace
}  // namespace devtools
