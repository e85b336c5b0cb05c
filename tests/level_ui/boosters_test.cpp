// The booster bar: what it shows, what a tap buys or selects, the confirmed use and the booster
// won for a video.

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "../player_data/save_fixture.h"
#include "battle/moves/move_events.h"
#include "battle_view/built_content.h"
#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/features/feature_segments.h"
#include "core/game_mode_utils.h"
#include "core/popups/popup.h"
#include "core/popups/popup_manager.h"
#include "engine/app.h"
#include "engine/text/fonts.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/boosters/booster_economy.h"
#include "level/economy/economy_source.h"
#include "level/model/temporary_data_container.h"
#include "level/pvp/pvp_game_data.h"
#include "level/pvp/relayed_events.h"
#include "level_ui/boosters/booster_holder_view.h"
#include "level_ui/boosters/booster_screen.h"
#include "level_ui/boosters/boosters_controller.h"
#include "level_ui/game_hud_popup.h"
#include "player_data/save/user_model.h"
#include "screen_fixture.h"
#include "telemetry/ads/ads_manager.h"
#include "wallet/currencies_controller.h"

namespace level_ui {
namespace {

using level::BoosterType;
using telemetry::PlacementType;
using Coin = wallet::RewardDataEntityTypes;
using testing::FakeAds;
using testing::FakeShop;
using testing::NoSegments;

/// Coins whose writes can be held open, as a slow save would.
class FakeCoins : public wallet::ICurrenciesDataSource {
 public:
  float Coins = 0;
  // While true, a write hands back Pending's task instead of a finished one, so whoever awaits it
  // stays suspended until the test settles Pending.
  bool Hold = false;
  // One source serves all held writes. Once it is settled it stays so, and a test that wants a
  // later write to succeed after a failure must first turn Hold off.
  engine::TaskSource<> Pending;
  // Only the coin balance is kept; other currencies read as zero whatever was written to them.
  float GetCurrency(Coin type) const override { return type == Coin::Coin ? Coins : 0; }
  // The amount is the new balance, not a difference. It is stored before the task finishes, so a
  // held or failed write already shows in Coins: 5000 less a price of 700 reads 4300 while the
  // save is still open.
  engine::Task<> SetCurrency(Coin type, float amount) override {
    if (type == Coin::Coin) Coins = amount;
    return Hold ? Pending.GetTask() : engine::CompletedTask();
  }
  engine::Task<> RefreshCurrencies() override { return engine::CompletedTask(); }
};

/// One booster row with the default prices.
class FakeEconomy : public level::IEconomySource {
 public:
  // Only these three types get a row, and each row keeps the defaults of BoosterData apart from
  // its type. Price and unlock expectations below rest on those defaults, so changing them changes
  // the tests.
  FakeEconomy() {
    auto economy = std::make_shared<level::BoosterEconomy>();
    for (BoosterType type :
         {BoosterType::LeaderCross, BoosterType::ArrowsRain, BoosterType::ChainLightning}) {
      level::BoosterData row;
      row.Type = type;
      economy->_data.push_back(row);
    }
    _boosters = economy;
  }
  // Answers to the booster economy's own name alone; a request for another record gets null.
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view name) override {
    return name == level::BoosterEconomy::kTypeName ? _boosters : nullptr;
  }

 private:
  std::shared_ptr<const level::AbstractEconomy> _boosters;
};

// Fixture joining a real controller, user model and wallet to fake coins, ads and economy. The
// player starts with two leader's crosses and has run out of the other two boosters, so one prompt
// can select and another has to buy. What goes out on the bus is noted as short strings in sent,
// which lets a test compare both the events and their order.
class BoostersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = &app.Scenes().AddLoaded("Popups").Root();
    shop = &root->AddChild<FakeShop>(popups);
    controller.Initialize();
    Own(BoosterType::LeaderCross, 2);
    Own(BoosterType::ArrowsRain, 0);
    Own(BoosterType::ChainLightning, 0);
    controller.SetLevelModelData(&level);
    // The number is the action type's enum value: in these tests a prompt leaves "select2" and a
    // confirmed use ends with "select0". Reordering that enum would change the expected strings.
    bus.Add<battle::SelectingTargetEvent>(owner, [this](battle::SelectingTargetEvent& e) {
      sent.push_back("select" + std::to_string(static_cast<int>(e.ActionType)));
    });
    // The number counts the tiles the event carries; the confirmed uses below carry none, hence
    // "click0".
    bus.Add<level::BoosterClickEvent>(owner, [this](level::BoosterClickEvent& e) {
      sent.push_back("click" + std::to_string(e.TilePositions.size()));
    });
    bus.Add<level::PVPBoosterStartedUsingEvent>(
        owner, [this](level::PVPBoosterStartedUsingEvent&) { sent.push_back("started"); });
  }
  // Runs while the bus, the ads and the app are still alive, since the members are destroyed only
  // after TearDown.
  void TearDown() override { controller.Dispose(); }
  // The booster is added first and its amount set afterwards, so a count of 0 means a booster the
  // player has but has used up. It still takes its place in the row, which is what the price and
  // video cases need.
  void Own(BoosterType type, int count) {
    user.AddBooster(type, 1, false);
    user.SetBoosterAmount(type, count);
  }
  // Purchases finish in a task, so tests run a few frames before they look at coins or counts.
  void Step(int frames = 2) { testing::Frames(app, frames); }
  // Looks only among the boosters selected for the row and gives null for a type that is not
  // there.
  level::BoosterItemPtr Item(BoosterType type) {
    for (const auto& item : user.GetSelectedBoosters()) {
      if (item->Type() == type) return item;
    }
    return nullptr;
  }
  // Builds the slots but puts nothing in them; a test calls RegisterView to fill them from the
  // controller, or Fill to choose the items itself.
  BoosterHolderView& Bar(int slots) {
    auto& bar = root->AddChild<BoosterHolderView>("Bar", controller);
    for (int i = 0; i < slots; ++i) {
      bar.AddSlot<BoostersElementView>(180, "Slot" + std::to_string(i), &bus, glm::vec2(160));
    }
    return bar;
  }

  player_data::testing::SaveFolder folder;
  testing::ScreenEnvironment screen;
  engine::Owner owner;
  core::PopupManager popups;
  core::EventAggregator bus;
  FakeAds ads;
  FakeCoins coins;
  FakeCoins server;
  NoSegments segments;
  // Reads and writes go to two separate fakes; the tests set and check only the first, coins.
  wallet::CurrenciesController wallet{segments, coins, server};
  FakeEconomy economy;
  player_data::UserModel user;
  level::TemporaryDataContainer level;
  // Keeps using the popups, bus, ads, user, wallet and economy it is given, so it is declared
  // after them and destroyed before them.
  BoostersController controller{popups, bus, &ads, user, &wallet, &economy};
  // Last, so that its nodes go first: they unhook from the bus and the popups as they go.
  engine::App app{{.Windowless = true}};
  // Points to a node owned by the app's scene, as shop does; neither is to be deleted here.
  engine::Node* root = nullptr;
  FakeShop* shop = nullptr;
  std::vector<std::string> sent;
};

TEST_F(BoostersTest, AtMostOneEmptyBoosterIsOfferedForAVideoAndOnlyWhenOneIsAvailable) {
  auto adSlots = [this] {
    int count = 0;
    for (const auto& item : controller.GetSelectedBoosters(false)) {
      auto* ads = dynamic_cast<level::BoosterItemAds*>(item.get());
      if (ads) {
        EXPECT_NE(ads->Type(), BoosterType::LeaderCross) << "only an empty booster";
        ++count;
      }
    }
    return count;
  };
  EXPECT_EQ(adSlots(), 0);
  ads.Available = true;
  // Two boosters are empty and either may become the video one, so the list is built ten times to
  // make a result that holds only by luck unlikely.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(adSlots(), 1);
  // Videos are still available here; passing true is what keeps the offer out of the list.
  for (const auto& item : controller.GetSelectedBoosters(true)) {
    EXPECT_EQ(dynamic_cast<level::BoosterItemAds*>(item.get()), nullptr) << "after a failed video";
  }
}

TEST_F(BoostersTest, PricesClimbWithinALevelAndStartAgainInTheNext) {
  coins.Coins = 10000;
  std::vector<int> paid;
  for (int i = 0; i < 5; ++i) {
    // The price is measured as the drop in the balance, so this checks what was charged rather
    // than what was quoted.
    const float before = coins.Coins;
    controller.BuyOneBooster(BoosterType::ArrowsRain);
    Step();
    paid.push_back(static_cast<int>(before - coins.Coins));
  }
  // The fourth price is the ceiling, and the fifth purchase repeats it. Together they cost 7200,
  // so the 10000 coins never run short and the shop stays out of the way.
  EXPECT_EQ(paid, (std::vector<int>{700, 1000, 1500, 2000, 2000}));
  EXPECT_EQ(user.GetBoosterCount(BoosterType::ArrowsRain), 5);

  level::TemporaryDataContainer next;
  controller.SetLevelModelData(&next);
  // The player still owns five, yet the price is back at 700: it follows the purchases noted in
  // the level's container, not the number owned.
  EXPECT_EQ(controller.NextPrice(BoosterType::ArrowsRain, next), 700);
}

TEST_F(BoostersTest, TooFewCoinsOpensTheShopAndBuysNothing) {
  // One coin below the first price of 700, the closest balance that must still be refused.
  coins.Coins = 699;
  controller.PromptBoosterUse(Item(BoosterType::ArrowsRain));
  Step();
  EXPECT_TRUE(shop->IsShowed());
  EXPECT_EQ(coins.Coins, 699);
  EXPECT_EQ(user.GetBoosterCount(BoosterType::ArrowsRain), 0);
  // Both a missing entry and an entry of zero count as nothing bought, because merely looking up
  // the price may create one.
  EXPECT_TRUE(level.BoostersBought.empty() || level.BoostersBought.begin()->second == 0);
  EXPECT_FALSE(controller.IsBoosterSelected()) << "buying never selects";
}

TEST_F(BoostersTest, TapsWhileTheCoinsAreWrittenBuyOnce) {
  coins.Coins = 5000;
  coins.Hold = true;
  controller.BuyOneBooster(BoosterType::ArrowsRain);
  // Arrives while the first write is still open and must be ignored, not queued: a second purchase
  // would cost 1000 more and leave 3300 coins instead of 4300.
  controller.BuyOneBooster(BoosterType::ArrowsRain);
  Step();
  // Lets the held write finish; the booster and the purchase count are checked only after the
  // frames that follow.
  coins.Pending.SetResult();
  Step();
  EXPECT_EQ(user.GetBoosterCount(BoosterType::ArrowsRain), 1);
  EXPECT_EQ(coins.Coins, 4300);
  EXPECT_EQ(level.BoostersBought[static_cast<int>(BoosterType::ArrowsRain)], 1);
}

TEST_F(BoostersTest, AFailedCoinWriteLeavesTheNextTapFreeToBuy) {
  coins.Coins = 5000;
  coins.Hold = true;
  // The failure reaches nobody who awaits the tap; it is only logged.
  controller.BuyOneBooster(BoosterType::ArrowsRain);
  Step();
  coins.Pending.SetException(std::make_exception_ptr(std::runtime_error("offline")));
  Step();
  // The buying flag has to be cleared on failure as well as success, or the bar would refuse
  // purchases from then on.
  EXPECT_FALSE(controller.IsBuying());
  // Without this the next write would get the same task, which has already failed.
  coins.Hold = false;
  controller.BuyOneBooster(BoosterType::ArrowsRain);
  Step();
  // Starting from none, two means that the tap whose write failed granted its booster too.
  EXPECT_EQ(user.GetBoosterCount(BoosterType::ArrowsRain), 2);
}

TEST_F(BoostersTest, OneSelectionAtATimeAndANewLevelDropsAStaleOne) {
  controller.PromptBoosterUse(Item(BoosterType::LeaderCross));
  EXPECT_TRUE(controller.IsBoosterSelected());
  // The booster is already selected, so no second event may go out; sent still holds the single
  // entry from the first prompt.
  controller.PromptBoosterUse(Item(BoosterType::LeaderCross));
  EXPECT_EQ(sent, (std::vector<std::string>{"select2"})) << "a second tap does nothing";
  controller.DeclineBoosterUse(Item(BoosterType::LeaderCross));
  EXPECT_FALSE(controller.IsBoosterSelected());

  controller.PromptBoosterUse(Item(BoosterType::LeaderCross));
  // Quit or restart while aiming: the next level's bar must answer taps again.
  level::TemporaryDataContainer next;
  // No decline is sent for the old selection; handing over the new level's data has to drop it by
  // itself.
  controller.SetLevelModelData(&next);
  EXPECT_FALSE(controller.IsBoosterSelected());
}

TEST_F(BoostersTest, AConfirmedUseSpendsOneAndAnnouncesItInOrder) {
  controller.PromptBoosterUse(Item(BoosterType::LeaderCross));
  // Drops the "select2" of the prompt, so the comparison covers the confirmation alone.
  sent.clear();
  controller.ConfirmBoosterUse(Item(BoosterType::LeaderCross));
  // Order matters here: the start of use is announced first, then the click, and the end of target
  // selection last.
  EXPECT_EQ(sent, (std::vector<std::string>{"started", "click0", "select0"}));
  EXPECT_EQ(user.GetBoosterCount(BoosterType::LeaderCross), 1);
  EXPECT_FALSE(controller.IsBoosterSelected());

  auto free = level::BoosterFactory::Create(BoosterType::LeaderCross);
  free->IsFreeBooster = true;
  // Confirmed without a prompt. The count stays at the 1 left by the paid use above, so a free
  // item runs the same path without touching the stock.
  controller.ConfirmBoosterUse(free);
  EXPECT_EQ(user.GetBoosterCount(BoosterType::LeaderCross), 1) << "a free booster costs none";
}

TEST_F(BoostersTest, InAMatchTheLocalTurnWithNoMoveLeftDropsTheUseAndKeepsItSelected) {
  auto game = std::make_shared<level::PVPGameModel>();
  game->LocalPlayer = std::make_shared<level::PVPPlayerData>();
  game->LocalPlayer->UserId = "me";
  // The match is fetched through a function that returns the shared game, so each row of the table
  // can alter that one object and the controller sees the new turn and moves.
  BoostersController match{popups, bus, &ads, user, &wallet, &economy, [&game] { return game; }};
  match.SetLevelModelData(&level);
  // A use is refused only when all three hold: a match is on, the active player is the local "me",
  // and no moves are left. Each later row breaks one of these and must go through.
  struct Case {
    const char* name;
    bool pvp;
    const char* active;
    int movesLeft;
    bool used;
  };
  const Case kCases[] = {
      {"my turn, no move left", true, "me", 0, false},
      {"my turn, a move left", true, "me", 1, true},
      {"the rival's turn, no move left", true, "rival", 0, true},
      {"a single-player level", false, "me", 0, true},
  };
  for (const Case& c : kCases) {
    // A static flag shared by the whole test program, so it is put back to false after the loop;
    // otherwise later tests would run as if in a match.
    core::GameModeUtils::IsPVP = c.pvp;
    game->GameState.CurrentTurn.ActivePlayerId = c.active;
    game->RemainingMoves = c.movesLeft;
    Own(BoosterType::LeaderCross, 2);
    match.PromptBoosterUse(Item(BoosterType::LeaderCross));
    // Cleared after the prompt, so that anything in sent afterwards comes from the confirmation
    // and shows that the use went through.
    sent.clear();
    match.ConfirmBoosterUse(Item(BoosterType::LeaderCross));
    EXPECT_EQ(!sent.empty(), c.used) << c.name;
    EXPECT_EQ(user.GetBoosterCount(BoosterType::LeaderCross), c.used ? 1 : 2) << c.name;
    EXPECT_EQ(match.IsBoosterSelected(), !c.used) << c.name;
    // The refused case leaves its booster selected, and the next row's prompt would then do
    // nothing. Declining starts each row unselected.
    match.DeclineBoosterUse(Item(BoosterType::LeaderCross));
  }
  core::GameModeUtils::IsPVP = false;
}

TEST_F(BoostersTest, ALessonUnlocksItsBoosterOnceWithItsGiftAndItsPopup) {
  // The same fake popup registered under another type, so the test can see whether the unlock
  // popup opened and close it by type.
  auto& popup = root->AddChild<FakeShop>(popups, core::PopupType::BoosterUnlocked);
  Step();
  // Every booster counts as unlocked: the map's step after a level gives nothing.
  EXPECT_FALSE(controller.TryUnlockNewBooster(1)->IsLocked());
  EXPECT_FALSE(popup.IsShowed());
  // Every row of the fake economy unlocks at level 1; the first is the leader's cross.
  EXPECT_FALSE(controller.TryUnlockLessonBooster(2)->IsLocked()) << "level 2 unlocks nothing";
  const auto unlocked = controller.TryUnlockLessonBooster(1);
  EXPECT_TRUE(popup.IsShowed());
  EXPECT_TRUE(unlocked->IsLocked()) << "waits for the popup";
  // The gift is added to the two crosses already owned rather than replacing them.
  EXPECT_EQ(user.GetBoosterCount(BoosterType::LeaderCross), 2 + BoostersController::kUnlockGift);
  // Hiding the popup releases the lock that the lesson waits on; the frames after it let that wait
  // finish.
  popups.HidePopupByType(core::PopupType::BoosterUnlocked);
  Step();
  EXPECT_FALSE(unlocked->IsLocked());

  // The lesson again (replayed after a relaunch): nothing more.
  EXPECT_FALSE(controller.TryUnlockLessonBooster(1)->IsLocked());
  EXPECT_FALSE(popup.IsShowed());
  EXPECT_EQ(user.GetBoosterCount(BoosterType::LeaderCross), 2 + BoostersController::kUnlockGift);
}

TEST_F(BoostersTest, UnlockingAllGivesNothingWhileThePlayerHasEveryBoosterUnlocked) {
  auto& popup = root->AddChild<FakeShop>(popups, core::PopupType::BoosterUnlocked);
  Step();
  controller.TryUnlockAllBoosters();
  EXPECT_FALSE(popup.IsShowed());
  // These are the counts from SetUp, so neither a gift nor a record of an unlock may have been
  // added for any of the three.
  for (const auto& [type, count] :
       {std::pair{BoosterType::LeaderCross, 2}, std::pair{BoosterType::ArrowsRain, 0},
        std::pair{BoosterType::ChainLightning, 0}}) {
    EXPECT_EQ(user.GetBoosterCount(type), count) << static_cast<int>(type);
    EXPECT_FALSE(user.WasBoosterUnlockRecorded(type)) << static_cast<int>(type);
  }
}

// The reward and closing notices of a video can come in either order, and the reward may be
// repeated; each sequence must add exactly one booster.
TEST_F(BoostersTest, AVideoBoosterIsGrantedOnceWhicheverNoticeComesFirst) {
  struct Case {
    const char* name;
    std::vector<std::string> notices;
  };
  const Case kCases[] = {
      {"rewarded, then closed", {"rewarded", "closed"}},
      {"closed, then rewarded", {"closed", "rewarded"}},
      {"rewarded twice", {"rewarded", "rewarded", "closed"}},
  };
  for (const Case& c : kCases) {
    // Back to zero for each row, so that the count of 1 below belongs to that row's notices alone.
    user.SetBoosterAmount(BoosterType::ArrowsRain, 0);
    BoostersRewardedVideoEvent offer(Item(BoosterType::ArrowsRain));
    // Sending the offer starts the video, which the fake only counts; the test then raises the ad
    // notices by hand.
    bus.SendEvent(offer);
    for (const std::string& notice : c.notices) {
      if (notice == "rewarded") ads.RewardedEvent().Invoke(PlacementType::Boosters);
      if (notice == "closed") ads.ClosedEvent().Invoke(PlacementType::Boosters);
    }
    EXPECT_EQ(user.GetBoosterCount(BoosterType::ArrowsRain), 1) << c.name;
  }
  // One video for each offer, however many notices followed it.
  EXPECT_EQ(ads.Shown, 3);
}

TEST_F(BoostersTest, ARowShowsItsBoostersInOrderAndEmptiesTheRest) {
  BoosterHolderView& bar = Bar(4);
  bar.RegisterView();
  const auto& slots = bar.ItemViews();
  EXPECT_EQ(slots[0]->BoosterItem()->Type(), BoosterType::LeaderCross);
  EXPECT_EQ(slots[2]->BoosterItem()->Type(), BoosterType::ChainLightning);
  EXPECT_EQ(slots[3]->BoosterItem(), nullptr);

  // Slot 2 held the chain lightning until now. A shorter list must clear it, not leave the old
  // item standing.
  bar.Fill({Item(BoosterType::LeaderCross), Item(BoosterType::ArrowsRain)});
  EXPECT_EQ(slots[2]->BoosterItem(), nullptr);
  EXPECT_TRUE(slots[3]->IsEmptyShown());

  bar.Fill({Item(BoosterType::LeaderCross), Item(BoosterType::ArrowsRain),
            Item(BoosterType::ChainLightning), Item(BoosterType::ArrowsRain)});
  auto extra = level::BoosterFactory::Create(BoosterType::ChainLightning);
  // All four slots are taken, so the extra cannot go to a free one; it takes the place of the item
  // of its own type in slot 2.
  bar.AddAdditionalBoosterView(extra);
  EXPECT_EQ(slots[2]->BoosterItem(), extra) << "into the slot it emptied";
}

TEST_F(BoostersTest, AHudSlotShowsItsCountThePriceOfOneMoreOrAVideo) {
  BoosterHolderView& bar = Bar(4);
  bar.RegisterView();
  auto face = [&](int slot) {
    return static_cast<BoostersElementView*>(bar.ItemViews()[slot])->ActiveFace();
  };
  auto& empty = *static_cast<BoostersElementView*>(bar.ItemViews()[1]);
  // The four slots cover the cases in turn: two owned shows the count, none owned shows the money
  // face, and the fourth slot, with no booster, shows the lock.
  EXPECT_EQ(face(0), BoosterViewType::BoosterCount);
  EXPECT_EQ(face(1), BoosterViewType::BoosterMoney);
  EXPECT_FALSE(empty.Face(BoosterViewType::BoosterMoney)._text->IsActiveSelf())
      << "no running level: no price";
  EXPECT_EQ(face(3), BoosterViewType::Lock);

  ads.Available = true;
  controller.OnBoostersUpdated();
  // Either of the two empty boosters may carry the video, so the test accepts both slots.
  EXPECT_TRUE(face(1) == BoosterViewType::BoosterAds || face(2) == BoosterViewType::BoosterAds);
  // Videos are still available, but a failed one must bring the price back instead of offering
  // another.
  controller.OnAdsFailUpdateBooster();
  EXPECT_EQ(face(1), BoosterViewType::BoosterMoney);

  // Spent to nothing during a level, then bought again.
  user.SetBoosterAmount(BoosterType::LeaderCross, 0);
  // Used here as a plain refresh that also rules out the video face, so an empty booster has just
  // one possible face to show.
  controller.OnAdsFailUpdateBooster();
  EXPECT_EQ(face(0), BoosterViewType::BoosterMoney);
  user.SetBoosterAmount(BoosterType::LeaderCross, 1);
  controller.OnAdsFailUpdateBooster();
  EXPECT_EQ(face(0), BoosterViewType::BoosterCount);
  EXPECT_EQ(bar.ItemViews()[0]->CountText().GetText(), "1");
}

TEST_F(BoostersTest, AHudSlotsPriceStaysOnItsBadgeRightOfTheCoin) {
  BoosterHolderView& bar = Bar(4);
  auto& slot = *static_cast<BoostersElementView*>(bar.ItemViews()[1]);
  // The price text is a child of the badge, so its position and the coin's can be compared
  // directly without converting to the screen.
  const engine::Text& price = *slot.Face(BoosterViewType::BoosterMoney)._text;
  const engine::Node& badge = *price.Parent();
  const engine::Node* coin = badge.FindChild("Icon");
  ASSERT_NE(coin, nullptr);
  // All in the badge's own units, its centre at the origin.
  const float left = price.Position().x - price.Size().x / 2;
  // Position is the middle of the text box, so each edge lies half its width away.
  const float right = price.Position().x + price.Size().x / 2;
  EXPECT_GE(left, coin->Position().x + coin->Size().x / 2) << "the price starts after the coin";
  EXPECT_LE(right, badge.Size().x / 2) << "the price ends on the badge";
}

TEST_F(BoostersTest, TheHudConfirmsTheAimedBoosterThroughTheController) {
  // The HUD's avatar is a rig of the built content.
  const battle_view::testing::BuiltContent built;
  auto& hud = root->AddChild<GameHUDPopup>(popups, bus, &controller, &user);
  hud.Show();
  Step();
  ASSERT_NE(hud.BoosterHolder(), nullptr);
  // The HUD is told nothing directly: the prompt's selecting event reaches it over the bus and
  // opens the submit state.
  controller.PromptBoosterUse(Item(BoosterType::LeaderCross));
  EXPECT_TRUE(hud.IsSubmit());
  sent.clear();
  hud.SubmitButton().Click();
  // The same three events as a direct confirmation, which shows that the button goes through the
  // controller and not along a path of its own.
  EXPECT_EQ(sent, (std::vector<std::string>{"started", "click0", "select0"}));
  EXPECT_FALSE(hud.IsSubmit());
  EXPECT_EQ(user.GetBoosterCount(BoosterType::LeaderCross), 1);
}

}  // namespace
}  // namespace level_ui

namespace level_ui {
namespace {

TEST_F(BoostersTest, TheBoosterScreenEquipsUpToItsSlotsAndCloseUpOnARemoval) {
  // Owned but not equipped, so the list offers four boosters while the row of three is full.
  Own(BoosterType::DeadlyWind, 1);
  user.SetSelectedBoosters({{.Type = BoosterType::LeaderCross},
                            {.Type = BoosterType::ArrowsRain},
                            {.Type = BoosterType::ChainLightning}});
  auto& screen = root->AddChild<BoosterScreen>(popups, controller, bus);
  screen.Show();
  auto selected = [&] {
    std::vector<BoosterType> types;
    for (const auto& data : screen.GetCurrentlySelectedItems()) types.push_back(data.Type);
    return types;
  };
  ASSERT_EQ(screen.AvailableItems().size(), 4u);
  auto find = [&](BoosterType type) {
    for (auto* entry : screen.AvailableItems()) {
      if (entry->BoosterItem()->Type() == type) return entry->BoosterItem();
    }
    // Null when the type is not in the list; the assertion above has made sure that four entries
    // exist.
    return level::BoosterItemPtr{};
  };
  // The list follows the counts as the bar's slots do.
  core::BoosterCountChangedEvent spent;
  // Only the event is sent and the user model still holds one, so the "0" shown for this entry can
  // come only from the screen listening to the bus.
  spent.item = static_cast<int>(BoosterType::DeadlyWind);
  spent.Count = 0;
  bus.SendEvent(spent);
  for (auto* entry : screen.AvailableItems()) {
    auto* count = dynamic_cast<engine::Text*>(entry->FindInDescendants("Text"));
    ASSERT_NE(count, nullptr);
    const bool deadlyWind = entry->BoosterItem()->Type() == BoosterType::DeadlyWind;
    // Compares two truths, so it fails both when a used-up booster does not show 0 and when one
    // still in stock does. The leader's cross, with two left, is the entry that must not show 0.
    EXPECT_EQ(count->GetText() == "0", deadlyWind || entry->BoosterItem()->Count == 0);
  }
  // All three slots are taken, so the choice is refused with a message and the row stays as it
  // was.
  screen.OnAvailableItemSelectClicked(find(BoosterType::DeadlyWind));
  EXPECT_EQ(screen.FloatingText().GetText(), "boosterscreen_unequip_first");
  screen.OnAvailableItemSelectClicked(find(BoosterType::ArrowsRain));
  EXPECT_EQ(screen.FloatingText().GetText(), "boosterscreen_already_equipped");

  // Slot 0 taken off: the other two move up, and a free slot takes the new one at the end.
  static_cast<SelectedBoosterItemView*>(screen.SelectedRow().ItemViews()[0])->OnRemoveClicked();
  EXPECT_EQ(selected(),
            (std::vector<BoosterType>{BoosterType::ArrowsRain, BoosterType::ChainLightning}));
  screen.OnAvailableItemSelectClicked(find(BoosterType::DeadlyWind));
  // The freed place is at the end after the others moved up, so the new booster comes third and
  // not into slot 0.
  EXPECT_EQ(selected(),
            (std::vector<BoosterType>{BoosterType::ArrowsRain, BoosterType::ChainLightning,
                                      BoosterType::DeadlyWind}));
}

}  // namespace
}  // namespace level_ui
