/*
 * Tests the economy records from both ends: as code that reads and writes JSON, and as shipped
 * content that the game's rules depend on. The round-trip tests fill a record, write it, read it
 * back and compare it field by field, with hand-written rules for the types the generic ones don't
 * suit. The shipped-file tests then compare real tables with known chapters, levels and prices.
 * The remaining tests build small records in place to fix what look-ups do with missing, duplicate
 * and out-of-range input.
 */
#include <climits>

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "engine/json.h"
#include "engine/json_fields_fixture.h"
#include "level/boosters/booster_economy.h"
#include "level/economy/economy_reader.h"
#include "level/economy/global_economy.h"
#include "level/economy/level_economy.h"
#include "level/economy/meta_economies.h"
#include "level/economy/shop_item_data.h"
#include "level/model/feature_data.h"
#include "level/shipped_economy.h"

// The colour-bomb presets have a reader and writer of their own: the fill sits behind its
// clamping setter, and the turn flags and targets are the battle's, never stored.
template <>
struct engine::json_fields::Fields<level::ColorBombData> {
  static void Fill(level::ColorBombData& value, Filler& filler) {
    FillValue(value.ConfigName, filler);
    // MaxValue has to be set before SetValue, since the setter clamps. Half a unit below the
    // maximum stays in range and carries a fraction: 7 from the filler gives a value of 6.5, so a
    // writer or reader that drops the fraction is caught.
    value.MaxValue = filler.Next();
    value.SetValue(static_cast<float>(value.MaxValue) - 0.5f);
    for (int32_t* match :
         {&value.Match3, &value.Match4, &value.Match5, &value.Match6, &value.Match7}) {
      *match = filler.Next();
    }
  }
  // The fields are listed by hand, so a new stored field must be added both to Fill and here, or
  // its loss would go unnoticed. The path only serves to name the field in a failure message.
  static void Expect(const level::ColorBombData& expected, const level::ColorBombData& actual,
                     const std::string& path) {
    ExpectValue(expected.ConfigName, actual.ConfigName, path + ".ConfigName");
    ExpectValue(expected.MaxValue, actual.MaxValue, path + ".MaxValue");
    ExpectValue(expected.Value(), actual.Value(), path + ".Value");
    ExpectValue(expected.Match3, actual.Match3, path + ".Match3");
    ExpectValue(expected.Match4, actual.Match4, path + ".Match4");
    ExpectValue(expected.Match5, actual.Match5, path + ".Match5");
    ExpectValue(expected.Match6, actual.Match6, path + ".Match6");
    ExpectValue(expected.Match7, actual.Match7, path + ".Match7");
  }
};

// The specialization for ColorBombData has to stay above this one: C++ requires an explicit
// specialization to be declared before anything makes the compiler instantiate the generic
// version.
template <>
struct engine::json_fields::Fields<level::ColorBombConfigsData> {
  static void Fill(level::ColorBombConfigsData& value, Filler& filler) {
    FillValue(value._colorBombDataPresets, filler);
    FillValue(value._chainCascadeBonus, filler);
  }
  static void Expect(const level::ColorBombConfigsData& expected,
                     const level::ColorBombConfigsData& actual, const std::string& path) {
    ExpectValue(expected._colorBombDataPresets, actual._colorBombDataPresets,
                path + "._colorBombDataPresets");
    ExpectValue(expected._chainCascadeBonus, actual._chainCascadeBonus,
                path + "._chainCascadeBonus");
  }
};

// The round trip covers the two skip limits only, and both methods have to be extended together if
// another stored field is to be checked.
template <>
struct engine::json_fields::Fields<level::ThiefOfferGlobalConfigData> {
  static void Fill(level::ThiefOfferGlobalConfigData& value, Filler& filler) {
    value.MinSkip = filler.Next();
    value.MaxSkip = filler.Next();
  }
  static void Expect(const level::ThiefOfferGlobalConfigData& expected,
                     const level::ThiefOfferGlobalConfigData& actual, const std::string& path) {
    ExpectValue(expected.MinSkip, actual.MinSkip, path + ".MinSkip");
    ExpectValue(expected.MaxSkip, actual.MaxSkip, path + ".MaxSkip");
  }
};

// A thief offer's name and per-show id belong to the run, not to the file.
template <>
struct engine::json_fields::Unstored<level::ThiefOfferData> {
  // This must equal the number of fields left out of the file, here the name and the per-show id;
  // one more run-only field would make it 3.
  static constexpr std::size_t kCount = 2;
};

namespace level {
namespace {

// The type's own kTypeName is both the label in failures and the name given to ReadEconomy, so a
// record that is missing from the reader's list of names fails here too.
template <class T>
void ExpectEconomyRoundTrips() {
  engine::json_fields::ExpectEveryFieldRoundTrips<T>(
      std::string(T::kTypeName), [](const T& record) { return engine::json::ToText(record); },
      [](const std::string& text) { return ReadEconomy(T::kTypeName, text); });
}

TEST(EconomyFiles, EveryRecordKeepsEveryFieldThroughItsWriterAndReader) {
  ExpectEconomyRoundTrips<GlobalEconomy>();
  ExpectEconomyRoundTrips<EnergyEconomy>();
  ExpectEconomyRoundTrips<LevelEconomy>();
  ExpectEconomyRoundTrips<LevelScoringEconomy>();
  ExpectEconomyRoundTrips<MovesBuyEconomy>();
  ExpectEconomyRoundTrips<BoosterEconomy>();
  ExpectEconomyRoundTrips<BoosterUpgradeEconomy>();
  ExpectEconomyRoundTrips<UnitUpgradeEconomy>();
  ExpectEconomyRoundTrips<QuestEconomy>();
  ExpectEconomyRoundTrips<SlotsEconomy>();
  ExpectEconomyRoundTrips<AdMonetizationEconomy>();
  // Chapter records have a separate reader that takes no type name, so they can't go through the
  // helper above.
  engine::json_fields::ExpectEveryFieldRoundTrips<ChapterEconomyData>(
      "ChapterEconomyData",
      [](const ChapterEconomyData& record) { return engine::json::ToText(record); },
      [](const std::string& text) { return ReadChapterEconomy(text); });
}

TEST(EconomyFiles, EveryShippedFileReadsIntoItsRecord) {
  for (std::string_view name : kEconomyTypeNames) {
    const std::string text = ShippedEconomyText(std::string(name));
    // ASSERT ends the test here, since an empty text would only lead to a less clear error from
    // the reader.
    ASSERT_FALSE(text.empty()) << name;
    EXPECT_NE(ReadEconomy(name, text), nullptr) << name;
  }
  // The map's hourly chest claims the reward known by the open chapter + 1, and the rewards of
  // every chapter visited in a run share one table, so each chapter holds that one alone.
  const int chapters = ShippedChapters();
  EXPECT_GE(chapters, 9);
  for (int chapter = 0; chapter < chapters; ++chapter) {
    const auto chests = ShippedChapter(chapter);
    ASSERT_NE(chests, nullptr) << chapter;
    // The size is asserted before front() is called, because front() on an empty list is undefined
    // behaviour.
    ASSERT_EQ(chests->HourlyRewards().size(), 1u) << chapter;
    EXPECT_EQ(chests->HourlyRewards().front().ID(), chapter + 1);
    EXPECT_GT(chests->HourlyRewards().front().Rewards().Coins()->RewardCount(), 0) << chapter;
    EXPECT_GT(chests->ProgressRewards().Rewards().Coins()->RewardCount(), 0) << chapter;
  }
  // The JSON itself is well formed, so the exception comes from the name alone: an unknown record
  // name throws and doesn't return null.
  EXPECT_THROW(ReadEconomy("ShopEconomy", "{}"), std::invalid_argument);
}

TEST(EconomyFiles, TierLookUpsUseTheLastEntryAboveAndNothingBelow) {
  const auto global = Shipped<GlobalEconomy>();  // the tables live as long as their record
  const FightingData& tables = global->FightingData();
  const int top = tables.GetUnitDamage(ColorType::Color6, 30);
  // Tiers above 30 repeat the damage of tier 30, and tiers of zero or less deal none. INT_MIN is
  // included because a look-up that subtracted 1 before checking the range would overflow on it.
  const std::pair<int, int> kTiers[] = {{31, top}, {INT_MAX, top}, {0, 0}, {-5, 0}, {INT_MIN, 0}};
  for (const auto& [tier, damage] : kTiers) {
    EXPECT_EQ(tables.GetUnitDamage(ColorType::Color6, tier), damage) << tier;
  }
  // Health is stricter than damage: a tier below the table throws here, where the damage look-up
  // returns 0.
  EXPECT_THROW(tables.GetElementDefaultHealth(INT_MIN, false), std::out_of_range);

  // A booster's tiers read the same way.
  BoosterDamageData booster;
  booster._booster = BoosterType::LeaderCross;
  booster._damage = {1.5f, 2.5f};
  // Booster tiers count from one: tier 1 reads 1.5, tier 2 reads 2.5, tier 9 stays at the last
  // entry and tier 0 gives nothing.
  const std::pair<int, float> kBoosterTiers[] = {{1, 1.5f}, {2, 2.5f}, {9, 2.5f}, {0, 0}};
  for (const auto& [tier, damage] : kBoosterTiers) {
    EXPECT_FLOAT_EQ(booster.GetDamage(tier), damage) << tier;
  }
  EXPECT_EQ(booster.Booster(), BoosterType::LeaderCross);
  // With no damage entries there is no last one to fall back on, and the result is 0.
  EXPECT_EQ(BoosterDamageData{}.GetDamage(1), 0);
}

// The numbers here describe the shipped content, so a deliberate change to those files means
// changing the expected values along with them.
TEST(EconomyFiles, ShippedValuesFitTheGame) {
  const auto levels = Shipped<LevelEconomy>();
  ASSERT_NE(levels->GetLevelData(0, 0), nullptr);  // the first tutorial
  // Each pair is a chapter and a level id. Ids carry the chapter in their thousands, so level 2 of
  // chapter 1 is 1002, while the ids of chapter 0 are the bare numbers.
  const std::pair<int, int> kUnlockLevels[] = {{0, 4},    {0, 9},    {1, 1002},
                                               {1, 1005}, {1, 1006}, {1, 1010}};
  for (const auto& [chapter, id] : kUnlockLevels) {
    EXPECT_NE(levels->GetLevelData(chapter, id), nullptr) << id;
  }
  EXPECT_EQ(levels->GetChapterLevels(1).size(), 25u);
  EXPECT_EQ(levels->GetLevelIdsByBuilding(2), (std::vector<int>{1001, 1002, 1003, 1004, 1005}));
  // From the fifth chapter on: 50 levels and ten buildings of five a chapter, each chapter with
  // its moves offers.
  for (int chapter = 4; chapter < ShippedChapters(); ++chapter) {
    EXPECT_EQ(levels->GetChapterLevels(chapter).size(), 50u) << chapter;
    EXPECT_EQ(Shipped<MovesBuyEconomy>()->GetChapterMovesBuy(chapter).size(), 3u) << chapter;
  }
  // Buildings are numbered through the whole campaign, not per chapter. Building 60 opens chapter
  // 8, and with ten buildings a chapter, chapter 15 starts at 130 and ends at 139.
  EXPECT_EQ(levels->GetLevelIdsByBuilding(60), (std::vector<int>{8001, 8002, 8003, 8004, 8005}));
  // The whole campaign: sixteen chapters, the last of its 140 buildings holding the last five
  // levels.
  EXPECT_EQ(ShippedChapters(), 16);
  EXPECT_EQ(levels->GetLevelIdsByBuilding(139),
            (std::vector<int>{15046, 15047, 15048, 15049, 15050}));

  const auto global = Shipped<GlobalEconomy>();
  const FightingData& tables = global->FightingData();
  EXPECT_EQ(tables.GetElementDefaultHealth(30, false), 126);
  EXPECT_EQ(tables.GetUnitDamage(ColorType::Color6, 30), 32);
  EXPECT_EQ(tables.GetElementHealth(ElementType::Shielder, 2, false), 19);
  EXPECT_NE(global->PVPTeaserUnlockLevel(), -1);
  ASSERT_NE(global->ColorBombConfigsData(), nullptr);
  EXPECT_EQ(global->ColorBombConfigsData()->ColorBombDataPresets().at(2).ConfigName, "Hard");
  EXPECT_EQ(global->ColorBombConfigsData()->ChainCascadeBonus().size(), 5u);
  EXPECT_EQ(global->ThiefOfferConfigData()->MaxSkip, 6);
  EXPECT_EQ(global->GetActiveEffectPower(ActiveEffectType::BoostedAttack), 2.0f);
  // Score chests are paid by a counter that starts at 0 and goes up by one a chest: the stage of
  // each threshold must carry the id of the chest its bar pays.
  ASSERT_TRUE(global->ScoreChest.has_value());
  const auto& stages = global->ScoreChest->StageScoreData;
  // Without this check an empty stage list would pass, because the loop below would have nothing
  // to compare.
  ASSERT_FALSE(stages.empty());
  for (std::size_t i = 0; i < stages.size(); ++i) {
    EXPECT_EQ(stages[i].Id, static_cast<int>(i)) << "stage of " << stages[i].Score;
  }
  EXPECT_EQ(global->AuthenticationData().FirstTimeBonusApple()->RewardCount(), 500);
  EXPECT_EQ(global->AuthenticationData().HourlyRewardBonusConfigs().at(
                RewardDataEntityType::EnergyReward),
            1.25f);

  EXPECT_EQ(Shipped<EnergyEconomy>()->GetMaxPlayerEnergy(2), 30);
  EXPECT_EQ(Shipped<MovesBuyEconomy>()->GetChapterMovesBuy(1).size(), 3u);
  // The Color6 damage table gives nothing more after tier 30, so an upgrade tier above it would
  // add no damage for that colour.
  EXPECT_LE(Shipped<UnitUpgradeEconomy>()->MaxTier(), 30);
  // The shared pointer is kept in a variable so that the record stays alive while the loop walks
  // its rows.
  const auto upgrades = Shipped<BoosterUpgradeEconomy>();
  for (const BoosterUpgradeData& row : upgrades->GetData()) {
    // An upgrade row has to start at visual tier 1, the same tier the sprite resolver uses for a
    // booster that has no row.
    EXPECT_EQ(row.GetDataForTier(0).VisualTier, 1);
  }
  EXPECT_EQ(Shipped<BoosterEconomy>()->GetData().size(), 12u);
  EXPECT_EQ(Shipped<LevelScoringEconomy>()->LevelScoringParams()->KillElementScore(), 100);
  EXPECT_EQ(Shipped<QuestEconomy>()->FirstQuests().at(1).QuestData._goalCount, 20);
  EXPECT_EQ(Shipped<AdMonetizationEconomy>()->LevelEndCoinsMultiplier, 3);
  EXPECT_NE(Shipped<SlotsEconomy>()->GetSlotLevelData(1003), nullptr);
}

TEST(EconomyRecords, MissingKeysKeepDefaultsAndBadNamesFail) {
  // The cast is unchecked and is right only because the name passed to the reader is that of the
  // same type. The JSON holds an empty nested object and an unknown key: the first keeps the
  // nested defaults, and the second is ignored.
  const auto global = std::static_pointer_cast<const GlobalEconomy>(
      ReadEconomy("GlobalEconomy", R"({"_thiefSkipData": {}, "unknown": 1})"));
  EXPECT_EQ(global->SyncUserProfileDelayTime, 3000);
  EXPECT_EQ(global->PVPTeaserUnlockLevel(), -1);
  EXPECT_EQ(global->ThiefSkipData().DistributiveTable.size(), 19u);
  EXPECT_EQ(global->ThiefSkipData().Correlation[1], 0.42f);
  EXPECT_EQ(global->GetActiveEffectPower(ActiveEffectType::SplashAttack), 0.0f);
  // A missing colour-bomb block stays null and isn't replaced by a default object, so callers have
  // to test for it.
  EXPECT_EQ(global->ColorBombConfigsData(), nullptr);

  const auto auth = engine::json::FromText<AuthenticationData>(
      R"({"hourlyRewardMultiplierConfigs": [{"EntityType": "StarsReward"}]})");
  // The entry gives no multiplier, and the default of 1 leaves a reward unchanged.
  EXPECT_EQ(auth.HourlyRewardBonusConfigs().at(RewardDataEntityType::StarsReward), 1.0f);
  // An enum may be stored as a number or as a name, and 0 and CoinsReward are the same entity
  // type. The duplicate passes the reader and is refused only when the multipliers are asked for.
  const auto twice = engine::json::FromText<AuthenticationData>(
      R"({"hourlyRewardMultiplierConfigs": [{"EntityType": 0}, {"EntityType": "CoinsReward"}]})");
  EXPECT_THROW(twice.HourlyRewardBonusConfigs(), std::invalid_argument);

  // An unknown enum name is an error, unlike an unknown key, and it raises the same JsonError as
  // the cut-off text below.
  EXPECT_THROW(ReadEconomy("BoosterEconomy", R"({"_data": [{"Type": "MegaBomb"}]})"),
               engine::json::JsonError);
  EXPECT_THROW(ReadEconomy("EnergyEconomy", R"({"_energyFillRateSec": )"), engine::json::JsonError);
}

TEST(EconomyRecords, EnergyCapsByChapter) {
  EnergyEconomy energy;
  // With no caps there is nothing to clamp to, so the look-up throws.
  EXPECT_THROW(energy.GetMaxPlayerEnergy(0), std::invalid_argument);
  energy._maxPlayerEnergy = {20, 25, 30};
  // Outside the list the nearest end is used: chapter 7 takes the last cap, 30, and chapter -2 the
  // first, 20. Chapter 1 reads the second entry, because chapters count from zero.
  const std::pair<int, int> kCases[] = {{1, 25}, {7, 30}, {-2, 20}};
  for (const auto& [chapter, cap] : kCases) EXPECT_EQ(energy.GetMaxPlayerEnergy(chapter), cap);
  EXPECT_EQ(energy.GetEnergyFillingRate(), std::chrono::seconds(600));
}

TEST(EconomyRecords, RewardBundles) {
  EconomyRewardArray bundle;
  // A new bundle already has its coin and star entries, as the next lines use them without
  // creating them, but entries with a count of zero are left out of the list.
  EXPECT_TRUE(bundle.GetList().empty());
  bundle._stars->SetRewardCount(2);
  bundle._coins->SetRewardCount(50);
  bundle._boosters.push_back(std::make_shared<BoosterRewardEntity>(BoosterType::LeaderGang, 1));
  const auto list = bundle.GetList();
  ASSERT_EQ(list.size(), 3u);
  // Stars were filled in first, yet coins come first and stars last: the order of the list is
  // fixed and doesn't follow the order of filling.
  EXPECT_EQ(list[0]->RewardEntityType(), RewardDataEntityType::CoinsReward);
  EXPECT_EQ(list[1]->RewardEntityType(), RewardDataEntityType::BoosterReward);
  EXPECT_EQ(list[2]->RewardEntityType(), RewardDataEntityType::StarsReward);

  EconomyRewardArray added;
  added.AddRewards({std::make_shared<EnergyRewardEntity>(5),
                    std::make_shared<EnergyRewardEntity>(7),
                    std::make_shared<MedalsRewardEntity>(3)});
  // A second reward of the same kind replaces the first, so the result is 7 and not 5 + 7 = 12.
  EXPECT_EQ(added.Energy()->RewardCount(), 7);
}

TEST(EconomyRecords, RewardsFromServerRecords) {
  // The record is a local that ends with the lambda, so the entity built from it must hold its own
  // data and not point back into the record.
  const auto entity = [](int skuId, double amount) {
    SkuData record;
    record.skuId = skuId;
    record.additionalData = SkuAdditionalData{.amount = amount};
    return SkuDataUtil::BuildEntityFromSkuData(&record);
  };
  EXPECT_EQ(entity(4500001, 2.5)->RewardCount(), 2);  // halves to even
  EXPECT_EQ(entity(4500002, 3.5)->RewardEntityType(), RewardDataEntityType::EnergyReward);
  EXPECT_EQ(std::dynamic_pointer_cast<BoosterRewardEntity>(entity(4500102, 1))->Booster(),
            BoosterType::ArrowsRain);
  // This id does have a type, ColorBomb, as the look-up further down shows, but no reward is built
  // for it. Callers have to handle null even for an id whose type is known.
  EXPECT_EQ(entity(4500006, 1), nullptr);
  EXPECT_EQ(entity(4500302, 1), nullptr);
  EXPECT_EQ(entity(4599999, 1), nullptr);
  EXPECT_EQ(SkuDataUtil::BuildEntityFromSkuData(nullptr), nullptr);
  EXPECT_EQ(SkuDataUtil::GetTypeFromSkuId<BoosterType>(4500006), BoosterType::ColorBomb);
  EXPECT_EQ(SkuDataUtil::GetTypeFromSkuId<ColorType>(4500401), ColorType::Color1);
  // Colours start at 4500401, so the id just before it gives no value instead of some neighbouring
  // colour.
  EXPECT_EQ(SkuDataUtil::GetTypeFromSkuId<ColorType>(4500400), std::nullopt);
}

TEST(LevelEconomyRecords, RowsChaptersAndCoins) {
  const auto economy = std::static_pointer_cast<const LevelEconomy>(ReadEconomy("LevelEconomy", R"({
      "_data": [{"_chapterId": 1, "_levelId": 1001, "_name": "first"},
                {"_chapterId": 1, "_levelId": 1001, "_name": "second"},
                {"_chapterId": 2, "_levelId": 2001, "_boxId": 4, "_coinsToStars": [1, 2, 3, 4, 5],
                 "_mediumThiefOffer": {"_weight": 0, "_moves": 3, "_stars": 1},
                 "_easyThiefOffer": {"_weight": 5, "_moves": 3, "_stars": 1},
                 "_hardThiefOffer": {"_weight": 1, "_moves": 9, "_stars": 3}}]})"));
  EXPECT_TRUE(economy->GetChapterLevels(7).empty());
  // The addresses are compared, not the contents: an absent chapter must give a reference to one
  // lasting empty list, never to a temporary.
  EXPECT_EQ(&economy->GetChapterLevels(7), &economy->GetChapterLevels(7));
  // Two rows share this chapter and level, and the first one read wins.
  EXPECT_EQ(economy->GetLevelData(1, 1001)->Name(), "first");
  // Level 1001 exists, but under chapter 1; the chapter and the id must both match.
  EXPECT_EQ(economy->GetLevelData(2, 1001), nullptr);

  const auto row = economy->GetLevelData(2, 2001);
  // Asking for nine stars when five are priced adds up what there is, 1 + 2 + 3 + 4 + 5 = 15.
  EXPECT_EQ(row->GetTotalCoinsForStars(9), 15);
  const auto offers = row->GetThiefOffers();
  // The medium offer has weight 0 and is dropped. The names of the other two aren't in the JSON,
  // so they come from the key each offer was stored under.
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0]->ThiefOfferName, "Easy");
  EXPECT_EQ(offers[1]->ThiefOfferName, "Hard");

  const LevelData defaults;
  // Each row holds the stars now, the stars before and the coins due. Only newly won stars pay:
  // going from 2 to 3 gives 40, and from 0 to 3 gives 40 + 40 = 80. A worse result, 1 after 3,
  // gives 0 and never a negative amount.
  const std::tuple<int, int, int> kCoins[] = {{2, 0, 40}, {3, 2, 40}, {1, 3, 0}, {3, 0, 80}};
  for (const auto& [now, before, coins] : kCoins) {
    EXPECT_EQ(defaults.GetNewCoins(now, before), coins) << now << " from " << before;
  }
}

// Every text that names a level reads as the level's button on the map: the row's name, or the
// level's index in its chapter where the map has no name for it.
TEST(LevelEconomyRecords, ALevelIsNamedAsItsButtonOnTheMapReads) {
  testing::FakeEconomy named;
  named.Records["LevelEconomy"] = ReadEconomy("LevelEconomy", R"({
      "_data": [{"_chapterId": 0, "_levelId": 7, "_name": "7"},
                {"_chapterId": 1, "_levelId": 1004, "_name": "15"},
                {"_chapterId": 2, "_levelId": 2003, "_name": ""}]})");
  testing::FakeEconomy withoutLevels;
  struct Case {
    const char* name;
    IEconomySource* economy;
    int levelId;
    const char* text;
  };
  // The index is what is left of the id after its thousands, so 2030 reads as 30. It needs no
  // record at all, which is why a null economy still gives a name.
  const Case kCases[] = {
      {"the row's name", &named, 1004, "15"},
      {"a row of the first chapter", &named, 7, "7"},
      {"an unnamed row: its index", &named, 2003, "3"},
      {"no row of it: its index", &named, 1006, "6"},
      {"no level economy yet: its index", &withoutLevels, 1004, "4"},
      {"no economy at all", nullptr, 2030, "30"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(MapLevelName(c.economy, c.levelId), c.text) << c.name;
  }
}

TEST(LevelEconomyRecords, ExtraMoveOffers) {
  const auto economy = std::static_pointer_cast<const MovesBuyEconomy>(
      ReadEconomy("MovesBuyEconomy", R"({"_data": [{"MovesBuy": [{"_cost": 900, "_moves": 5,
          "_bonus": ["4500001:50", "4500002:0"]}]}, {}]})"));
  // Chapters count from zero here, so this is the first row of the data.
  const auto offers = economy->GetChapterMovesBuy(0);
  ASSERT_EQ(offers.size(), 1u);
  const auto bonus = offers[0]->Bonus();
  // A bonus is written as a reward id, a colon and an amount. The entry with amount 0 is dropped,
  // which leaves only the 50.
  ASSERT_EQ(bonus.size(), 1u);
  EXPECT_EQ(bonus[0]->RewardCount(), 50);
  // Chapter 1 has a row without offers, 5 is past the end and -1 is before the start; all three
  // give an empty list and none throws.
  EXPECT_TRUE(economy->GetChapterMovesBuy(1).empty());
  EXPECT_TRUE(economy->GetChapterMovesBuy(5).empty());
  EXPECT_TRUE(economy->GetChapterMovesBuy(-1).empty());

  MovesBuyData broken;
  broken._bonus = {"4500001-50"};
  // The bonus strings are parsed when Bonus is called, so a malformed entry throws at that point
  // and not when the field is set.
  EXPECT_THROW(broken.Bonus(), std::invalid_argument);
}

TEST(MetaEconomyRecords, UnitTiersSlotsAndShop) {
  UnitUpgradeEconomy units;
  EXPECT_THROW(units.GetData(ColorType::Color1, 1), std::out_of_range);
  // Five tiers with a default price of ten times the tier, and a price of its own for Color2 of a
  // hundred times the tier.
  for (int tier = 1; tier <= 5; ++tier) {
    ColorUpgradeData entry;
    entry._defaultData._moneyToUpgrade = tier * 10;
    entry._data = {{ColorType::Color2, 0, tier * 100}};
    units._data.push_back(entry);
  }
  // Tier 0 is raised to the first entry and 99 is lowered to the fifth, giving 100 and 500. Color4
  // has no price of its own, so tier 3 takes the default, 3 * 10 = 30.
  EXPECT_EQ(units.GetData(ColorType::Color2, 0).MoneyToUpgrade(), 100);
  EXPECT_EQ(units.GetData(ColorType::Color2, 99).MoneyToUpgrade(), 500);
  EXPECT_EQ(units.GetData(ColorType::Color4, 3).MoneyToUpgrade(), 30);

  SlotsEconomy slots;
  slots._slotRewards.push_back({._id = 1, ._reelMatches = 3, ._reelElement = ReelElement::Any});
  slots._slotRewards.back()._economyRewardArray._coins->SetRewardCount(30);
  // The row is stored for any reel element, so three coins match it. Two matches fit no row and
  // give a bundle with no coins, so the result can be read without a null check.
  EXPECT_EQ(slots.GetRewardArrayForSlot(3, ReelElement::Coin).Coins()->RewardCount(), 30);
  EXPECT_EQ(slots.GetRewardArrayForSlot(2, ReelElement::Coin).Coins()->RewardCount(), 0);

  // With null as its first argument the item costs nothing and has no product name, and neither
  // getter needs a product to answer.
  const ShopScItemData free(nullptr, 1, 2, {}, "icon", SalesType::Regular, ShopItemType::Default,
                            ShortShopOrder::Default, 0, 0);
  EXPECT_EQ(free.Cost(), 0);
  EXPECT_TRUE(free.MobileProductName().empty());
}

}  // namespace
}  // namespace level
