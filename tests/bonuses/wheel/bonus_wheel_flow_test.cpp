// The bonus wheel end to end, as the map opens it: the real backend decides, the real purchase
// service sells the golden spin on the desktop store, and the game is killed and started again.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "bonuses/wheel/wheel_fixture.h"
#include "core/save_utils.h"
#include "core/widgets/widgets.h"
#include "engine/files.h"
#include "engine/json.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/economy/level_economy.h"
#include "level/shipped_economy.h"
#include "player_data/save/user_record_io.h"
#include "rewards/popups/reward_popup_args.h"

namespace bonuses::testing {
namespace {

/// How far a ring is turned from rest, clockwise, in wedges.
float WedgesTurned(const BonusWheelStateMachine& ring) {
  return RingAngle(ring.WheelTransform()) / 45.0f;
}

int FlownCoins(const wallet::testing::RecordingPopup& flying) {
  const auto& args = std::any_cast<const rewards::FlyingRewardPopupArgs&>(flying.lastArgs);
  int coins = 0;
  for (const auto& reward : args.Rewards) {
    if (reward->RewardEntityType() == level::RewardDataEntityType::CoinsReward)
      coins += reward->RewardCount();
  }
  return coins;
}

class BonusWheelFlowTest : public ::testing::Test, public WheelFixture {};

TEST_F(BonusWheelFlowTest, AnOldSavePastTheFirstChapterGetsTheWheelsOfTheBuildingsItWon) {
  // A save of the builds that counted the buildings from 1, with level 2012 open: the first
  // chapter's last building (then 2) was spun, and the wheels were not yet the server's.
  player_data::User old = user.GetUser();
  old.GameVersion = "0.1.0";
  old.LastLevelUnlocked = 2012;
  old.CurrentOpenedChapter = 2;
  old.MigratedBonusBoxes = false;
  old.BonusBoxStatuses = {{2, 0, player_data::BonusBoxState::Collected}};
  saves.Write("userData.data", player_data::WriteUserText(old));
  user.Load();
  StartGame();
  Wait(controller->SyncUserWheelStatus());
  ASSERT_TRUE(user.MigratedBonusBoxes());

  // The wheels now in the record are exactly the shipped buildings whose five levels are won,
  // each in the chapter of its levels (the map's search finds a waiting building on its
  // chapter's page), and the spun one is the first chapter's last building.
  const auto economy = level::Shipped<level::LevelEconomy>();
  ASSERT_NE(economy, nullptr);
  std::set<int> won;
  for (int box = -1; box <= 140; ++box) {
    const std::vector<int>& levels = economy->GetLevelIdsByBuilding(box);
    if (levels.size() == 5 && levels.back() < old.LastLevelUnlocked) won.insert(box);
  }
  std::set<int> wheels;
  for (const auto& status : user.GetBonusBoxesStatuses()) {
    wheels.insert(status.BoxID);
    const std::vector<int>& levels = economy->GetLevelIdsByBuilding(status.BoxID);
    ASSERT_EQ(levels.size(), 5u) << "box " << status.BoxID;
    EXPECT_EQ(status.ChapterID, levels.back() / 1000) << "box " << status.BoxID;
    if (status.State == player_data::BonusBoxState::Collected) {
      EXPECT_EQ(levels.back(), 10) << "the first chapter's last building";
    }
  }
  EXPECT_EQ(won.size(), 9u);
  EXPECT_EQ(wheels, won);
}

TEST_F(BonusWheelFlowTest, AReachedBoxOpensTheWheelWhoseRingsStopOnTheServersWedges) {
  StartGame();
  auto box = std::make_shared<FakeBox>(3);
  OpenWheel(box);
  ASSERT_TRUE(popup->IsShowed());
  ASSERT_EQ(popup->Wheels().size(), 2u);
  EXPECT_EQ(popup->Disclaimer().GetText(), "bonusWheel_disclaimer");
  EXPECT_TRUE(popup->SpinButton().IsEnabled());

  const int coinsBefore = Coins();
  ASSERT_TRUE(Spin());
  const BonusWheelSpinDetails& spin = popup->SpinDetails();
  EXPECT_NEAR(WedgesTurned(*popup->Wheels()[0]), spin.OuterRingWedge.Index, 0.01);
  EXPECT_NEAR(WedgesTurned(*popup->Wheels()[1]), spin.InnerRingWedge.Index, 0.01);
  // Granted once, before the rings turned, and shown as what flies.
  EXPECT_EQ(Coins() - coinsBefore, FlownCoins(flying));
  EXPECT_EQ(box->state, core::BonusBoxState::Collected);
  bool saved = false;
  for (const auto& status : user.GetBonusBoxesStatuses()) {
    saved |= status.BoxID == 3 && status.State == player_data::BonusBoxState::Collected;
  }
  EXPECT_TRUE(saved) << "the record keeps the box collected";
  EXPECT_FALSE(popup->Disclaimer().IsActiveSelf());

  // After the prize the golden spin is offered with the store's price.
  CloseFlyingRewards();
  ASSERT_TRUE(RunFrames([&] { return popup->OfferWindow().IsActiveSelf(); }, 10));
  EXPECT_TRUE(popup->AnimatorBool("isRibbonGolden"));
  EXPECT_EQ(core::widgets::ButtonLabel(popup->PurchaseButtonControl())->GetText(), "EUR 1.99");
  EXPECT_EQ(popup->ExtraGoldenWedges().GetText(), "2");

  // Declined, the wheel closes, and the same box is spun no more.
  popup->CloseButtonControl().OnClick.Invoke();
  ASSERT_TRUE(RunFrames([&] { return !popup->IsShowed(); }, 2));
  const BonusWheelStatus status = Wait(controller->GetBonusWheelStatuses());
  EXPECT_EQ(*status.SpunWheelIds, std::vector<std::string>{"3"});
}

/// Spins box `id` and waits for the golden spin's offer.
void SpinToTheOffer(WheelFixture& game, int id) {
  game.OpenWheel(std::make_shared<FakeBox>(id));
  ASSERT_TRUE(game.Spin());
  game.CloseFlyingRewards();
  ASSERT_TRUE(game.RunFrames([&] { return game.popup->OfferWindow().IsActiveSelf(); }, 10));
}

/// Pays for the golden spin on the store's dialog.
void BuyGoldenSpin(WheelFixture& game) {
  game.popup->PurchaseButtonControl().OnClick.Invoke();
  ASSERT_TRUE(game.RunFrames([&] { return game.store->OpenPurchase().has_value(); }, 10));
  game.store->Answer(true);
}

TEST_F(BonusWheelFlowTest, ABoughtGoldenSpinAddsGoldenWedgesAndReopensAtTheNextStartIfUnplayed) {
  StartGame();
  SpinToTheOffer(*this, 4);
  const int goldenBefore = GoldenCount();
  BuyGoldenSpin(*this);
  ASSERT_TRUE(RunFrames([&] { return popup->HasPurchasedGoldenSpinOffer(); }, 20));
  // The new golden wedges shine in, then the rings wait for the super spin.
  ASSERT_TRUE(RunFrames(
      [&] { return popup->Wheels()[0]->IsCurrentState<BonusWheelWaitForSpinState>(); }, 10));
  EXPECT_TRUE(popup->SpinButton().IsEnabled());
  EXPECT_EQ(GoldenCount(), goldenBefore + 2) << "the page's two golden wedges";
  EXPECT_FALSE(popup->OfferWindow().IsActiveSelf());
  EXPECT_EQ(store->PendingCount(), 0u) << "the purchase is completed with the store";
  // Only the wedges that turned golden shine in.
  int shone = 0;
  for (BonusWheelStateMachine* ring : popup->Wheels()) {
    for (BonusWheelWedgeStateMachine* wedge : ring->Wedges()) {
      const auto& fired = wedge->FiredTriggers();
      shone += std::count(fired.begin(), fired.end(), "GetOffer") > 0 ? 1 : 0;
    }
  }
  EXPECT_EQ(shone, 2);

  // Killed before the super spin: the next start's map opens the wheel again, golden.
  KillGame();
  StartGame();
  controller->ShowPendingGoldenWheels().IgnoreFailure();
  ASSERT_TRUE(RunFrames([&] { return popup->IsShowed(); }, 10));
  EXPECT_EQ(popup->Details()->WheelId, "4");
  EXPECT_TRUE(popup->AnimatorBool("isRibbonGolden"));
  EXPECT_FALSE(popup->HasGoldenSpinOffer());
  EXPECT_EQ(GoldenCount(), goldenBefore + 2);
  const int coinsBefore = Coins();
  ASSERT_TRUE(Spin());
  EXPECT_EQ(Coins() - coinsBefore, FlownCoins(flying));
  // No second offer: the wheel closes after its rewards, and nothing is pending any more.
  CloseFlyingRewards();
  ASSERT_TRUE(RunFrames([&] { return !popup->IsShowed(); }, 5));
  EXPECT_TRUE(Wait(controller->GetBonusWheelStatuses()).PendingSuperSpinWheelIds->empty());
}

/// Shows the prize kept by an earlier run and waits until its flying rewards have shown.
void ShowKeptPrize(WheelFixture& game) {
  const int before = game.flying.shows;
  auto shown = game.controller->ShowUnseenPrize();
  game.RunFrames([&] { return game.flying.shows > before || shown.IsDone(); }, 5);
  if (game.flying.shows > before) game.CloseFlyingRewards();
  game.Wait(shown);
}

// A spin's prize is kept with how much of it was granted. Killed after keeping it and before
// granting it, the next start grants it as it shows, once; killed after granting it, the next
// start shows it and pays nothing again.
TEST_F(BonusWheelFlowTest, AKeptPrizeShowsWhatWasGrantedAndGrantsWhatWasNot) {
  StartGame();
  // The server draws each prize: the buildings are spun until one pays coins.
  int coinsBefore = 0;
  int prize = 0;
  for (int box = 3; box < 20 && prize == 0; ++box) {
    if (popup->IsShowed()) {
      popup->CloseButtonControl().OnClick.Invoke();
      ASSERT_TRUE(RunFrames([&] { return !popup->IsShowed(); }, 5));
    }
    OpenWheel(std::make_shared<FakeBox>(box));
    coinsBefore = Coins();
    ASSERT_TRUE(Spin());
    prize = FlownCoins(flying);
    CloseFlyingRewards();
  }
  ASSERT_GT(prize, 0);
  const std::vector<level::SkuData> rewards = popup->SpinDetails().Rewards;
  const auto granted = static_cast<std::int32_t>(BonusWheelPopup::MergedRewards(rewards).size());
  KillGame();

  // The kill came between keeping the prize and granting it.
  walletUser.coins = coinsBefore;
  BonusWheelPopup::KeepUnseenPrize({.Rewards = rewards});
  StartGame();
  int shows = flying.shows;
  ShowKeptPrize(*this);
  EXPECT_EQ(flying.shows, shows + 1);
  EXPECT_EQ(FlownCoins(flying), prize);
  EXPECT_EQ(Coins() - coinsBefore, prize);
  EXPECT_FALSE(BonusWheelPopup::UnseenPrize().has_value());
  ShowKeptPrize(*this);
  EXPECT_EQ(flying.shows, shows + 1);
  EXPECT_EQ(Coins() - coinsBefore, prize);
  KillGame();

  // The kill came after the grant, while the rings turned.
  BonusWheelPopup::KeepUnseenPrize({.Rewards = rewards, .Granted = granted});
  StartGame();
  shows = flying.shows;
  ShowKeptPrize(*this);
  EXPECT_EQ(flying.shows, shows + 1);
  EXPECT_EQ(Coins() - coinsBefore, prize);
  KillGame();

  // A prize kept by an earlier version, a plain list, was paid before it was kept: it shows and
  // pays nothing again.
  engine::files::WriteAtomically(core::SaveUtils::UnseenWheelPrizeFilePath(),
                                 engine::json::ToText(rewards));
  StartGame();
  shows = flying.shows;
  ShowKeptPrize(*this);
  EXPECT_EQ(flying.shows, shows + 1);
  EXPECT_EQ(FlownCoins(flying), prize);
  EXPECT_EQ(Coins() - coinsBefore, prize);
  EXPECT_FALSE(BonusWheelPopup::UnseenPrize().has_value());
}

TEST_F(BonusWheelFlowTest, AFailedSpinLeavesTheBoxToBeSpunAgainAndShowsTheError) {
  StartGame();
  auto box = std::make_shared<FakeBox>(6);
  OpenWheel(box);
  const int coinsBefore = Coins();
  // The offer's page and the spin itself fail.
  backend->Hook("fail?count=2&status=500");
  popup->SpinButton().OnClick.Invoke();
  ASSERT_TRUE(RunFrames([&] { return !popup->IsShowed(); }, 10));
  EXPECT_TRUE(message.shown) << "something went wrong, and the wheel closed";
  EXPECT_EQ(box->state, core::BonusBoxState::Reached);
  EXPECT_EQ(Coins(), coinsBefore);
  EXPECT_FALSE(popup->LoadingSpinner().IsActiveSelf());

  message.Hide();
  OpenWheel(box);
  ASSERT_TRUE(Spin()) << "the wheel was not used up";
  EXPECT_EQ(box->state, core::BonusBoxState::Collected);

  // Offline, a free spin is not tried: the same error and a closed wheel.
  CloseFlyingRewards();
  ASSERT_TRUE(RunFrames([&] { return popup->OfferWindow().IsActiveSelf(); }, 10));
  popup->CloseButtonControl().OnClick.Invoke();
  ASSERT_TRUE(RunFrames([&] { return !popup->IsShowed(); }, 2));
  auto other = std::make_shared<FakeBox>(7);
  OpenWheel(other);
  online = false;
  popup->SpinButton().OnClick.Invoke();
  ASSERT_TRUE(RunFrames([&] { return !popup->IsShowed(); }, 2));
  EXPECT_TRUE(message.shown);
  EXPECT_EQ(other->state, core::BonusBoxState::Reached);
}

TEST_F(BonusWheelFlowTest, AGoldenSpinPaidWhileTheServerFailsIsKeptAndGrantedAtTheNextStart) {
  StartGame();
  SpinToTheOffer(*this, 8);
  const int goldenBefore = GoldenCount();
  // Offline, the purchase does not start and the offer stays.
  online = false;
  popup->PurchaseButtonControl().OnClick.Invoke();
  RunSeconds(1);
  EXPECT_TRUE(message.shown);
  EXPECT_TRUE(popup->OfferWindow().IsActiveSelf());
  message.Hide();
  online = true;

  // Paid, but the wheel service fails to lay the golden wedges: the player hears of it, the
  // wheel closes, and the store keeps the purchase.
  beforeTheWheelHears = [this] { backend->Hook("fail?count=1&status=500"); };
  BuyGoldenSpin(*this);
  ASSERT_TRUE(RunFrames([&] { return !popup->IsShowed(); }, 20));
  beforeTheWheelHears = nullptr;
  EXPECT_TRUE(message.shown);
  EXPECT_EQ(store->PendingCount(), 1u);
  message.Hide();

  // The next start delivers it again: the wedges are laid, the purchase completed, and once the
  // map is free the wheel opens on its super spin.
  KillGame();
  StartGame();
  mapHud.Show();
  OpenGoldenPage();
  ASSERT_TRUE(RunFrames([&] { return popup->IsShowed(); }, 30));
  EXPECT_EQ(popup->Details()->WheelId, "8");
  EXPECT_EQ(GoldenCount(), goldenBefore + 2);
  EXPECT_FALSE(popup->HasGoldenSpinOffer());
  ASSERT_TRUE(RunFrames([&] { return store->PendingCount() == 0; }, 5));
}

}  // namespace
}  // namespace bonuses::testing
