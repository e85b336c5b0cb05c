/*
 * Checks how boosters are made, migrated, priced and pictured. The factory and the plain records
 * are tried directly with small hand-made values. The picture test joins more parts: a sprite
 * table read from the content folder, an upgrade economy filled in by hand and a fixed player tier
 * all feed one resolver. That resolver is then bound into the board services, because an item
 * takes no resolver as an argument when it is asked for its sprite.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "engine/json.h"
#include "level/boosters/booster_economy.h"
#include "level/boosters/booster_item.h"
#include "level/boosters/boosters_sprite_resolver.h"

namespace level {
namespace {

TEST(Boosters, FactoryMakesEveryKindWithItsName) {
  const std::pair<BoosterType, std::string_view> kKinds[] = {
      {BoosterType::ColorBomb, "Color Bomb"},
      {BoosterType::LeaderCross, "Leader Cross"},
      {BoosterType::LeaderGang, "Leader Gang"},
      {BoosterType::ArrowsRain, "Arrows Rain"},
      {BoosterType::ManaBoost, "Mana Boost"},
      {BoosterType::ChainLightning, "Chain Lightning"},
      {BoosterType::DeadlyWind, "Deadly Wind"},
      {BoosterType::PoisonArrows, "Poison Arrows"},
      {BoosterType::PoisonSwords, "Poison Swords"},
      {BoosterType::Slingshot, "Slingshot"},
      {BoosterType::BarrelBarrage, "Barrel Barrage"},
      {BoosterType::SurpriseSkirmish, "Surprise Skirmish"},
      {BoosterType::RollingReinforcements, "Rolling Reinforcements"},
  };
  for (const auto& [type, name] : kKinds) {
    const BoosterItemPtr item = BoosterFactory::Create(type);
    EXPECT_EQ(item->Type(), type);
    EXPECT_EQ(item->Name(), name);
    EXPECT_EQ(item->Count, 1);
    EXPECT_EQ(item->MovesDuration(), 1);
  }
  // Rolling Reinforcements has its own type and name but must still be usable as a
  // LeaderCrossBoosterItem. The temporary item lives until the end of the statement, so the cast
  // pointer may be compared here but not kept.
  EXPECT_NE(dynamic_cast<LeaderCrossBoosterItem*>(
                BoosterFactory::Create(BoosterType::RollingReinforcements).get()),
            nullptr);
  // A plain try block is used because the message is checked as well as the exception type; if
  // Create returns normally, ADD_FAILURE reports it.
  try {
    BoosterFactory::Create(static_cast<BoosterType>(109));
    ADD_FAILURE() << "109 was accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Can't create booster for 109 type!");
  }
  // A legacy type is a declared enumerator, yet the factory refuses it. A stored LegacyArrowsRain
  // has to go through MigrateBoosterItem first, which turns it into ArrowsRain.
  EXPECT_THROW(BoosterFactory::Create(BoosterType::LegacyArrowsRain), std::invalid_argument);

  const BoosterItemAds ads(*BoosterFactory::Create(BoosterType::Slingshot), true);
  EXPECT_EQ(ads.Type(), BoosterType::Slingshot);
  EXPECT_EQ(ads.Name(), "Slingshot");
  EXPECT_TRUE(ads.ShowAds());
  EXPECT_EQ(ads.MovesDuration(), 1);
}

TEST(Boosters, LegacyItemsMigrate) {
  // The first four legacy types map to their current ones, while the last two pairs check that
  // LeaderCross and ColorBomb keep their legacy value.
  const std::pair<BoosterType, BoosterType> kCases[] = {
      {BoosterType::LegacyArrowsRain, BoosterType::ArrowsRain},
      {BoosterType::LegacyChainLightning, BoosterType::ChainLightning},
      {BoosterType::LegacyLeaderGang, BoosterType::LeaderGang},
      {BoosterType::LegacyManaBoost, BoosterType::ManaBoost},
      {BoosterType::LegacyLeaderCross, BoosterType::LegacyLeaderCross},
      {BoosterType::LegacyColorBomb, BoosterType::LegacyColorBomb},
  };
  for (const auto& [stored, migrated] : kCases) {
    BoosterItem item(stored);
    item.MigrateBoosterItem();
    EXPECT_EQ(item.Type(), migrated);
  }
}

TEST(Boosters, PurchasePricesByChapter) {
  BoosterData row;
  EXPECT_EQ(row.GetCostForPurchase(0, 0), 700);
  EXPECT_EQ(row.GetCostForPurchase(5, 3), 2000);
  row.MapCosts = std::vector<BoosterCost>(4);
  row.MapCosts->at(3).Costs = {100, 200};
  // The second argument is the chapter and the first the step in its price list. Step 5 lies past
  // {100, 200}, so the last price, 200, is used.
  EXPECT_EQ(row.GetCostForPurchase(5, 3), 200);
  EXPECT_EQ(row.GetCostForPurchase(1, 9), 1000);  // a chapter past the list: the default prices
  BoosterUpgradeData upgrades;
  upgrades.Tiers = {{.VisualTier = 1, .Power = 10}, {.VisualTier = 2, .Power = 15}};
  // Upgrade tiers count from zero, so tier 1 is the second entry with power 15. Tier 2 is past the
  // end and throws instead of falling back to the last entry.
  EXPECT_EQ(upgrades.GetDamageForTier(1), 15.0f);
  EXPECT_THROW(upgrades.GetDataForTier(2), std::out_of_range);
}

class FakeUpgrades : public IReadOnlyBoosterUpgradeData {
 public:
  int Tier = 1;
  int GetBoosterTier(BoosterType) const override { return Tier; }
};

class UpgradeSource : public IEconomySource {
 public:
  std::shared_ptr<BoosterUpgradeEconomy> Upgrades = std::make_shared<BoosterUpgradeEconomy>();
  // Setting Upgrades to null makes the record look absent, which the end of the picture test
  // relies on.
  std::shared_ptr<const AbstractEconomy> GetEconomyRecord(std::string_view name) override {
    if (name == BoosterUpgradeEconomy::kTypeName) return Upgrades;
    return nullptr;
  }
};

TEST(Boosters, PicturesFollowTheUpgradeTier) {
  // The path is relative, so the test has to run from the directory that holds content.
  std::ifstream file("content/SpriteResolvers/BoostersSpriteResolver.json");
  std::stringstream text;
  text << file.rdbuf();
  auto table = engine::json::FromText<BoosterSpriteItemsScriptableObject>(text.str());
  UpgradeSource economy;
  economy.Upgrades->_data = {
      {BoosterType::LeaderGang,
       {{.VisualTier = 1}, {.VisualTier = 1}, {.VisualTier = 2}, {.VisualTier = 3}}}};
  FakeUpgrades upgrades;
  upgrades.Tier = 3;
  const BoostersSpriteResolver resolver(std::move(table), economy, upgrades);

  EXPECT_EQ(resolver.GetSprite(BoosterType::LeaderGang, 0), "boosters/leader_gang_card_1");
  // Level 0 stands for the player's current tier: the fake reports 3, and entry 3 has visual tier
  // 3. Level 2 reads entry 2 directly, and Slingshot, which has no upgrade row, falls back to 1.
  EXPECT_EQ(resolver.GetVisualTierForTypeAndLevel(BoosterType::LeaderGang, 0), 3);
  EXPECT_EQ(resolver.GetVisualTierForTypeAndLevel(BoosterType::LeaderGang, 2), 2);
  EXPECT_EQ(resolver.GetVisualTierForTypeAndLevel(BoosterType::Slingshot, 2), 1);
  EXPECT_EQ(resolver.GetCurrentHUDSprite(BoosterType::LeaderGang, 0), "boosters/leader_gang_hud_3");
  EXPECT_EQ(resolver.GetSprite(BoosterType::LeaderGang, 7), "");

  testing::BoardFixture board;
  // A copy of the current services is changed in one place, so everything else already bound stays
  // bound. The copy holds a plain pointer, so the resolver must outlive the scope.
  BoardServices services = BoardServices::Current();
  services.BoosterSprites = &resolver;
  BoardServicesScope scope(services);
  EXPECT_EQ(BoosterFactory::Create(BoosterType::LeaderGang)->GetSprite(),
            "boosters/leader_gang_hud_3");

  UpgradeSource none;
  none.Upgrades = nullptr;
  const BoostersSpriteResolver bare({}, none, upgrades);
  EXPECT_EQ(bare.GetVisualTierForTypeAndLevel(BoosterType::LeaderGang, 0), 1);
  EXPECT_EQ(bare.GetSprite(BoosterType::LeaderGang, 1), "");
}

}  // namespace
}  // namespace level
