// The reward screens, windowless: the chest's rewarded-video bonus and its buttons, the list of
// granted rewards and its claim, and the rewards flying into the balances.
#include <gtest/gtest.h>

#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "core/widgets/widgets.h"
#include "engine/app.h"
#include "engine/text/text.h"
#include "level/economy/meta_economies.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "rewards/authentication_manager.h"
#include "rewards/popups/bonus_rewards_popup.h"
#include "rewards/popups/flying_rewards_popup.h"
#include "rewards/popups/reward_popup.h"
#include "rewards/popups/reward_views.h"
#include "rewards_fixture.h"
#include "telemetry/fake_ads.h"

namespace rewards {
namespace {

using level::RewardDataEntityType;
using telemetry::PlacementType;

// Reports signed out throughout, so the chest in these tests is the one of a player without
// Facebook.
class FakeSignIn : public IRewardSignIn {
 public:
  bool IsLoginWithFacebook() const override { return false; }
  void LoginWithFacebook() override {}
  engine::Task<> GiveLoginBonus() override { return engine::CompletedTask(); }
};

// The limit of 35 is the second number in the energy balance that the flight test reads, as in
// 15/35.
class FakeMap : public IRewardMapServices {
 public:
  void StartNewChapterRefill() override {}
  int MaxEnergy() const override { return 35; }
  int MaxPlayerEnergy(int) const override { return 35; }
  int CurrentMapChapter() const override { return 0; }
  void SetHourlyRewardNotification(engine::DateTime) override {}
};

/// The app comes first, so that its scheduler is the one that runs the popups.
struct RewardPopupsWindowlessApp {
  // As the first of the helper bases, this struct is built before the rewards fixture and
  // destroyed after it. The app thus outlives the bus, the wallet and the economy that its popups
  // use.
  core::testing::ScreenEnvironment screen;
  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
};

class RewardPopupsTest : public ::testing::Test,
                         public RewardPopupsWindowlessApp,
                         public testing::RewardsFixture {
 protected:
  void SetUp() override {
    player.Load();
    auto ads = std::make_shared<level::AdMonetizationEconomy>();
    // The video makes the quest chest worth three times its amounts, so on top of the base it pays
    // 3 - 1 = 2 shares.
    ads->QuestChestMultiplier = 3;
    economy.records["AdMonetizationEconomy"] = ads;
    engine::Node& root = app.Scenes().AddLoaded("Popups").Root();
    // The popup gets references and pointers to members of this fixture, not services of its own,
    // so it has to be destroyed before they are; TearDown sees to that.
    chest = &root.AddChild<RewardPopup>(popups, RewardPopupServices{.SignIn = signIn,
                                                                    .Bus = bus,
                                                                    .Features = features,
                                                                    .User = player,
                                                                    .Resolver = resolver,
                                                                    .Economy = economy,
                                                                    .Ads = &adsManager,
                                                                    .Wallet = &wallet});
    list = &root.AddChild<BonusRewardsPopup>(popups, bus, &wallet);
    flying = &root.AddChild<FlyingRewardsPopup>(popups, bus, &wallet, &map);
    Frames(1);
  }
  void TearDown() override {
    // The popups go before the services they hold, which the app outlives.
    for (engine::Node* popup : std::initializer_list<engine::Node*>{chest, list, flying}) {
      popup->Destroy();
    }
    // The frame lets the app finish the removal while the services are still there.
    Frames(1);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) app.RunFrame();
  }
  // Makes new entities at each call, so a change to one showing's rewards cannot reach the next.
  std::vector<RewardEntityPtr> QuestChest() {
    return {std::make_shared<level::CoinsRewardEntity>(50, 0),
            std::make_shared<level::StarsRewardEntity>(4, 0)};
  }
  // Slots are reused between showings and may be inactive, so the active check comes before the
  // entity is read. Returns null when no active entry has the kind; the callers here use the
  // result directly and so need the kind to be on show.
  RewardEntityView* EntryOf(RewardDataEntityType kind) {
    for (RewardEntityView* entry : chest->Entries()) {
      if (entry->IsActiveSelf() && entry->Entity()->RewardEntityType() == kind) return entry;
    }
    return nullptr;
  }

  // The save folder is declared before the player, so it exists before the player loads and is
  // removed after the player is gone.
  player_data::testing::SaveFolder saves;
  player_data::UserModel player{player_data::UserModelSettings{.Now = [this] { return now; }}};
  telemetry::testing::FakeAds adsManager{true};
  FakeSignIn signIn;
  FakeMap map;
  // The scene's nodes own the popups; these pointers are plain handles, valid until TearDown
  // destroys them.
  RewardPopup* chest = nullptr;
  BonusRewardsPopup* list = nullptr;
  FlyingRewardsPopup* flying = nullptr;
};

TEST_F(RewardPopupsTest, TheVideoPaysTheQuestChestAgainOnceInEitherOrderOfItsNotifications) {
  // The ad may report the reward before or after its closing, so both orders run against the same
  // popup.
  for (bool rewardedFirst : {true, false}) {
    user.coins = 0;
    user.stars = 0;
    const auto rewards = QuestChest();
    RewardPopupArgs args;
    args.RewardType = RewardType::Quest;
    args.Rewards = rewards;
    popups.ShowPopupByTypeAndArgs(core::PopupType::Reward, args);
    Frames(2);
    ASSERT_TRUE(chest->IsVideoOffered());
    chest->VideoButton().Click();
    // The count runs on across the rounds because both share one ads object.
    EXPECT_EQ(adsManager.Shown, rewardedFirst ? 1 : 2);
    if (rewardedFirst) adsManager.RewardedEvent().Invoke(PlacementType::QuestChest);
    adsManager.ClosedEvent().Invoke(PlacementType::QuestChest);
    if (!rewardedFirst) adsManager.RewardedEvent().Invoke(PlacementType::QuestChest);
    Frames(2);
    // Paid once both have come; a later closed one pays nothing more.
    EXPECT_EQ(user.coins, 100);
    EXPECT_EQ(user.stars, 8);
    adsManager.ClosedEvent().Invoke(PlacementType::QuestChest);
    Frames(2);
    EXPECT_EQ(user.coins, 100);
    EXPECT_EQ(user.stars, 8);
    EXPECT_EQ(rewards[0]->RewardCount(), 50) << "the model's entities keep their amounts";
    EXPECT_EQ(rewards[1]->RewardCount(), 4);
    // Gives the labels time to count up. They end at the full tripled amounts, 50 x 3 and 4 x 3,
    // while the entities keep 50 and 4.
    Frames(90);
    EXPECT_EQ(EntryOf(RewardDataEntityType::CoinsReward)->Label().GetText(), "150");
    EXPECT_EQ(EntryOf(RewardDataEntityType::StarsReward)->Label().GetText(), "12");
    chest->ClaimButton().Click();
    EXPECT_FALSE(chest->IsShowed());
  }
}

TEST_F(RewardPopupsTest, TheChestListsBuffsFirstAndItsButtonsGrowInTwentyFrames) {
  auto buff = testing::Buff(level::ActiveEffectType::SplashAttack, level::ColorType::Color2, 2, 30);
  RewardPopupArgs args;
  args.RewardType = RewardType::ChestDailyBonus;
  args.AppliedMultiplier = 2;
  args.Rewards = {std::make_shared<level::CoinsRewardEntity>(80, 0), buff};
  popups.ShowPopupByTypeAndArgs(core::PopupType::Reward, args);
  // The buff was passed second but takes the first slot, which moves the coins to slot 1.
  EXPECT_EQ(chest->Entries()[0]->Entity(), buff);
  EXPECT_TRUE(chest->IsJackpotShown());
  EXPECT_TRUE(chest->IsMultiplierShown());
  EXPECT_FALSE(chest->IsVideoOffered());
  EXPECT_EQ(chest->Entries()[1]->Label().GetColor(), kBonusYellow);
  // Without the chest's art the opening ends at once, and the first of the twenty steps with it.
  EXPECT_FLOAT_EQ(chest->ClaimButton().Scale().x, 0.05f);
  // Together with the step already made, these are nineteen of twenty, so the button is still
  // below full size. The next frame makes the twentieth and brings the scale to 1.
  Frames(18);
  EXPECT_LT(chest->ClaimButton().Scale().x, 1);
  EXPECT_FALSE(chest->ClaimAnimator().IsActiveSelf()) << "the animator rests while it grows";
  Frames(1);
  EXPECT_FLOAT_EQ(chest->ClaimButton().Scale().x, 1);
  // Grown, the button's animator takes over: its glow breathes behind it.
  Frames(1);
  ASSERT_TRUE(chest->ClaimAnimator().IsActiveInHierarchy());
  EXPECT_EQ(chest->ClaimAnimator().CurrentState(), RewardPopup::ButtonIdleState);
  const engine::Node& glow = *chest->ClaimAnimator().FindChild("Glow");
  const float before = glow.Alpha();
  // The glow's alpha is compared with its value twenty frames earlier, so any movement passes,
  // whatever its direction.
  Frames(20);
  EXPECT_NE(glow.Alpha(), before);
  EXPECT_LT(chest->ClaimAnimator().SiblingIndex(), chest->ClaimButton().SiblingIndex())
      << "drawn behind the button";
  // The next showing starts from rest.
  chest->ClaimButton().Click();
  // No frame runs between the close and the new showing, so the animator must be put to rest by
  // the showing itself.
  popups.ShowPopupByTypeAndArgs(core::PopupType::Reward, args);
  EXPECT_FALSE(chest->ClaimAnimator().IsActiveSelf());
}

/// A node's rectangle on the screen.
engine::Rect ScreenRect(const engine::Node& node) {
  // Maps two opposite corners to the screen, which describes the node fully as long as it is not
  // rotated. Rect holds a corner and a size, so the smaller coordinates become Min and the
  // absolute difference the size, even if scaling has swapped the corners.
  const engine::Rect local = node.LocalRect();
  const glm::vec2 a = node.LocalToWorld(local.Min);
  const glm::vec2 b = node.LocalToWorld(local.Max());
  return {glm::min(a, b), glm::abs(b - a)};
}

// Shared edges count as inside, so a rectangle contains itself.
bool Contains(const engine::Rect& outer, const engine::Rect& inner) {
  return outer.Min.x <= inner.Min.x && outer.Min.y <= inner.Min.y &&
         inner.Max().x <= outer.Max().x && inner.Max().y <= outer.Max().y;
}

// The comparisons are strict, so touching edges do not overlap: spans 0 to 10 and 10 to 20 are
// apart, because 10 < 10 is false.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.Min.x < b.Max().x && b.Min.x < a.Max().x && a.Min.y < b.Max().y && b.Min.y < a.Max().y;
}

// Over a bright screen (the shop's prices) the chest's rewards must read as the chest's: they
// stand on a plate of their own, over the light, and every line of them above the buttons.
TEST_F(RewardPopupsTest, TheChestsRewardsStandOnTheirOwnPlateClearOfItsButtons) {
  // Tries each possible number of entries, since the layout of the rows and the plate depends on
  // it.
  for (std::size_t count = 1; count <= RewardPopup::kEntrySlots; ++count) {
    RewardPopupArgs args;
    args.RewardType = RewardType::Quest;
    for (std::size_t i = 0; i < count; ++i) {
      // The amounts run 10, 1010, 2010 and so on, so labels of different widths are measured
      // against the plate.
      args.Rewards.push_back(std::make_shared<level::CoinsRewardEntity>(10 + 1000 * i, 0));
    }
    popups.ShowPopupByTypeAndArgs(core::PopupType::Reward, args);
    // Thirty frames are more than the twenty in which the buttons grow, so their rectangles are
    // measured at full size.
    Frames(30);
    ASSERT_TRUE(chest->IsVideoOffered());
    const engine::Image& plate = chest->EntriesPlate();
    ASSERT_TRUE(plate.IsActiveInHierarchy()) << count;
    const engine::Rect plateRect = ScreenRect(plate);
    for (std::size_t i = 0; i < count; ++i) {
      RewardEntityView& entry = *chest->Entries()[i];
      EXPECT_TRUE(Contains(plateRect, ScreenRect(entry))) << count << " rewards, entry " << i;
      EXPECT_TRUE(Contains(plateRect, ScreenRect(entry.Label()))) << count << ", amount " << i;
    }
    for (const engine::Button* button : {&chest->VideoButton(), &chest->ClaimButton()}) {
      EXPECT_FALSE(Overlap(plateRect, ScreenRect(*button)))
          << count << " rewards, " << button->Name();
    }
    // The video offer's words stand right of its icon, within the button.
    const engine::Node* icon = chest->VideoButton().FindChild("VideoIcon");
    const engine::Text* offer = core::widgets::ButtonLabel(chest->VideoButton());
    // Both lookups return pointers, and the checks below dereference them.
    ASSERT_TRUE(icon && offer);
    EXPECT_FALSE(Overlap(ScreenRect(*icon), ScreenRect(*offer))) << offer->GetText();
    EXPECT_TRUE(Contains(ScreenRect(chest->VideoButton()), ScreenRect(*offer)));
    // Drawn after the veil and the light, before the entries.
    const engine::Node* light = chest->Find("Panel/Light");
    ASSERT_NE(light, nullptr);
    EXPECT_GT(plate.SiblingIndex(), light->SiblingIndex());
    EXPECT_LT(plate.SiblingIndex(), chest->Entries()[0]->SiblingIndex());
    // Closes the chest so that the next count starts from a new showing.
    chest->ClaimButton().Click();
    Frames(2);
  }
}

// The hourly chest's sign-in offer stands under the HUD's bar, whose coin counter the chest's
// coins fly to (it once covered the counter).
TEST_F(RewardPopupsTest, TheSignInOfferLeavesTheHudsBarInSight) {
  const engine::Node* offer = chest->Find("Panel/LoginDropdown");
  ASSERT_NE(offer, nullptr);
  // Screen y grows downwards, so Min.y is the offer's upper edge. Standing exactly at the bar's
  // bottom passes.
  EXPECT_GE(ScreenRect(*offer).Min.y, core::widgets::top_bar::kBottom);
}

TEST_F(RewardPopupsTest, AVideoThatIsNotThereShowsNothingAndPaysNothing) {
  RewardPopupArgs args;
  args.RewardType = RewardType::Quest;
  args.Rewards = QuestChest();
  popups.ShowPopupByTypeAndArgs(core::PopupType::Reward, args);
  // The video goes away after the chest has already offered it, so the click has to ask again
  // instead of relying on what held at the showing.
  adsManager.Available = false;
  chest->VideoButton().Click();
  EXPECT_EQ(adsManager.Shown, 0);
  EXPECT_FALSE(chest->IsVideoOffered());
  // A closing without a reward notification must not pay, even for the right placement.
  adsManager.ClosedEvent().Invoke(PlacementType::QuestChest);
  Frames(2);
  EXPECT_EQ(user.coins, 0);
}

TEST_F(RewardPopupsTest, TheListSpacesItsRowsAndClaimsThroughTheFlight) {
  struct Case {
    std::size_t rewards;
    bool message;
    float spacer;
  };
  // Without a message the spacer loses 100 for each reward, from 300 at one to 0 at four. With a
  // message it starts at 100 and loses 50, reaching 0 at three.
  for (const Case& c :
       {Case{1, false, 300}, Case{1, true, 100}, Case{2, false, 200}, Case{2, true, 50},
        Case{3, false, 100}, Case{3, true, 0}, Case{4, false, 0}}) {
    EXPECT_EQ(BonusRewardsPopup::SpacerHeightFor(c.rewards, c.message), c.spacer);
  }

  // A moves reward reads without its plus; the callback runs before the flight, and the list
  // closes when the flight does.
  std::vector<std::string> log;
  BonusRewardsPopupArgs args;
  args.Rewards = {std::make_shared<level::MovesRewardEntity>(5, 0),
                  std::make_shared<level::CoinsRewardEntity>(20, 0)};
  args.WithFlyingAnim = true;
  // Logs "late" if the flight is already showing, so the expected "callback" proves the order as
  // well as the call.
  args.OnClaimClicked = [&] { log.push_back(flying->IsShowed() ? "late" : "callback"); };
  list->OnClosePopup.Add(*list, [&] { log.push_back("closed"); });
  popups.ShowPopupByTypeAndArgs(core::PopupType::BonusRewards, args);
  EXPECT_EQ(list->Rows()[0]->Label().GetText(), "5");
  EXPECT_EQ(list->SpacerHeight(), 200);
  EXPECT_FALSE(list->IsMessageShown());
  list->ClaimButton().Click();
  // Right after the click both popups are open: the list stays behind the flight and closes with
  // it.
  EXPECT_TRUE(flying->IsShowed());
  EXPECT_TRUE(list->IsShowed());
  // Four seconds at sixty frames each, with five frames to spare.
  Frames(60 * 4 + 5);
  EXPECT_FALSE(flying->IsShowed());
  EXPECT_FALSE(list->IsShowed());
  // Compared before the list is shown again, because the close handler stays subscribed and could
  // add to the log.
  EXPECT_EQ(log, (std::vector<std::string>{"callback", "closed"}));

  // A callback that hides the list ends the claim: no flight.
  args.OnClaimClicked = [&] { list->Hide(); };
  popups.ShowPopupByTypeAndArgs(core::PopupType::BonusRewards, args);
  list->ClaimButton().Click();
  EXPECT_FALSE(list->IsShowed());
  EXPECT_FALSE(flying->IsShowed());
}

TEST_F(RewardPopupsTest, TheBalancesCountFromTheOldToTheNewAmountAndThePopupClosesItself) {
  // Granted before the flight: 1300 coins and 20 energy now.
  user.coins = 1300;
  user.energy = 20;
  FlyingRewardPopupArgs args;
  args.Rewards = {
      std::make_shared<level::CoinsRewardEntity>(300, 0),
      std::make_shared<level::EnergyRewardEntity>(5, 0),
      testing::Buff(level::ActiveEffectType::BoostedAttack, level::ColorType::Color1, 2, 15)};
  // The amounts passed are already multiplied, so the coin label starts at 300 / 3 = 100 and
  // counts up to 300.
  args.AppliedMultiplier = 3;
  popups.ShowPopupByTypeAndArgs(core::PopupType::FlyingRewards, args);
  Frames(1);
  EXPECT_EQ(flying->Coins().Text(), "1,000");
  EXPECT_EQ(flying->Energy().Text(), "15/35");
  EXPECT_EQ(flying->Items()[0]->Label().GetText(), "100");
  Frames(65);
  EXPECT_EQ(flying->Items()[0]->Label().GetText(), "300") << "counted up within the first second";
  // A little over three seconds in all by now: both balances have reached the current amounts, and
  // the popup is still open.
  Frames(60 * 2);
  EXPECT_EQ(flying->Coins().Text(), "1,300");
  EXPECT_EQ(flying->Energy().Text(), "20/35");
  EXPECT_TRUE(flying->Items()[2]->IsActiveSelf()) << "a buff has no balance and stays";
  // Takes the run just past four seconds, when the popup must have closed without a click.
  Frames(60 + 5);
  EXPECT_FALSE(flying->IsShowed());
}

}  // namespace
}  // namespace rewards
