// The daily chest screen on its own, windowless: the flow its clips drive, from the chests it is
// shown with to the tap that closes it.
#include <gtest/gtest.h>

#include "bonuses/bonuses_fixture.h"
#include "bonuses/daily_chest/chest_popup.h"
#include "core/screen_fixture.h"
#include "engine/animator.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"

namespace bonuses {
namespace {

// Hosts the real popup in a windowless app. The state is a member that the popup reads through a
// pointer, so tests edit it before calling Show. Callbacks write to counters here, which lets a
// test check what the screen reported.
class DailyChestPopupTest : public ::testing::Test, public testing::WindowlessApp {
 protected:
  DailyChestPopupTest() {
    // The scene tree owns the popup; the fixture keeps a plain pointer to it.
    popup = &app.Scenes().AddLoaded("Popups").Root().AddChild<ChestDailyBonusPopup>(popups);
    state.JackpotRewards = {std::make_shared<level::CoinsRewardEntity>(1000),
                            std::make_shared<level::EnergyRewardEntity>(20)};
    app.RunFrame();
  }
  ~DailyChestPopupTest() override {
    // The frame after Destroy lets the removal finish while the state, the callbacks' targets and
    // the app still exist. Members and bases are destroyed after this body.
    popup->Destroy();
    app.RunFrame();
  }
  void Show(std::vector<std::int32_t> closed) {
    // The indexes of chests that are still shut and can be picked; the rest count as opened on
    // earlier picks.
    state.SelectableIndexes = std::move(closed);
    ChestDailyBonusPopupArgs args;
    args.State = &state;
    args.OnSelectChest = [this](std::int32_t index) { selected.push_back(index); };
    args.OnChestOpened = [this] { ++opened; };
    args.OnOfferAccepted = [this] { ++accepted; };
    // Reads the price at the time of the call, so a test can change it between two showings.
    args.GetPriceExtraPick = [this] { return price; };
    popup->Show(args);
    Frames(150);  // the intro, and the shuffle or the multiply
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) app.RunFrame();
  }

  ChestDailyBonusState state;
  ChestDailyBonusPopup* popup = nullptr;
  std::vector<std::int32_t> selected;
  int opened = 0;
  int accepted = 0;
  std::pair<std::string, double> price{"USD", 0.99};
};

TEST_F(DailyChestPopupTest, TheDaysFirstPickShufflesThenATappedChestOpensAndReports) {
  Show({0, 1, 2, 3, 4});
  EXPECT_FALSE(popup->IsShortCircuit());
  EXPECT_EQ(popup->BubbleText().GetText(), "chestDailyBonus_bubble_pick");
  EXPECT_EQ(popup->RewardView(0).RewardText().GetText(), "1,000");
  // A chest can be tapped when its button has a listener, so the listener count serves as the test
  // for "ready".
  ASSERT_GT(popup->ChestView(2).Chest().OnClick.Count(), 0u) << "ready after the shuffle";
  popup->ChestView(2).Chest().OnClick.Invoke();
  EXPECT_EQ(selected, std::vector<std::int32_t>{2});
  // Picking one chest takes the listeners off the others, so a second tap during the opening can't
  // pick another.
  EXPECT_EQ(popup->ChestView(0).Chest().OnClick.Count(), 0u) << "the others wait meanwhile";
  Frames(90);
  EXPECT_EQ(opened, 1) << "the opening's end";

  // No extra pick on sale: the regular flow ends in Continue, and a tap closes.
  popup->OnRegularFlowCompleted();
  EXPECT_TRUE(popup->TapToContinue().IsActiveSelf());
  popup->OnPointerDown();
  EXPECT_FALSE(popup->IsShowed());
}

TEST_F(DailyChestPopupTest, ALaterPickSkipsTheShuffleAndAnExtraPickStartsWithTheMultiply) {
  // Two shut chests instead of five mean that this isn't the first pick, so the shuffle is
  // skipped.
  Show({1, 4});
  EXPECT_TRUE(popup->IsShortCircuit());
  EXPECT_EQ(popup->ChestView(0).Chest().OnClick.Count(), 0u) << "an opened chest stays shut";
  EXPECT_GT(popup->ChestView(4).Chest().OnClick.Count(), 0u);
  popup->Hide();

  // The jackpot in the state is already multiplied: 2000 with a multiplier of 2 counts up from
  // 2000 / 2 = 1000 and ends at 2,000.
  state.AppliedMultiplier = 2;
  state.JackpotRewards = {std::make_shared<level::CoinsRewardEntity>(2000)};
  // The same shut chests as before, so it is the applied multiplier that turns the short path off.
  Show({1, 4});
  EXPECT_FALSE(popup->IsShortCircuit());
  EXPECT_EQ(popup->BubbleText().GetText(), "chestDailyBonus_bubble_pickExtra");
  EXPECT_EQ(popup->RewardView(0).RewardText().GetText(), "2,000")
      << "the counter counts the undivided jackpot up to the multiplied one";
  EXPECT_EQ(popup->MultiplierBadgeText().GetText(), "2x");
}

TEST_F(DailyChestPopupTest, TheOfferShowsItsPriceAndAZeroPriceHidesOnlyTheButton) {
  state.OfferMultiplier = 3;
  state.ExtraPickMobileProductName = "tarnwick.chest.extrapick";
  Show({0, 2, 3, 4});
  // With a product name and an offer multiplier in the state, the end of the regular flow leads to
  // the offer instead of straight to Continue.
  popup->OnRegularFlowCompleted();
  Frames(30);
  EXPECT_TRUE(popup->OfferRoot().IsActiveSelf());
  EXPECT_EQ(popup->PriceText().GetText(), "USD 0.99");
  EXPECT_EQ(popup->MultiplierBadgeText().GetText(), "3x");
  popup->PurchaseButton().OnClick.Invoke();
  EXPECT_EQ(accepted, 1);
  // Accepting was only reported through the callback and the offer stayed open, so it can still be
  // closed here.
  popup->OfferCloseButton().OnClick.Invoke();
  EXPECT_TRUE(popup->TapToContinue().IsActiveSelf()) << "closing the offer continues";
  popup->Hide();

  // The offer must still come up at a price of zero, with nothing to buy it by; the state is the
  // same as in the first showing.
  price = {"USD", 0};
  Show({0, 2, 3, 4});
  popup->OnRegularFlowCompleted();
  Frames(30);
  EXPECT_TRUE(popup->OfferRoot().IsActiveSelf());
  EXPECT_FALSE(popup->PurchaseButton().IsActiveSelf());
}

TEST_F(DailyChestPopupTest, NoClosedChestHidesTheScreenAndManyRewardsMakeRoom) {
  // With nothing left to pick, Show ends with the popup hidden, without any tap.
  Show({});
  EXPECT_FALSE(popup->IsShowed()) << "hidden right after it was shown";

  // Five rewards for fewer counters: the active effect is at index 4 in this list but must appear
  // in the counter at index 3.
  state.JackpotRewards = {std::make_shared<level::CoinsRewardEntity>(1000),
                          std::make_shared<level::EnergyRewardEntity>(20),
                          std::make_shared<level::StarsRewardEntity>(10),
                          std::make_shared<level::MovesRewardEntity>(5),
                          std::make_shared<level::ActiveEffectRewardEntity>()};
  Show({3});
  EXPECT_FLOAT_EQ(popup->RewardView(1).LeftInset(), 55);
  // A fatal check, because the next line dereferences the entity.
  ASSERT_TRUE(popup->RewardView(3).Entity());
  EXPECT_EQ(popup->RewardView(3).Entity()->RewardEntityType(),
            level::RewardDataEntityType::ActiveEffectReward)
      << "the buffs share the last counter";
}

}  // namespace
}  // namespace bonuses
