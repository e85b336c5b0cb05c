/*
 * Checks how rewards pass between sku records and reward entities, and what the entities do once
 * built. An id is 4500000 plus a type code; SkuDataUtil picks the entity from it, takes the counts
 * from the additional data, and can write a record back. Further tests merge, order and multiply
 * entities and turn them into texts and icons. A record without its data, or an entity without a
 * code, ends in an exception, while an id that fits no type gives an empty result.
 */
#include <gtest/gtest.h>

#include "engine/json.h"
#include "level/economy/meta_economies.h"
#include "level/economy/sku_data.h"
#include "level/sprites/reward_sprite_resolver.h"

namespace level {
namespace {

using Code = RewardDataEntityTypes;

std::shared_ptr<ActiveEffectRewardEntity> Buff(ActiveEffectType type, ColorType color, float power,
                                               int minutes, int old = 0) {
  // The count of an active effect is its length in minutes, so the merging and descriptions below
  // work on time.
  auto buff = std::make_shared<ActiveEffectRewardEntity>(minutes, old);
  buff->_activeEffectType = type;
  buff->_unitColor = color;
  buff->_effectPower = power;
  return buff;
}

TEST(SkuIds, TypesFromIdsAndTexts) {
  EXPECT_EQ(SkuDataUtil::GetTypeFromSkuId<Code>(4500006), Code::ColorBomb);
  EXPECT_EQ(SkuDataUtil::GetTypeFromSkuId<BoosterType>(4500002), BoosterType::LegacyArrowsRain);
  // Read this way a colour counts from 4500000, so 4500001 is Color1 and 4500000 is None.
  // GetSkuIdFromType writes colours from 4500400 instead, which makes Color6 4500406.
  EXPECT_EQ(SkuDataUtil::GetTypeFromSkuId<ColorType>(4500001), ColorType::Color1);
  EXPECT_EQ(SkuDataUtil::GetTypeFromSkuId<ColorType>(4500000), ColorType::None);
  // Taking 4500000 from the smallest int would overflow, so such an id must give no type.
  EXPECT_EQ(SkuDataUtil::GetTypeFromSkuId<Code>(INT32_MIN), std::nullopt) << "no wrap-around";
  EXPECT_EQ(SkuDataUtil::GetTypeFromSkuIdText<Code>(" 4500009 "), Code::Medal);
  for (const char* text : {"", "   ", "45x", "99999999999"}) {
    EXPECT_EQ(SkuDataUtil::GetTypeFromSkuIdText<Code>(text), std::nullopt) << text;
  }
  EXPECT_EQ(SkuDataUtil::GetSkuIdFromType(Code::Star), 4500007);
  EXPECT_EQ(SkuDataUtil::GetSkuIdFromType(BoosterType::ColorBomb), 4500006);
  EXPECT_EQ(SkuDataUtil::GetSkuIdFromType(ColorType::Color6), 4500406);
}

TEST(SkuRecords, AmountsAndCodesOfEntities) {
  SkuData record;
  record.skuId = 4500001;
  // When both are set, pvpAmount wins over amount, and it may be negative.
  record.additionalData = SkuAdditionalData{.pvpAmount = -20, .amount = 150};
  EXPECT_EQ(SkuDataUtil::BuildEntityFromSkuData(&record)->RewardCount(), -20);
  // The fraction is cut toward zero, so -2.5 becomes -2 and not -3.
  record.additionalData = SkuAdditionalData{.amount = -2.5};
  EXPECT_EQ(SkuDataUtil::BuildEntityFromSkuData(&record)->RewardCount(), -2);
  record.skuId = 4500009;
  record.additionalData = SkuAdditionalData{.amount = 5, .oldAmount = 40};
  // A medal takes no old count: the 40 in the record is dropped.
  EXPECT_EQ(SkuDataUtil::BuildEntityFromSkuData(&record)->OldRewardCount(), 0);
  record.additionalData.reset();
  EXPECT_THROW(SkuDataUtil::BuildEntityFromSkuData(&record), std::invalid_argument);

  const BoosterRewardEntity bomb(BoosterType::ColorBomb, 2);
  // 4499999 is the base of 4500000 minus one: a booster entity of ColorBomb is not written with
  // the 4500006 that its type alone gives.
  EXPECT_EQ(SkuDataUtil::BuildSkuDataFromEntity(&bomb).skuId, 4499999);
  const auto buff = Buff(ActiveEffectType::SplashAttack, ColorType::Color2, 1.5f, 15);
  const SkuData written = SkuDataUtil::BuildSkuDataFromEntity(buff.get());
  // The id tells the effect; power and colour travel in the additional data.
  EXPECT_EQ(written.skuId, 4500210);
  EXPECT_EQ(written.additionalData->effectPower, 1.5);
  EXPECT_EQ(written.additionalData->unitColor, 2);
  const PiggyTierRewardEntity piggy(2);
  EXPECT_EQ(SkuDataUtil::GetAdditionalData(&piggy).tier, 2);
  const ColorBombRewardEntity charge(30);
  EXPECT_THROW(SkuDataUtil::GetTypeFromEntity(&charge), std::out_of_range);
  EXPECT_THROW(SkuDataUtil::GetAdditionalData(nullptr), std::out_of_range);

  net::progression::SkuItem item;
  item.SkuId = 4500002;
  item.SkuData["amount"] = net::AnyJson(nlohmann::ordered_json(4));
  EXPECT_EQ(SkuDataUtil::BuildEntityFromSkuItem(item)->RewardCount(), 4);
}

TEST(SkuRecords, PaymentBundlesBecomeABundleInSkuOrder) {
  const auto bundle = [](int sku, const char* data) {
    net::payments::Bundle b;
    b.skuId = sku;
    b.skuData = net::AnyJson(nlohmann::ordered_json::parse(data));
    return b;
  };
  // Five bundles leave three rewards: the energy of 0 and the 4500303 add nothing, and the later
  // energy of 5 is the one found.
  const EconomyRewardArray array = SkuDataUtil::ParseRewardArray(
      {bundle(4500007, R"({"amount": 3})"), bundle(4500001, R"({"amount": 100})"),
       bundle(4500002, R"({"amount": 0, "pvpAmount": 0})"), bundle(4500303, R"({"amount": 1})"),
       bundle(4500002, R"({"amount": 5})")});
  const auto list = array.GetList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(array.Coins()->RewardCount(), 100);
  EXPECT_EQ(array.Energy()->RewardCount(), 5);
  EXPECT_EQ(array.Stars()->RewardCount(), 3);
}

TEST(SkuRecords, MergingSumsOneKindOnly) {
  const CoinsRewardEntity a(100, 10), b(50, 5);
  const auto coins = SkuDataUtil::MergeRewardDataEntities(&a, &b);
  EXPECT_EQ(coins->RewardCount(), 150);
  EXPECT_EQ(coins->OldRewardCount(), 15);
  // Powers of 2.0 and 2.9 still merge, while 2.0 and 3.0 below do not. The minutes add up to 15
  // and the first buff's power is kept. Both temporaries live until the call has returned, so
  // passing get() is enough.
  const auto close = SkuDataUtil::MergeRewardDataEntities(
      Buff(ActiveEffectType::BackupAttack, ColorType::Color1, 2.0f, 5).get(),
      Buff(ActiveEffectType::BackupAttack, ColorType::Color1, 2.9f, 10).get());
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->RewardCount(), 15);
  EXPECT_FLOAT_EQ(std::static_pointer_cast<ActiveEffectRewardEntity>(close)->EffectPower(), 2.0f);
  RewardEntityPtr merged;
  EXPECT_FALSE(SkuDataUtil::TryMergeRewardDataEntities(
      Buff(ActiveEffectType::BackupAttack, ColorType::Color1, 2.0f, 5).get(),
      Buff(ActiveEffectType::BackupAttack, ColorType::Color1, 3.0f, 5).get(), merged));
  const BoosterRewardEntity gang(BoosterType::LeaderGang, 1), rain(BoosterType::ArrowsRain, 1);
  EXPECT_EQ(SkuDataUtil::MergeRewardDataEntities(&gang, &rain), nullptr);
  EXPECT_EQ(SkuDataUtil::MergeRewardDataEntities(&gang, &a), nullptr);
}

TEST(SkuRecords, OrderingTakesTheFirstCoinsEnergyAndStarsOut) {
  auto booster = std::make_shared<BoosterRewardEntity>(BoosterType::LeaderGang, 1);
  auto stars = std::make_shared<StarsRewardEntity>(1);
  auto coins = std::make_shared<CoinsRewardEntity>(1);
  auto energy = std::make_shared<EnergyRewardEntity>(1);
  auto moreCoins = std::make_shared<CoinsRewardEntity>(2);
  std::vector<RewardEntityPtr> input{booster, stars, coins, energy, moreCoins};
  // The first coins, energy and stars move out of input to the front of the result, in that order,
  // and the rest follow as they stood. The second coins belong to the rest, which is also what
  // input is left with.
  EXPECT_EQ(SkuDataUtil::GetOrderedEntities(input),
            (std::vector<RewardEntityPtr>{coins, energy, stars, booster, moreCoins}));
  EXPECT_EQ(input, (std::vector<RewardEntityPtr>{booster, moreCoins}));
}

TEST(RewardEntities, MultiplyCopiesAndTheOperators) {
  const CoinsRewardEntity three(3, 7);
  // 3 x 1.5 is 4.5, cut to 4. The factor applies to the count alone: the old count of 4 in the
  // next check stays.
  EXPECT_EQ(three.Multiply(1.5f)->RewardCount(), 4);
  EXPECT_EQ(StarsRewardEntity(25, 4).Multiply(-1)->OldRewardCount(), 4);
  EXPECT_EQ(MovesRewardEntity(1).Multiply(0.5f)->RewardCount(), 0);
  EXPECT_EQ((CoinsRewardEntity(10) / 2.0f)->RewardCount(), 5);
  EXPECT_EQ(three.RewardCount(), 3) << "the source is unchanged";
  // A product beyond the integer range stops at its edge instead of wrapping.
  EXPECT_EQ(CoinsRewardEntity(2000000000).Multiply(2)->RewardCount(), 2147483520);
  EXPECT_EQ(CoinsRewardEntity(2000000000).Multiply(-2)->RewardCount(), -2147483520);
  const auto booster = BoosterRewardEntity(BoosterType::BarrelBarrage, 4).Multiply(2);
  EXPECT_EQ(std::static_pointer_cast<BoosterRewardEntity>(booster)->Booster(),
            BoosterType::BarrelBarrage);

  CoinsRewardEntity sum(1);
  const CoinsRewardEntity two(2);
  // Unlike Multiply, + changes its left operand and returns it: 1 + 2 leaves sum at 3, and + 4
  // makes 7.
  EXPECT_EQ(&(sum + two), &sum);
  EXPECT_EQ((sum + 4).RewardCount(), 7);
}

TEST(RewardEntities, DescriptionsAndSprites) {
  EXPECT_EQ(CoinsRewardEntity(123456).GetRewardDescription(), "123K");
  // A number passed in stands in for the entity's own count; 2.7 is cut to 2.
  EXPECT_EQ(CoinsRewardEntity(5).GetRewardDescription(2.7f), "2");
  EnergyRewardEntity energy(7);
  energy.ShowAsMaxEnergy = true;
  EXPECT_EQ(energy.GetRewardDescription(), "MAX");
  EXPECT_EQ(MovesRewardEntity(5).GetRewardDescription(), "+5");
  EXPECT_FLOAT_EQ(ColorBombRewardEntity(30, 100).FillPercentages(), 0.3f);
  const auto buff = Buff(ActiveEffectType::BoostedAttack, ColorType::Color3, 3, 15);
  EXPECT_EQ(buff->GetRewardDescription(), "15m");
  EXPECT_EQ(buff->GetRewardDescription(7.5f), "7.5 min");

  RewardSpriteItemsScriptableObject table;
  table.CoinsReward = "rewards/coins";
  // Both rows have the buff's colour, so the effect type must match as well to reach the second.
  table.ActiveEffects = {{"buffs/splash_1", ColorType::Color3, ActiveEffectType::SplashAttack},
                         {"buffs/boost_3", ColorType::Color3, ActiveEffectType::BoostedAttack}};
  const RewardSpriteResolver sprites(table);
  EXPECT_EQ(CoinsRewardEntity(1).GetSprite(sprites), "rewards/coins");
  EXPECT_EQ(buff->GetSprite(sprites), "buffs/boost_3");
  EXPECT_EQ(CoinsRewardEntity(1).GetSprite(), "") << "no table bound";
}

}  // namespace
}  // namespace level

namespace level {
namespace {

TEST(QuestRecords, AClonesGoalIsItsOwnWhileTheRewardsAreShared) {
  QuestData definition;
  definition._goalCount = 5;
  definition._rewardArray.push_back({0.5f, {}});
  QuestData copy = definition.Clone();
  // The goal is a plain value in the copy, so writing 10 leaves the definition at 5.
  copy._goalCount = 10;
  EXPECT_EQ(definition._goalCount, 5);
  EXPECT_EQ(copy._rewardArray[0]._rewardArray.Coins(),
            definition._rewardArray[0]._rewardArray.Coins());
}

}  // namespace
}  // namespace level
