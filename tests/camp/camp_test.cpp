// The camp: what an upgrade costs and gives, paying for it, and the screen's cards, order,
// sections and upgrade show, windowless.
#include <gtest/gtest.h>

#include "camp_fixture.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "level/boosters/booster_economy.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/economy/economy_reader.h"
#include "level/economy/global_economy.h"
#include "level/economy/meta_economies.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "rewards/rewards_fixture.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/event_stream.h"
#include "telemetry/telemetry_fixture.h"
#include "wallet/wallet_fixture.h"

namespace camp {
namespace {

using level::BoosterType;
using level::ColorType;

using CampTest = testing::CampFixture;
using testing::kTiers;

// Entry t of the test economy costs 100 t coins and t stars, and an upgrade is priced by the entry
// of the tier it leads to. From tier 4 that is entry 5, so 500 coins and 5 stars. The damage is
// that of the present tier, 40, and the difference is the step to 50.
TEST_F(CampTest, AnUpgradeCostsTheNextTierAndNothingPastTheLast) {
  engine::Localization::Current().Set("charactercardName2", "Lady Ember");
  engine::Localization::Current().Set("charactercardTitle2", "Red Knight");
  // SetTier goes through the player model and not the controller, so the wallet pays nothing. It
  // only raises: a colour already at or above the tier stays where it is.
  SetTier(ColorType::Color2, 4);
  const auto data = controller.PrepareUpgradeData(ColorType::Color2);
  EXPECT_EQ(data.Tier, 4);
  EXPECT_FLOAT_EQ(data.CurrentDamage, 40);
  EXPECT_FLOAT_EQ(data.DamageDiff, 10);
  EXPECT_EQ(data.UpgradeMoney, 500);
  EXPECT_EQ(data.UpgradeStars, 5);
  EXPECT_FALSE(data.IsMaximal);
  EXPECT_FALSE(data.IsRanger);
  EXPECT_EQ(data.Name, "Lady Ember");
  EXPECT_EQ(data.Caption, "Red Knight");
  EXPECT_TRUE(controller.PrepareUpgradeData(ColorType::Color3).IsRanger);

  // The economy ends at entry 30, so from tier 30 there is no next entry. The price and the damage
  // step are then zero, and IsMaximal is what tells this from a free upgrade.
  SetTier(ColorType::Color1, kTiers);
  const auto max = controller.PrepareUpgradeData(ColorType::Color1);
  EXPECT_EQ(max.Tier, kTiers);
  EXPECT_EQ(max.UpgradeMoney, 0);
  EXPECT_EQ(max.UpgradeStars, 0);
  EXPECT_FLOAT_EQ(max.DamageDiff, 0);
  EXPECT_TRUE(max.IsMaximal);

  // Booster tiers index the row: tier 3 pays entry 4; at tier 4 there is nothing more.
  while (player.GetBoosterUpgradeData().GetBoosterTier(BoosterType::ArrowsRain) < 3) {
    // Booster entries count from 0 and cost 50 i coins. The first check prices entry 4 at 4 * 50 =
    // 200, and one more upgrade leaves the row of five with no entry 5.
    player.UpgradeBooster(BoosterType::ArrowsRain);
  }
  EXPECT_EQ(controller.PrepareUpgradeData(BoosterType::ArrowsRain).UpgradeMoney, 200);
  player.UpgradeBooster(BoosterType::ArrowsRain);
  EXPECT_EQ(controller.PrepareUpgradeData(BoosterType::ArrowsRain).UpgradeMoney, 0);
}

// The whole purchase in one go: both currencies, the player's tier and the event on the bus. Going
// from tier 4 to 5 takes 500 of 1000 coins and 5 of 30 stars.
TEST_F(CampTest, AnUpgradeChargesTheWalletAndRaisesTheTier) {
  SetTier(ColorType::Color4, 4);
  user.coins = 1000;
  user.stars = 30;
  std::vector<ColorType> upgraded;
  engine::Owner owner;
  // Subscribed before the upgrade starts, since the list must catch the event the controller
  // raises while the task runs. Comparing the whole list later also shows that the event came
  // exactly once.
  bus.Add<UpgradeUnitEvent>(owner, [&](UpgradeUnitEvent& e) { upgraded.push_back(e.ColorType); });
  auto task = controller.HandleUpgradeEvent(ColorType::Color4);
  // The upgrade is a task driven by the app's frames, so it has to be given some before its
  // outcome is read. IsDone is asserted first because the checks below mean nothing on a
  // half-finished purchase.
  Frames(2);
  ASSERT_TRUE(task.IsDone());
  task.Result();
  EXPECT_EQ(user.coins, 500);
  EXPECT_EQ(user.stars, 25);
  EXPECT_EQ(player.GetUserUnitsData().GetUnitTier(ColorType::Color4), 5);
  EXPECT_EQ(upgraded, std::vector<ColorType>{ColorType::Color4});
}

TEST_F(CampTest, AnUpgradeIsRecordedUnderTheColoursTelemetryName) {
  // The network is reported as unreachable for this test, which reads the events from the
  // handler's own log and needs no server.
  telemetry::ManagedHandlerVertica::SetReachabilitySource(
      [] { return platform::NetworkReachability::NotReachable; });
  telemetry::testing::FakeGameState state;
  telemetry::AnalyticsManager analytics(state, {"http://127.0.0.1:9/"});
  analytics.Initialize();
  SetTier(ColorType::Color4, 4);
  user.coins = 1000;
  user.stars = 30;
  auto task = controller.HandleUpgradeEvent(ColorType::Color4);
  Frames(2);
  ASSERT_TRUE(task.IsDone());
  task.Result();
  std::string dump;
  // The log may hold other events, so records are picked by name. With no match `dump` stays empty
  // and the assertion below stops the test before the searches.
  for (const auto& record : analytics.Handler()->Handler().EventLogs()) {
    if ((*record)["EventName"].get<std::string>() == "Upgrade_unit") dump = record->dump();
  }
  // The source is set on the class and not on this test's manager, so it is cleared before the
  // assertion on `dump`, which leaves the test when it fails.
  telemetry::ManagedHandlerVertica::SetReachabilitySource({});
  ASSERT_FALSE(dump.empty());
  // The searched pieces have no space after the colon because dump() without arguments writes
  // compact JSON. GoldLeft is the balance after the charge: 1000 - 500.
  EXPECT_NE(dump.find("\"CurrentUnitUpgrade\":\"Violet\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"GoldLeft\":500"), std::string::npos) << dump;
}

TEST_F(CampTest, CardsPutWhatCanBeBoughtFirstThenTheLowestTier) {
  // Colour 1 at tier 5 and colour 2 at tier 3 are affordable; the others at tier 1 too, so
  // make them too dear: every colour above 2 at tier 20.
  SetTier(ColorType::Color1, 5);
  SetTier(ColorType::Color2, 3);
  for (ColorType color :
       {ColorType::Color3, ColorType::Color4, ColorType::Color5, ColorType::Color6}) {
    SetTier(color, 20);
  }
  // With 700 coins and 10 stars, colour 2 (400 coins, 4 stars) and colour 1 (600 coins, 6 stars)
  // can each be bought. A colour at tier 20 asks 2100 coins and 21 stars, so it fails on both.
  user.coins = 700;
  user.stars = 10;
  player.SetLastPassedLevel(1002);
  auto& camp = OpenScreen();
  // Hidden cards count too: colour 4 is not yet shown at this level, but its card is in the list.
  ASSERT_EQ(camp.UnitCards().size(), 6u);
  // Both first cards are affordable, so the lower tier decides: 3 goes before 5, although colour 1
  // has the lower number.
  EXPECT_EQ(camp.UnitCards()[0]->Color(), ColorType::Color2);
  EXPECT_EQ(camp.UnitCards()[1]->Color(), ColorType::Color1);
  EXPECT_FALSE(camp.UnitCards()[2]->IsUpgradeAvailable());
  EXPECT_EQ(camp.UnitCards()[2]->Color(), ColorType::Color3) << "then by colour";

  // Below level 1003 the boosters are locked.
  EXPECT_TRUE(camp.LockedBoosters().IsActiveSelf());
  EXPECT_FALSE(camp.BoostersTab().IsActiveSelf());
}

TEST_F(CampTest, AClickUpgradesOnceAndABigTierPlaysTheBigShow) {
  SetTier(ColorType::Color1, 11);
  SetTier(ColorType::Color2, 12);
  user.coins = 100000;
  user.stars = 1000;
  player.SetLastPassedLevel(1003);
  auto& camp = OpenScreen();
  EXPECT_TRUE(camp.BoostersTab().IsActiveSelf());
  UnitCardController* blue = nullptr;
  UnitCardController* red = nullptr;
  // Cards are looked up by colour, because their places in the list depend on prices and tiers.
  for (auto* card : camp.UnitCards()) {
    if (card->Color() == ColorType::Color1) blue = card;
    if (card->Color() == ColorType::Color2) red = card;
  }
  // Colour 1 goes from tier 11 to 12 and gets the big show, while colour 2 later goes from 12 to
  // 13 and gets the small one.
  blue->UpgradeButton().Click();
  red->UpgradeButton().Click();  // ignored while the first upgrade shows
  Frames(2);
  EXPECT_EQ(player.GetUserUnitsData().GetUnitTier(ColorType::Color1), 12);
  EXPECT_EQ(player.GetUserUnitsData().GetUnitTier(ColorType::Color2), 12);
  EXPECT_EQ(camp.UpgradeScreen().LastAnimation(), "BigAnimation");
  // Enough frames for the show to bring the damage text to its final value, 10 * 12 = 120.
  Frames(130);
  EXPECT_EQ(camp.UpgradeScreen().DamageText().GetText(), "120");
  // Closing the show ends the upgrading state. Until then the other cards' clicks are dropped and
  // not queued, so red has to be clicked again.
  camp.UpgradeScreen().CloseButton().Click();
  EXPECT_FALSE(camp.IsUpgrading());
  red->UpgradeButton().Click();
  Frames(2);
  EXPECT_EQ(player.GetUserUnitsData().GetUnitTier(ColorType::Color2), 13);
  EXPECT_EQ(camp.UpgradeScreen().LastAnimation(), "SmallAnimation");
  // The exact sum, 97500, proves that the ignored click cost nothing: only the entries for tiers
  // 12 and 13 were paid.
  EXPECT_EQ(user.coins, 100000 - 1200 - 1300);
}

// A card's price line (coins, then stars) and the level it waits for stand above the upgrade
// button, each amount clear of its icon.
TEST_F(CampTest, ACardsPriceStandsClearOfItsIconsAndOfTheUpgradeButton) {
  auto& camp = OpenScreen();
  ASSERT_FALSE(camp.UnitCards().empty());
  const engine::Node& card = *camp.UnitCards()[0];
  // y grows downwards here, so a rect's Min is its upper left corner and its Max the lower right
  // one. "Above the button" therefore reads as a smaller y.
  const auto top = [](const engine::Node& node) { return node.LocalToWorld(node.LocalRect().Min); };
  const auto bottom = [](const engine::Node& node) {
    return node.LocalToWorld(node.LocalRect().Max());
  };
  const float buttonTop = top(*card.FindChild("Upgrade")).y;
  for (const char* path : {"Cost/Line/Coins", "Cost/Line/Stars"}) {
    const engine::Node* anchor = card.Find(path);
    ASSERT_NE(anchor, nullptr) << path;
    const engine::Node& icon = *anchor->FindChild("Icon");
    const engine::Node& amount = *anchor->FindChild("Amount");
    EXPECT_LT(bottom(amount).y, buttonTop) << path;
    EXPECT_LT(bottom(icon).y, buttonTop) << path;
    // The left edge of the amount less the right edge of the icon: an overlap of 10 still passes,
    // one of 11 does not.
    EXPECT_GE(top(amount).x - bottom(icon).x, -10.0f) << path << ": the amount's box may reach"
                                                      << " under the icon's edge, no further";
  }
  EXPECT_LT(bottom(*card.Find("LevelRequired/Text")).y, buttonTop);
  // The power's box (a booster's "+60%" fills it) ends clear of the card's frame.
  EXPECT_LE(bottom(*card.FindChild("Damage")).x, bottom(card).x - 20);
}

TEST_F(CampTest, APlayerShortOfCoinsGoesToTheShopAndABoosterWaitsForItsLevel) {
  user.coins = 50;
  user.stars = 100;
  player.SetLastPassedLevel(1003);
  // The map names level 1004 "15" (the first chapter has levels 0 to 11), one above
  // its older number counted over the chapters.
  economy.records["LevelEconomy"] = level::ReadEconomy(
      "LevelEconomy", R"({"_data": [{"_chapterId": 1, "_levelId": 1004, "_name": "15"}]})");
  auto& camp = OpenScreen();
  // A unit's next tier costs 200 coins at the least, so 50 are too few while the stars suffice.
  // The click then opens the shop, and no upgrade starts.
  camp.UnitCards()[0]->UpgradeButton().Click();
  EXPECT_EQ(shopOpened, 1);
  EXPECT_FALSE(camp.IsUpgrading());

  // Booster tier 1 needs level 1002 for entry 2: passed. At tier 2 entry 3 needs 1003, at tier 3
  // entry 4 needs 1004: not yet.
  camp.SetState(CampScreenState::Boosters);
  auto* card = camp.BoosterCards()[0];
  player.UpgradeBooster(card->Booster());
  player.UpgradeBooster(card->Booster());
  // The tiers were raised on the player directly, past the screen, so the card must be told to
  // read them again.
  card->UpdateUI(false);
  // Now at tier 3, the card waits for entry 4 and its level 1004, with 1003 passed. The text gives
  // the level's name from the economy, "15", and not its id.
  EXPECT_TRUE(card->LevelRequired().IsActiveSelf());
  EXPECT_FALSE(card->UpgradeButton().IsInteractable());
  EXPECT_EQ(card->LevelRequiredText().GetText(), "Reach lvl 15");
  EXPECT_FALSE(card->IsUpgradeAvailable());
}

TEST_F(CampTest, ABoosterCardShowsOnlyOnceItsLevelIsPassedAndLeavesNoGap) {
  struct Case {
    int lastPassed;
    std::vector<BoosterType> hidden;
  };
  const Case kCases[] = {
      {1003, {BoosterType::ArrowsRain, BoosterType::ChainLightning}},
      {1006, {BoosterType::ChainLightning}},
      {1011, {}},
  };
  auto& camp = OpenScreen();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lastPassed);
    // One screen serves all the cases, and the cards are checked after it was hidden and shown
    // again with the new level.
    ReopenAfter(camp, c.lastPassed);
    camp.BoostersTab().Click();
    std::vector<BoosterType> hidden;
    std::vector<glm::vec2> shown;
    for (auto* card : camp.BoosterCards()) {
      if (card->IsActiveSelf()) {
        // Positions are gathered in the order of BoosterCards, so the checks below also demand
        // that the grid follows that order.
        shown.push_back(glm::vec2(card->Position()));
      } else {
        hidden.push_back(card->Booster());
      }
    }
    // Sorted by enum value, so the expected lists above must be written in that order too.
    std::sort(hidden.begin(), hidden.end());
    EXPECT_EQ(hidden, c.hidden);
    // The shown cards fill the grid from its first slot: two to a row, no gap.
    ASSERT_FALSE(shown.empty());
    for (std::size_t i = 1; i < shown.size(); ++i) {
      // (i / 2) * 2 is the first card of the row: card 3 is compared with card 2. An even card
      // opens a new row, below the one before it.
      EXPECT_EQ(shown[i].y, shown[(i / 2) * 2].y);
      if (i % 2 == 0) {
        EXPECT_GT(shown[i].y, shown[i - 1].y);
      } else {
        EXPECT_GT(shown[i].x, shown[i - 1].x);
      }
    }
  }
}

TEST_F(CampTest, ACatsCardShowsOnceTheLevelThatBringsItIsPassed) {
  // The green archer comes with level 4, the yellow archer with 9, the violet mage with 1006:
  // the levels are full ids, so 9 is passed long before 1006.
  struct Case {
    int lastPassed;
    std::vector<ColorType> hidden;
  };
  // Each threshold is tested on both sides: colour 3 is hidden at 4 and shown at 5, colour 5 needs
  // 10 and colour 4 needs 1007. With -1, below every level id, the three other colours show
  // already.
  const Case kCases[] = {
      {-1, {ColorType::Color3, ColorType::Color4, ColorType::Color5}},
      {4, {ColorType::Color3, ColorType::Color4, ColorType::Color5}},
      {5, {ColorType::Color4, ColorType::Color5}},
      {10, {ColorType::Color4}},
      {1006, {ColorType::Color4}},
      {1007, {}},
  };
  auto& camp = OpenScreen();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lastPassed);
    ReopenAfter(camp, c.lastPassed);
    std::vector<ColorType> hidden;
    std::size_t shown = 0;
    for (auto* card : camp.UnitCards()) {
      if (card->IsActiveSelf()) {
        ++shown;
      } else {
        hidden.push_back(card->Color());
      }
    }
    std::sort(hidden.begin(), hidden.end());
    EXPECT_EQ(hidden, c.hidden);
    EXPECT_EQ(shown + hidden.size(), 6u);
  }

  // Nor does a hidden cat's upgrade light the map's camp badge.
  for (ColorType color : {ColorType::Color1, ColorType::Color2, ColorType::Color6}) {
    SetTier(color, kTiers);
  }
  user.coins = 100000;
  user.stars = 1000;
  player.SetLastPassedLevel(4);
  EXPECT_FALSE(controller.AnyUnitUpgradeAffordable());
  player.SetLastPassedLevel(5);
  // Passing level 5 brings colour 3 into view, and its upgrade alone lights the badge.
  EXPECT_TRUE(controller.AnyUnitUpgradeAffordable());
}

TEST_F(CampTest, ABoosterLightsTheBadgeOnceItsNextTierIsPaidForAndItsLevelPassed) {
  // Every booster stands at tier 1; tier 2 costs 100 coins and 4 stars and opens after 1002.
  const struct {
    const char* name;
    int coins, stars, lastPassed;
    bool lit;
  } kCases[] = {
      {"all of it", 100, 4, 1002, true},      {"a coin short", 99, 4, 1002, false},
      {"a star short", 100, 3, 1002, false},  {"the level before", 100, 4, 1001, false},
      {"far more", 100000, 1000, 5000, true},
  };
  // The first case sits exactly on all three limits, which are inclusive, and the next three each
  // fall one short on a single one. The fixture gives every booster the same row, so no other
  // booster can light the badge in their place.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    user.coins = c.coins;
    user.stars = c.stars;
    player.SetLastPassedLevel(c.lastPassed);
    EXPECT_EQ(controller.AnyBoosterUpgradeAffordable(), c.lit);
  }
}

}  // namespace
}  // namespace camp
