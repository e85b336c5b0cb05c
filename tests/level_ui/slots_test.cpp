// The level-start slot machine: which spins it offers and what they cost, the reels' stops, the
// reward flight and what a closing pays, on a small economy of its own.

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "../player_data/save_fixture.h"
#include "battle/loop/battle_events.h"
#include "battle/moves/move_events.h"
#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/features/feature_segments.h"
#include "core/popups/popup_manager.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "engine/random.h"
#include "engine/text/fonts.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/economy/meta_economies.h"
#include "level/model/level_model.h"
#include "level_ui/color_bomb/color_bomb_view.h"
#include "level_ui/slots/game_hud_slots_popup.h"
#include "level_ui/slots/reel_component.h"
#include "level_ui/slots/slot_reward_emitter.h"
#include "level_ui/slots/slots_controller.h"
#include "level_ui/slots/slots_popup.h"
#include "player_data/save/user_model.h"
#include "screen_fixture.h"
#include "telemetry/ads/ads_manager.h"
#include "wallet/currencies_controller.h"

namespace level_ui {
namespace {

using E = level::ReelElement;
using telemetry::PlacementType;
using Money = level::RewardDataEntityTypes;
using testing::FakeAds;
using testing::FakeShop;
using testing::NoSegments;

/// Coins and energy whose writes can be held open, as a slow save would.
class FakePurse : public wallet::ICurrenciesDataSource {
 public:
  // Tests replace or edit this map directly; a type missing from it reads as 0.
  std::map<Money, float> Balance{{Money::Coin, 0}, {Money::Energy, 0}};
  bool Hold = false;
  int Writes = 0;
  // Completes the writes made while Hold is set: a test ends them with a result or with an
  // exception.
  engine::TaskSource<> Pending;
  float GetCurrency(Money type) const override {
    const auto found = Balance.find(type);
    return found == Balance.end() ? 0 : found->second;
  }
  // The balance changes at once, even when the returned task is held. A test therefore sees the
  // price taken before the write has finished, and a write that fails later does not put the
  // amount back.
  engine::Task<> SetCurrency(Money type, float amount) override {
    Balance[type] = amount;
    ++Writes;
    return Hold ? Pending.GetTask() : engine::CompletedTask();
  }
  engine::Task<> RefreshCurrencies() override { return engine::CompletedTask(); }
};

// Builds a reward row in which only the coins are set.
level::EconomyRewardArray Coins(int coins) {
  level::EconomyRewardArray reward;
  reward.Coins()->SetRewardCount(coins);
  return reward;
}

/// Configuration 1 always shows three coins, 2 a coin, a wild and an energy (a hyper spin), 3
/// draws by weight; every strip shows every symbol.
class SlotsFakeEconomy : public level::IEconomySource {
 public:
  SlotsFakeEconomy() {
    slots->_unlockLevel = 5;
    // Each row is a weight followed by the symbols of the three reels. Configurations 1 and 2 have
    // a single row, so their result is certain; configuration 3 mixes positive, zero and negative
    // weights for the draw test.
    slots->_slotConfigs = {
        {1, {{1.0f, "[1]", "[1]", "[1]"}}},
        {2, {{1.0f, "[1]", "[777]", "[2]"}}},
        {3,
         {{0.5f, "[1]", "[1]", "[1]"},
          {0.0f, "[2]", "[2]", "[2]"},
          {-3.0f, "[5]", "[5]", "[5]"},
          {1.5f, "[101]", "[101]", "[101]"}}},
    };
    // All three configurations get the same strips, so a stop can find whichever symbol was drawn
    // on whichever reel.
    for (int id = 1; id <= 3; ++id) {
      slots->_slotReels.push_back(
          {id, "[1;2;5;101;777;1]", "[1;2;5;101;777;1]", "[1;2;5;101;777;1]"});
    }
    // Three coins, the result of configuration 1, win the first row's 50 coins. Most balance
    // checks below count on that 50.
    slots->_slotRewards = {{1, 3, E::Coin, Coins(50)},
                           {2, 1, E::Any, Coins(5)},
                           {3, 2, E::Any, Coins(20)},
                           {4, 3, E::Any, Coins(9)}};
    level::LevelAttemptSlotParametersData attempt;
    // The default attempt gives one free spin, then paid spins for 10 energy or 50 coins, all
    // drawn from configuration 1. Tests change these fields before they start the machine.
    attempt._freeSpinsCount = 1;
    attempt._freeSpinsReelConfig = "[1]";
    attempt._energySpinCost = 10;
    attempt._coinSpinCost = 50;
    attempt._energySpinsReelConfig = "[1]";
    slots->_slotLevelConfigData = {{2020, {attempt}}};
    // A win on a video spin is doubled, so 50 coins become 100, and each view adds one spin.
    ads->SlotsSpinMultiplier = 2;
    ads->SlotsSpinAddedPerView = 1;
  }
  // Returns the live record and not a copy, so an edit made here reaches the rules through the
  // shared economy.
  level::LevelAttemptSlotParametersData& Attempt() {
    return slots->_slotLevelConfigData[0]._levelsAttempts[0];
  }
  // Hands out the same shared objects at each call, and null for an economy that the slots tests
  // do not supply.
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view name) override {
    if (name == level::SlotsEconomy::kTypeName) return slots;
    if (name == level::AdMonetizationEconomy::kTypeName) return ads;
    return nullptr;
  }
  std::shared_ptr<level::SlotsEconomy> slots = std::make_shared<level::SlotsEconomy>();
  std::shared_ptr<level::AdMonetizationEconomy> ads =
      std::make_shared<level::AdMonetizationEconomy>();
};

/// The rules with their draw in view.
class OpenRules : public SlotsController {
 public:
  using SlotsController::GetRandomSlot;
  using SlotsController::SlotsController;
};

// Wires the real rules, wallet, HUD and machine popup to fake ads, purses and economy, and counts
// the events they send. Tests set the economy and the balances, call Start, then move time on by
// frames and read the purse, the popup's state and the counters.
class SlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = &app.Scenes().AddLoaded("Popups").Root();
    hud = &root->AddChild<GameHUDSlotsPopup>(popups, bus, nullptr, &user, &rules, &wallet,
                                             [] { return 30; });
    // Both shops are registered so that a spin nobody can pay for has a popup to open.
    root->AddChild<FakeShop>(popups, core::PopupType::ShopPopup);
    root->AddChild<FakeShop>(popups, core::PopupType::EnergyShop);
    popup = &root->AddChild<SlotsPopup>(popups, bus, rules, &user);
    // Must match the level of the economy's only row, or the machine finds no attempt and stays
    // off.
    level.LevelId = 2020;
    level.LooseProvider().TurnsCount = 15;
    for (const char* name :
         {"SlotsInitializedEvent", "SlotsOpenEvent", "SlotsCloseEvent", "SlotsSpinEvent"}) {
      sent[name] = 0;
    }
    bus.Add<core::SlotsInitializedEvent>(owner, [this](auto&) { ++sent["SlotsInitializedEvent"]; });
    bus.Add<core::SlotsOpenEvent>(owner, [this](auto&) { ++sent["SlotsOpenEvent"]; });
    bus.Add<core::SlotsCloseEvent>(owner, [this](auto&) { ++sent["SlotsCloseEvent"]; });
    bus.Add<core::SlotsSpinEvent>(owner, [this](auto&) { ++sent["SlotsSpinEvent"]; });
    // Counts refreshes of the coin counter, which come later than the change of the balance
    // itself.
    wallet.OnCoinsUpdated.Add(owner, [this](bool) { ++coinsShown; });
    hud->Show();
    Frames(2);
  }
  void Frames(int count) { testing::Frames(app, count); }
  // Turns seconds into whole fixed steps and drops a fraction of a step, so tests run on simulated
  // time and not on the clock.
  void Advance(double seconds) { Frames(static_cast<int>(seconds * engine::kStepsPerSecond)); }
  // The last passed level has to be set before PreInit, which decides from it and from the level
  // which spins are on offer. Init then opens the machine or reports it closed, and two frames let
  // the popups settle.
  void Start(int lastPassed) {
    user.SetLastPassedLevel(lastPassed);
    rules.PreInit(level);
    rules.Init();
    Frames(2);
  }
  // Reads the purse and not the wallet, so checks see what was actually written.
  float Balance(Money type) const { return purse.GetCurrency(type); }

  player_data::testing::SaveFolder folder;
  testing::ScreenEnvironment screen;
  engine::Owner owner;
  core::PopupManager popups;
  core::EventAggregator bus;
  FakeAds ads;
  FakePurse purse;
  FakePurse server;
  NoSegments segments;
  wallet::CurrenciesController wallet{segments, purse, server};
  SlotsFakeEconomy economy;
  player_data::UserModel user;
  level::LevelModel level;
  // Built before the app and its popups, which hold references to it.
  OpenRules rules{popups, bus, user, economy, nullptr, &ads, nullptr, &wallet};
  std::map<std::string, int> sent;
  int coinsShown = 0;
  // Declared after the bus, the popups manager, the wallet and the rules, so the scene's nodes are
  // destroyed while the objects they refer to still exist.
  engine::App app{{.Windowless = true}};
  engine::Node* root = nullptr;
  GameHUDSlotsPopup* hud = nullptr;
  SlotsPopup* popup = nullptr;
};

TEST_F(SlotsTest, EachSpinKindOpensAtItsLevel) {
  // The rows stand on both sides of the thresholds: free spins open at 5, the economy's unlock
  // level, and video spins at 1015, where a video must also be ready. Paid spins are still shut at
  // 1015 and open by 2014.
  const struct {
    int lastPassed;
    bool videoReady;
    bool free, video, paid;
  } kCases[] = {
      {4, true, false, false, false},   {5, true, true, false, false},
      {1014, true, true, false, false}, {1015, false, true, false, false},
      {1015, true, true, true, false},  {2014, true, true, true, true},
  };
  for (const auto& test : kCases) {
    ads.Available = test.videoReady;
    user.SetLastPassedLevel(test.lastPassed);
    rules.PreInit(level);
    EXPECT_EQ(rules.IsFreeSpinAvailable(), test.free) << test.lastPassed;
    EXPECT_EQ(rules.IsAdSpinAvailable(), test.video) << test.lastPassed;
    EXPECT_EQ(rules.IsEnergySpinAvailable(), test.paid) << test.lastPassed;
    EXPECT_EQ(rules.IsCoinSpinAvailable(), test.paid) << test.lastPassed;
  }

  // On level 2014 the video waits for the paid-spin lesson.
  level.LevelId = 2014;
  // The economy's row moves along with the level, since a level without a row would turn the
  // machine off and hide what is being checked.
  economy.slots->_slotLevelConfigData[0]._levelId = 2014;
  user.SetLastPassedLevel(2014);
  rules.PreInit(level);
  EXPECT_FALSE(rules.IsAdSpinAvailable());
  EXPECT_TRUE(rules.IsEnergySpinAvailable());

  // A level without attempts, or below the unlock level, keeps the machine off.
  level.LevelId = 4;
  rules.PreInit(level);
  EXPECT_FALSE(rules.IsInitialized());
  EXPECT_FALSE(rules.AreAnySpinsAvailable());
  // Starting a machine that is off still sends one close event, so listeners waiting for the slots
  // to finish can go on.
  rules.Init();
  EXPECT_EQ(sent["SlotsCloseEvent"], 1);
  EXPECT_FALSE(popup->IsShowed());
}

TEST_F(SlotsTest, EnergyPaysWhenItCanThenCoinsThenAShop) {
  // The machine shows the price that the spin will take.
  constexpr const char* kEnergy = "energy_spin_status_format";
  // The tests compare the label with the localization key itself, not with a translated text.
  constexpr const char* kCoins = "coin_spin_status_format";
  // In the shop column GameHUD means that no shop opens. Energy 10 against a price of 10 is enough
  // and leaves 0; with 9 the spin takes 50 of 100 coins; with 9 energy and 20 coins nothing is
  // taken and the coin shop opens. A price of 0 means that currency is not offered, so the last
  // row, with 5 energy, leads to the energy shop.
  const struct {
    float energy, coins;
    int energyPrice, coinPrice;
    float energyAfter, coinsAfter;
    core::PopupType shop;
    const char* price;
  } kCases[] = {
      {10, 100, 10, 50, 0, 100, core::PopupType::GameHUD, kEnergy},
      {9, 100, 10, 50, 9, 50, core::PopupType::GameHUD, kCoins},
      {9, 20, 10, 50, 9, 20, core::PopupType::ShopPopup, kCoins},
      {9, 100, 0, 50, 9, 50, core::PopupType::GameHUD, kCoins},
      {5, 100, 10, 0, 5, 100, core::PopupType::EnergyShop, kEnergy},
  };
  // Without free spins the machine opens directly on the paid spin, whose price is under test.
  economy.Attempt()._freeSpinsCount = 0;
  for (const auto& test : kCases) {
    // A shop opened by an earlier row would otherwise still be showing and make this row's check
    // meaningless.
    popups.HidePopupByType(core::PopupType::ShopPopup);
    popups.HidePopupByType(core::PopupType::EnergyShop);
    purse.Balance = {{Money::Coin, test.coins}, {Money::Energy, test.energy}};
    economy.Attempt()._energySpinCost = test.energyPrice;
    economy.Attempt()._coinSpinCost = test.coinPrice;
    Start(2020);
    EXPECT_EQ(popup->SpinsLeftText().GetText(), test.price)
        << test.energy << " " << test.energyPrice;
    rules.OnPlayAdditionalSpinClicked();
    Frames(2);
    EXPECT_EQ(Balance(Money::Energy), test.energyAfter) << test.energy << " " << test.energyPrice;
    if (test.shop == core::PopupType::GameHUD) {
      // The spin itself pays 50 coins once the reels stop.
      Advance(3);
      // The first row pays with energy and ends at 100 + 50 = 150 coins; the second pays 50 coins
      // and ends at 50 + 50 = 100.
      EXPECT_EQ(Balance(Money::Coin), test.coinsAfter + 50) << test.energy;
    } else {
      EXPECT_EQ(Balance(Money::Coin), test.coinsAfter);
      EXPECT_TRUE(popups.IsPopupShowed(test.shop));
    }
    // Each row needs a closed machine, so that its own Start opens it with the new prices.
    popup->ForceClose();
    Frames(2);
  }
}

TEST_F(SlotsTest, TapsWhileThePriceIsWrittenPayAndSpinOnce) {
  purse.Balance = {{Money::Coin, 0}, {Money::Energy, 30}};
  Start(2020);
  // The free spin has to be used up before the machine will ask for a price.
  rules.PlayFreeSpin();
  Advance(3);
  ASSERT_EQ(popup->StateName(), "WaitAdditionSpinsSlot");
  purse.Hold = true;
  // The first tap starts the write and the next two arrive while it is held. They must neither pay
  // nor queue a spin: 30 energy becomes 20, not 0.
  for (int i = 0; i < 3; ++i) popup->PlayButton().Click();
  Frames(2);
  EXPECT_EQ(Balance(Money::Energy), 20);
  // Released before the result is set, so the write of the spin's winnings completes at once
  // instead of waiting on the used task.
  purse.Hold = false;
  purse.Pending.SetResult();
  Advance(3);
  EXPECT_EQ(Balance(Money::Energy), 20);
  // One event for the free spin and one for the paid spin.
  EXPECT_EQ(sent["SlotsSpinEvent"], 2);
}

TEST_F(SlotsTest, AFailedPriceWriteSpinsNothingAndTheNextTapPays) {
  purse.Balance = {{Money::Coin, 0}, {Money::Energy, 30}};
  Start(2020);
  rules.PlayFreeSpin();
  Advance(3);
  ASSERT_EQ(popup->StateName(), "WaitAdditionSpinsSlot");
  purse.Hold = true;
  popup->PlayButton().Click();
  Frames(2);
  // Ends the held write with an error, as a save that cannot reach its store would.
  purse.Pending.SetException(std::make_exception_ptr(std::runtime_error("offline")));
  Frames(2);
  EXPECT_EQ(sent["SlotsSpinEvent"], 1) << "only the free spin";
  purse.Hold = false;
  popup->PlayButton().Click();
  Advance(3);
  EXPECT_EQ(sent["SlotsSpinEvent"], 2);
  // The failed write had already lowered the fake's balance from 30 to 20, and the second tap
  // takes another 10.
  EXPECT_EQ(Balance(Money::Energy), 10);
}

TEST_F(SlotsTest, AFreeSpinStopsByItselfPaysOnceAndTheLastOneClosesTheMachine) {
  // Adds two boosters to the row for three coins, so one spin checks both the coins and the
  // boosters.
  economy.slots->_slotRewards[0]._economyRewardArray.SetBoosters(
      {std::make_shared<level::BoosterRewardEntity>(level::BoosterType::ArrowsRain, 2)});
  Start(1016);
  ASSERT_TRUE(popup->IsShowed());
  EXPECT_EQ(sent["SlotsOpenEvent"], 1);
  EXPECT_EQ(popup->SpinsLeftText().GetText(), "free_spin_status_format");
  popup->PlayButton().Click();
  Frames(2);
  EXPECT_TRUE(popup->IsSlotMachineSpinning());
  EXPECT_EQ(Balance(Money::Coin), 0) << "paid only once the reels stop";

  // A second of free rotation, then the reels stop one after another.
  std::vector<double> rests;
  const double started = app.GetScheduler().Seconds();
  // The limit of 5 simulated seconds turns a machine that does not stop into a failed check
  // instead of an endless loop.
  while (popup->IsSlotMachineSpinning() && app.GetScheduler().Seconds() - started < 5) {
    const size_t before = rests.size();
    Frames(1);
    for (size_t i = rests.size(); i < popup->Reels().size(); ++i) {
      if (popup->Reels()[i]->Moving() == 0 && popup->StateName() != "RotateReels" && i == before) {
        rests.push_back(app.GetScheduler().Seconds() - started);
        break;
      }
    }
  }
  EXPECT_FALSE(popup->IsSlotMachineSpinning());
  for (ReelComponent* reel : popup->Reels()) {
    // Of the icons a reel shows, the one with index 1 stands on the payline; IndexOfElement gives
    // its place on the strip.
    EXPECT_EQ(reel->reelListIds[reel->IndexOfElement(1)], E::Coin) << "the payline shows coins";
  }
  Frames(2);
  EXPECT_EQ(Balance(Money::Coin), 50);
  EXPECT_EQ(user.GetBoosterCount(level::BoosterType::ArrowsRain), 2)
      << "the won boosters are usable";
  EXPECT_EQ(coinsShown, 0) << "the counter waits for the first coin to land";
  // The purse was already at 50; this wait is for the flying coins, whose landing refreshes the
  // counter.
  Advance(1.5);
  EXPECT_GE(coinsShown, 1);

  // Nothing left to play: the machine leaves once the coins have landed, and says so once.
  Advance(3);
  EXPECT_FALSE(popup->IsShowed());
  EXPECT_EQ(sent["SlotsCloseEvent"], 1);
  EXPECT_EQ(Balance(Money::Coin), 50);
}

TEST_F(SlotsTest, ClosingWhileTheReelsTurnPaysTheSpinOnce) {
  Start(1016);
  popup->PlayButton().Click();
  // Half a second falls inside the first second of free rotation, so no reel has begun to stop.
  Advance(0.5);
  ASSERT_TRUE(popup->IsSlotMachineSpinning());
  // Hiding the HUD takes the machine with it, and the win must be paid although the reels did not
  // reach it.
  hud->Hide();
  Frames(2);
  EXPECT_FALSE(popup->IsShowed());
  EXPECT_EQ(Balance(Money::Coin), 50);
  EXPECT_EQ(sent["SlotsCloseEvent"], 1);
  EXPECT_GE(coinsShown, 1) << "the stopped flight still updates the counters";
  // Time goes on after the closing to show that no leftover timer or flight pays or closes a
  // second time.
  Advance(3);
  EXPECT_EQ(Balance(Money::Coin), 50);
  EXPECT_EQ(sent["SlotsCloseEvent"], 1);

  // The close button closes once, whatever the flight's end raises meanwhile.
  hud->Show();
  economy.Attempt()._energySpinCost = 10;
  purse.Balance[Money::Energy] = 10;
  Start(2020);
  // This free spin wins 50 more, and with energy for a paid spin the machine has a reason to stay
  // open until it is closed.
  rules.PlayFreeSpin();
  Advance(1.2);
  popup->OnCloseClicked();
  popup->OnCloseClicked();
  Advance(2);
  // Counts add up over the test: one closing from the first half and one here, for two calls. The
  // coins likewise are 50 + 50.
  EXPECT_EQ(sent["SlotsCloseEvent"], 2);
  EXPECT_EQ(Balance(Money::Coin), 100);
}

TEST_F(SlotsTest, ATapStopsTheReelsAbruptlyAndTheLastReelOfAHyperSpinWaitsLonger) {
  // Configuration 2 draws a coin, a wild and an energy, which makes the spin a hyper spin.
  economy.Attempt()._freeSpinsReelConfig = "[2]";
  Start(1016);
  popup->PlayButton().Click();
  Advance(0.3);
  ASSERT_EQ(popup->StateName(), "RotateReels");
  ASSERT_TRUE(popup->IsHyperSpinActive());
  // The first tap asks for the abrupt stop; the second must not start another spin, which the
  // single spin event at the end confirms.
  popup->PlayButton().Click();
  popup->PlayButton().Click();
  std::vector<double> rests;
  std::vector<bool> rested(3, false);
  const double tapped = app.GetScheduler().Seconds();
  while (rests.size() < 3 && app.GetScheduler().Seconds() - tapped < 5) {
    Frames(1);
    for (int i = 0; i < 3; ++i) {
      const ReelComponent& reel = *popup->Reels()[i];
      // A reel counts as resting when its speed is 0 and its offset is back at 10, the resting
      // position. The flag makes sure each reel's time is taken once.
      if (!rested[i] && reel.Moving() == 0 && reel.Offset() == 10.0f) {
        rested[i] = true;
        rests.push_back(app.GetScheduler().Seconds() - tapped);
        EXPECT_EQ(reel.CurrentSpinStopType(), ReelComponent::SpinStopType::Abrupt);
      }
    }
  }
  ASSERT_EQ(rests.size(), 3u);
  // Each abrupt stop takes 0.25 s; the next reel follows 150 ms after, the last 400 ms after.
  EXPECT_NEAR(rests[1] - rests[0], 0.25 + 0.15, 0.05);
  // The last gap is 0.65 s, against 0.40 s for the gap before it.
  EXPECT_NEAR(rests[2] - rests[1], 0.25 + 0.40, 0.05);
  EXPECT_EQ(sent["SlotsSpinEvent"], 1);
}

TEST_F(SlotsTest, AVideoSpinPlaysOnceWhicheverNoticeComesFirstAndPaysDouble) {
  ads.Available = true;
  // With no free spin and a video ready, the machine opens on the video spin.
  economy.Attempt()._freeSpinsCount = 0;
  economy.Attempt()._energySpinsReelConfig = "";
  Start(1016);
  ASSERT_EQ(popup->StateName(), "WaitVASpinsSlot");
  EXPECT_TRUE(popup->AVImage().IsActiveSelf());
  EXPECT_EQ(popup->MultiplierCount().GetText(), "X2 REWARD");
  popup->PlayButton().Click();
  popup->PlayButton().Click();
  // Two taps ask for one video only.
  EXPECT_EQ(ads.Shown, 1);
  // The closing notice comes before the reward here, and the spin must still be played. The last
  // notice belongs to another placement and must not add a spin.
  ads.ClosedEvent().Invoke(PlacementType::ExtraSpins);
  ads.RewardedEvent().Invoke(PlacementType::ExtraSpins);
  ads.RewardedEvent().Invoke(PlacementType::AddMoves);
  Advance(3);
  EXPECT_EQ(sent["SlotsSpinEvent"], 1);
  // The row for three coins pays 50, doubled by the economy's multiplier for video spins.
  EXPECT_EQ(Balance(Money::Coin), 100);
  EXPECT_EQ(rules.VideoSpinsForPlay(), 0);
}

TEST_F(SlotsTest, ACancelledVideoMovesOnToPaidSpinsAndKeepsTheConfiguration) {
  ads.Available = true;
  economy.Attempt()._freeSpinsCount = 0;
  economy.Attempt()._freeSpinsReelConfig = "[3]";
  economy.Attempt()._energySpinsReelConfig = "   ";
  Start(2020);
  ASSERT_EQ(popup->StateName(), "WaitVASpinsSlot");
  // Remembered before the cancellation, because the move to paid spins reads a list that holds
  // only spaces and must leave this id alone.
  const int config = rules.SlotConfigId();
  popup->PlayButton().Click();
  ads.CanceledEvent().Invoke(PlacementType::ExtraSpins);
  Frames(2);
  EXPECT_TRUE(rules.IsRVFailed());
  EXPECT_EQ(rules.SlotConfigId(), config) << "a blank list names no configuration";
  EXPECT_EQ(popup->StateName(), "WaitAdditionSpinsSlot");
  // A video is still available in the fake, so it is the earlier cancellation that keeps this spin
  // off.
  EXPECT_FALSE(rules.IsAdSpinAvailable());
}

TEST_F(SlotsTest, TheDrawSkipsWeightsOfZeroAndBelow) {
  economy.Attempt()._freeSpinsReelConfig = "[3]";
  Start(1016);
  rules.SetSlotConfigId(3, false);
  std::map<std::string, int> drawn;
  // A fixed seed makes the 2000 draws the same on each run.
  engine::Random::InitState(7);
  for (int i = 0; i < 2000; ++i) ++drawn[rules.GetRandomSlot(std::nullopt)->Reel1()];
  EXPECT_EQ(drawn.count("[2]"), 0u);
  EXPECT_EQ(drawn.count("[5]"), 0u);
  // Only the positive weights count, 0.5 + 1.5 = 2, so the last row should come up in 1.5 / 2 =
  // 0.75 of the draws.
  EXPECT_NEAR(drawn["[101]"] / 2000.0, 0.75, 0.05);
  // A forced set out of range is drawn as usual.
  EXPECT_NE(rules.GetRandomSlot(9), nullptr);
  // Index 1, counted from 0, is the row with weight 0: forcing a row gets past the weights that
  // keep it out of a normal draw.
  EXPECT_EQ(rules.GetRandomSlot(1)->Probability(), 0.0f);
}

TEST(SlotRewards, TheMultiplierLeavesTheBombAndDropsStarsAndTheBombChargeRoundsHalvesToEven) {
  level::EconomyRewardArray row = Coins(50);
  row.Moves()->SetRewardCount(2);
  row.Stars()->SetRewardCount(4);
  row.ColorBomb()->SetRewardCount(30);
  row.SetBoosters(
      {std::make_shared<level::BoosterRewardEntity>(level::BoosterType::ArrowsRain, 1)});
  // With a multiplier of 2, 50 coins become 100 and 2 moves become 4, while 4 stars become 0 and
  // the bomb's 30 stays.
  const level::EconomyRewardArray paid = SlotsController::ApplyMultiplier(row, 2);
  EXPECT_EQ(paid.Coins()->RewardCount(), 100);
  EXPECT_EQ(paid.Moves()->RewardCount(), 4);
  EXPECT_EQ(paid.Stars()->RewardCount(), 0);
  EXPECT_EQ(paid.ColorBomb()->RewardCount(), 30);
  EXPECT_EQ(paid.Boosters().at(0)->RewardCount(), 2);
  // Boosters are held by shared pointers, so multiplying them in place would also change the
  // economy's own row and each later win from it.
  EXPECT_EQ(row.Boosters().at(0)->RewardCount(), 1) << "the row is left as it was";
  // 0.625 of 4 is 2.5 and goes down to 2, while 0.375 of 4 is 1.5 and goes up to 2: a half goes to
  // the even neighbour.
  EXPECT_EQ(SlotsController::ColorBombCharge(0.625f, 4), 2);
  EXPECT_EQ(SlotsController::ColorBombCharge(0.375f, 4), 2);
  EXPECT_EQ(SlotsController::ColorBombCharge(0.3f, 10), 3);
}

TEST_F(SlotsTest, AStripWrapsTrulyAndAStopLandsOnOneOfItsSymbols) {
  ReelComponent& reel = *popup->Reels()[0];
  reel.reelListIds = {E::Coin, E::Energy, E::Move, E::Coin, E::Wild, E::Coin};
  reel.InstantlyStopReel();
  EXPECT_EQ(reel.DisplayId(), 0);
  // The icon above the payline comes one place before the display id. At id 0 that is place -1,
  // which must wrap to 5, the strip's last; a plain C++ remainder would stay at -1.
  const int kShown[] = {5, 0, 1, 2};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(reel.IndexOfElement(k), kShown[k]);

  // A frame longer than many icons wraps as often as it must.
  reel.StartMove(nullptr);
  // A constant speed of 20, so the step does not depend on where on the curve the reel is.
  const SlotCurve huge = {{0.0, {20.0f}}, {1.0, {20.0f}}};
  reel.Moving(huge);  // 20 x 4500 / 60 = 1500 units from the wrap line: 9 wraps
  // The offsets from -170 to 10 span one icon of 180 units. From 10 a step of 1500 reaches 1510;
  // eight wraps would leave 70, still past the line, and the ninth gives -110. Nine wraps on a
  // strip of six icons end on id 3.
  EXPECT_EQ(reel.DisplayId(), 9 % 6);
  EXPECT_GE(reel.Offset(), -170.0f);
  EXPECT_LE(reel.Offset(), 10.0f);

  std::map<int, int> landed;
  for (int i = 0; i < 60; ++i) {
    // The result is set before each stop, because the stop looks for this symbol on the strip.
    popup->SetWinSlot(level::ReelsContainer{E::Coin, E::Coin, E::Coin}, {});
    reel.StopReel(nullptr, ReelComponent::SpinStopType::Abrupt);
    ++landed[reel.IndexOfElement(1)];
  }
  // Coins stand at places 0, 3 and 5. Sixty stops should reach all three, which shows that the
  // stop picks among them and does not take the first match.
  EXPECT_EQ(landed.size(), 3u);
  for (const auto& [index, times] : landed) EXPECT_EQ(reel.reelListIds[index], E::Coin);
  popup->ForceClose();
}

TEST_F(SlotsTest, ASlowBreakRollsAFullTurnAndComesToRestOnTheResult) {
  ReelComponent& reel = *popup->Reels()[2];
  // The jackpot stands only at place 5, so there is a single right place to stop.
  reel.reelListIds = {E::Coin, E::Energy, E::Move, E::Coin, E::Wild, E::Jackpot};
  reel.InstantlyStopReel();
  popup->SetWinSlot(level::ReelsContainer{E::Wild, E::Coin, E::Jackpot}, {});
  reel.StartMove(nullptr);
  int rested = 0;
  // Adds 1 only when the callback names reel 2, so the count also proves that the reel reports its
  // own index.
  reel.StopReel([&](int id) { rested += id == 2; }, ReelComponent::SpinStopType::SlowBreak);
  int wraps = 0;
  int last = reel.DisplayId();
  for (int frame = 0; frame < 600 && rested == 0; ++frame) {
    // The test rolls the reel itself with the finish curve, since no spin was started through the
    // popup. The frame limit ends the loop if the reel does not stop.
    reel.RollDown(popup->ReelSettings().speedCurveFinish);
    wraps += reel.DisplayId() != last;
    last = reel.DisplayId();
    Frames(1);
  }
  EXPECT_EQ(rested, 1) << "the finish curve never reaches 0";
  // The strip has six icons, so six changes of the display id make one turn.
  EXPECT_GE(wraps, 6) << "a full turn at least";
  EXPECT_EQ(reel.reelListIds[reel.IndexOfElement(1)], E::Jackpot);
  EXPECT_NEAR(reel.Offset(), 10.0f, 1.0f);
}

// Adds reward flights to the slots setup, with counters for the two callbacks that a flight
// reports through.
class EmitterTest : public SlotsTest {
 protected:
  struct Target : ISlotRewardTarget {
    explicit Target(engine::Node& node) : node(node) {}
    engine::Node& TargetTransform() override { return node; }
    // Called for each icon that lands, so the hits of a target equal the icons that reached it.
    void PlayAnimation() override { ++hits; }
    engine::Node& node;
    int hits = 0;
  };
  void Emit(std::vector<SlotRewardData> items) {
    // The arrival callback may run for each landing but only an arrival numbered 1 is counted, so
    // firsts is the number of flights that reported a first arrival.
    popup->RewardEmitter().EmitOnAvailableEmitter(
        std::move(items), [this] { ++ends; }, [this](int arrived) { firsts += arrived == 1; }, 1.0,
        4);
  }
  engine::Node& Place() { return root->AddChild<engine::Node>("Place"); }
  int ends = 0;
  int firsts = 0;
};

TEST_F(EmitterTest, FewIconsFlyFirstAndEachFlightReportsItsFirstArrivalOnce) {
  Target coins(Place()), boosters(Place());
  Emit({{&coins, "ui/icons/coin", 50}, {&boosters, "ui/icons/star", 2}});
  EXPECT_NEAR(popup->RewardEmitter().Emitter(0).EmissionsInterval(), 0.05, 1e-9);
  Frames(1);
  // The boosters come second in the list, yet they are the ones created in the first frame,
  // because the smaller amount goes first.
  EXPECT_EQ(popup->RewardEmitter().Emitter(0).Created(), 2) << "the two boosters burst first";
  Advance(3);
  EXPECT_EQ(boosters.hits, 2);
  EXPECT_EQ(coins.hits, 50);
  // Coins and boosters share one flight, so there is one first arrival and one end for both.
  EXPECT_EQ(firsts, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(popup->HasRewardAnimationRunning());

  // A bundle of 1000 coins flies for a second at most.
  Emit({{&coins, "ui/icons/coin", 1000}});
  Advance(3);
  // The earlier 50 hits are subtracted. About 80 icons fly for the 1000 coins, so the icons stand
  // for the amount and do not count it out.
  EXPECT_NEAR(coins.hits - 50, 80, 8);
}

TEST_F(EmitterTest, StoppedOrCrowdedFlightsStillReportTheirEndsExactlyOnce) {
  Target moves(Place());
  // Four flights take up all the emitters.
  for (int i = 0; i < 4; ++i) Emit({{&moves, "ui/icons/star", 3}});
  EXPECT_TRUE(popup->HasRewardAnimationRunning());
  // A fifth reward finds every emitter busy: it flies nothing but its ends still come.
  Emit({{&moves, "ui/icons/star", 3}});
  EXPECT_EQ(firsts, 1);
  EXPECT_EQ(ends, 1);
  Advance(0.2);
  // Stopping reports the first arrival and the end of the four open flights, which with the fifth
  // reward makes 5 of each. The second call finds nothing left to report.
  popup->RewardEmitter().StopSequence();
  popup->RewardEmitter().StopSequence();
  EXPECT_EQ(firsts, 5);
  EXPECT_EQ(ends, 5);
  EXPECT_FALSE(popup->HasRewardAnimationRunning());
  // The wait covers the time in which the stopped icons would have landed, to show that none
  // reports again.
  Advance(2);
  EXPECT_EQ(firsts, 5);
  EXPECT_EQ(ends, 5);
  // Nothing to fly ends at once.
  Emit({});
  EXPECT_EQ(firsts, 6);
  EXPECT_EQ(ends, 6);
}

TEST_F(SlotsTest, TheSlotsButtonsFollowTheMachine) {
  SlotsButtonController& buttons = *hud->SlotsButtons();
  // Joins the names of all visible parts, so a result of "close" also says that the other two are
  // hidden.
  const auto shown = [&] {
    return std::string(buttons.OpenButton().IsActiveSelf() ? "open" : "") +
           (buttons.CloseButton().IsActiveSelf() ? "close" : "") +
           (buttons.InactiveSprite().IsActiveSelf() ? "off" : "");
  };
  // The machine stays off at the start: nothing to open below the paid spins' level.
  level.LevelId = 3;
  // The economy has no row for level 3, so the machine stays off.
  Start(1016);
  EXPECT_EQ(shown(), "off");

  // Machine on, with its free spin: the close button is shown but unusable until it is spent.
  level.LevelId = 2020;
  purse.Balance[Money::Energy] = 50;
  Start(2020);
  EXPECT_EQ(shown(), "close");
  EXPECT_FALSE(buttons.CloseButton().IsEnabled());
  // Once the free spin is used and its win has landed, only paid spins remain and the player may
  // leave.
  rules.PlayFreeSpin();
  Advance(3);
  EXPECT_TRUE(buttons.CloseButton().IsEnabled());
  buttons.CloseButton().Click();
  Advance(1);
  EXPECT_FALSE(popup->IsShowed());
  EXPECT_EQ(shown(), "open");
  EXPECT_TRUE(buttons.OpenButton().IsEnabled());

  // Aiming a booster: the open button does not react.
  battle::SelectingTargetEvent aiming;
  aiming.ActionType = battle::SelectingTargetEvent::SelectingActionType::Select;
  bus.SendEvent(aiming);
  EXPECT_FALSE(buttons.OpenButton().IsEnabled());
  aiming.ActionType = battle::SelectingTargetEvent::SelectingActionType::Cancel;
  bus.SendEvent(aiming);
  buttons.OpenButton().Click();
  Frames(3);
  EXPECT_TRUE(popup->IsShowed());
  // Reopening leads to the paid spins: the free spin already used is not given again.
  EXPECT_EQ(popup->StateName(), "WaitAdditionSpinsSlot");

  // Each reward kind lands on the HUD element that counts it.
  EXPECT_EQ(&hud->ColorBombTarget().TargetTransform(), &hud->ColorBomb());
  EXPECT_EQ(&hud->MovesTarget().TargetTransform(), &hud->GetMoveCounter());

  // The thief phase closes the machine at once.
  bus.SendEvent(battle::StartThiefEvent{});
  // One frame is enough, since this closing does not wait for a spin or a flight.
  Frames(1);
  EXPECT_FALSE(popup->IsShowed());
  EXPECT_FALSE(hud->SlotsPanel().IsActiveSelf());
}

/// A node's box on the screen of its scene.
engine::Rect MachineBoxOnScreen(const engine::Node& node) {
  // Both corners are taken through the node's transform and subtracted, so the size includes any
  // scale of the parents, and boxes from different popups can be compared.
  const engine::Rect local = node.LocalRect();
  const glm::vec2 min = node.LocalToWorld(local.Min);
  return {min, node.LocalToWorld(local.Min + local.Size) - min};
}

// The machine plays over the board with the HUD's avatar and counters in sight above it (its
// wins fly to the coin counter): its body begins below the avatar's frame.
TEST_F(SlotsTest, TheMachineStandsBelowTheHudsAvatarAndItsPartsApart) {
  level.LevelId = 2020;
  Start(2020);
  ASSERT_TRUE(popup->IsShowed());
  const engine::Node* body = popup->Find("Panel/Machine/Body");
  const engine::Node* avatar = hud->Find("Panel/Avatar");
  ASSERT_TRUE(body && avatar);
  // Screen y grows downwards, so the body is below the avatar when its top edge is at or past the
  // avatar's bottom edge.
  EXPECT_GE(MachineBoxOnScreen(*body).Min.y, MachineBoxOnScreen(*avatar).Max().y);
  // The sign of a board's rows to come stays in sight above it, whole.
  const engine::Node* sign = hud->Find("Panel/MultiStageSign/Plate");
  ASSERT_NE(sign, nullptr);
  EXPECT_GE(MachineBoxOnScreen(*body).Min.y, MachineBoxOnScreen(*sign).Max().y);
  // The spin button's kind marks stay off the last win's box above the button.
  const float lastWin = MachineBoxOnScreen(*popup->Find("Panel/Machine/LastWin")).Max().y;
  for (const char* badge : {"VideoBadge", "EnergyBadge", "CoinBadge"}) {
    const engine::Node* mark = popup->Find(std::string("Panel/Machine/SpinButton/") + badge);
    ASSERT_NE(mark, nullptr) << badge;
    EXPECT_GE(MachineBoxOnScreen(*mark).Min.y, lastWin) << badge;
  }
}

// The goals card that slides in over the machine's start stands on no button of the HUD or the
// machine: it once covered the slots button that closes the machine and the coin pill's "+".
TEST_F(SlotsTest, TheGoalsCardStandsOnNoButtonOfTheHudOrTheMachine) {
  // Recorded before Start, so the machine opens with this stage already passed; the check further
  // down needs the goals card to be showing.
  user.AddPassedTutorialStage(SlotsPopup::kMissionStage, 1);
  level.LevelId = 2020;
  Start(2020);
  ASSERT_TRUE(popup->IsShowed());
  // Waits out the slide and half a second more, so that the card is measured where it comes to
  // rest.
  Advance(ShowPopup::kSlideSeconds + 0.5);
  const engine::Node* card = popup->Find("Panel/MissionInfo/Popup");
  ASSERT_TRUE(card && card->IsActiveInHierarchy());
  const engine::Rect box = MachineBoxOnScreen(*card);
  // The comparisons are strict, so boxes that only touch do not overlap: a card ending at x = 100
  // and a button starting at 100 pass.
  const auto overlaps = [&box](const engine::Rect& other) {
    return box.Min.x < other.Max().x && other.Min.x < box.Max().x && box.Min.y < other.Max().y &&
           other.Min.y < box.Max().y;
  };
  int looked = 0;
  // The nodes still to visit, starting from both popups; the walk uses this list in place of
  // recursion.
  std::vector<const engine::Node*> open = {hud, popup};
  while (!open.empty()) {
    const engine::Node* node = open.back();
    open.pop_back();
    // Skipping a node before its children are added leaves out its whole branch: buttons under a
    // hidden parent cannot be covered, and the card's own content is not compared with the card.
    if (!node->IsActiveSelf() || node == card) continue;
    for (const engine::Node* child : node->Children()) open.push_back(child);
    if (!dynamic_cast<const engine::Button*>(node)) continue;
    ++looked;
    EXPECT_FALSE(overlaps(MachineBoxOnScreen(*node))) << node->Name();
  }
  // Guards against an empty pass: if the walk found hardly any buttons, the overlap checks would
  // prove nothing.
  EXPECT_GT(looked, 3);
}

}  // namespace
}  // namespace level_ui
