/*
 * Converts between server reward records, keyed by SKU id, and the reward entities the game holds,
 * in both directions. Inbound, payment bundles and progression items are first packed into a
 * SkuData, then share BuildEntityFromSkuData, which picks the entity class from the code inside
 * the id. Outbound, BuildSkuDataFromEntity joins the code and the amounts read back from an
 * entity. Merging and ordering work on finished entities only. No state is kept between calls; a
 * null result means no entity was made, while malformed records and amounts surface as exceptions.
 */
#include "level/economy/sku_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "engine/json.h"
#include "net/api/any_json.h"

namespace level {

namespace {

/// Rounds to the nearest integer, halves to the even neighbour; out of range is an error.
int RoundToInt(double value) {
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double rounded = std::nearbyint(value);
  // The test is written as a negated "in range" so that NaN, which fails both comparisons, is
  // thrown out too; casting NaN or an oversized double to int is undefined.
  if (!(rounded >= std::numeric_limits<int32_t>::min() &&
        rounded <= std::numeric_limits<int32_t>::max())) {
    throw std::overflow_error("A reward amount lies outside the 32-bit range");
  }
  return static_cast<int>(rounded);
}

}  // namespace

RewardEntityPtr SkuDataUtil::BuildEntityFromSkuData(const SkuData* data) {
  if (data == nullptr) {
    spdlog::error("Cannot build entity from null, this often means mis-configuration.");
    return nullptr;
  }
  // Missing data throws, whereas a null record or an unknown id only logs and gives null, so
  // callers have two kinds of failure to handle.
  if (!data->additionalData) {
    throw std::invalid_argument(
        fmt::format("Reward record {} has no additional data", data->skuId));
  }
  const SkuData::AdditionalData& extra = *data->additionalData;
  // A non-zero PVP amount takes precedence: pvpAmount 20 with amount 50 gives 20, while pvpAmount
  // 0 gives 50. Both amounts are rounded before the id is looked at, so one out of range throws
  // even for an unknown id.
  const int amount = RoundToInt(extra.pvpAmount != 0 ? extra.pvpAmount : extra.amount);
  const int old = RoundToInt(extra.oldAmount.value_or(0));

  using Code = RewardDataEntityTypes;
  const std::optional<Code> code = GetTypeFromSkuId<Code>(data->skuId);
  if (!code) {
    spdlog::error("Cannot build entity from unknown skuId: {0}", data->skuId);
    return nullptr;
  }
  switch (*code) {
    case Code::Coin:
      return std::make_shared<CoinsRewardEntity>(amount, old);
    case Code::Energy:
      return std::make_shared<EnergyRewardEntity>(amount, old);
    case Code::Move:
      return std::make_shared<MovesRewardEntity>(amount, old);
    case Code::Star:
      return std::make_shared<StarsRewardEntity>(amount, old);
    case Code::PiggyTier:
      return std::make_shared<PiggyTierRewardEntity>(amount);
    case Code::Medal:
      // Medals ignore the record's old amount and start from 0.
      return std::make_shared<MedalsRewardEntity>(amount, 0);
    case Code::LeaderGang:
    case Code::ArrowsRain:
    case Code::ManaBoost:
    case Code::ChainLighting:
    case Code::BarrelBarrage:
    case Code::SurpriseSkirmish:
    case Code::RollingReinforcements:
      // The cast carries the number over unchanged, so BoosterType must number these boosters as
      // the reward codes do, for example 101 for LeaderGang. GetTypeFromEntity relies on the same
      // match in the other direction.
      return std::make_shared<BoosterRewardEntity>(static_cast<BoosterType>(*code), amount, old);
    case Code::BackupAttack:
    case Code::SplashAttack:
    case Code::BoostedAttack: {
      auto effect = std::make_shared<ActiveEffectRewardEntity>(amount, old);
      // The constructor takes only the two amounts; kind, power and colour have to be filled in
      // here before the entity is handed out.
      effect->_activeEffectType = static_cast<ActiveEffectType>(*code);
      effect->_effectPower = static_cast<float>(extra.effectPower);
      effect->_unitColor = static_cast<ColorType>(RoundToInt(extra.unitColor));
      return effect;
    }
    // Known codes that have no entity: null without a log entry, unlike the codes that reach the
    // default branch.
    case Code::ChestDailyBonusExtraPick:
    case Code::PiggyOpen:
    case Code::GoldenLuckySpin:
      return nullptr;
    // Codes that have a name but no case here, such as UnlimitedEnergy (4500003) or ColorBomb
    // (4500006), pass the lookup above and end in the error below.
    default:
      break;
  }
  spdlog::error("Cannot build entity from unknown skuId: {0}", data->skuId);
  return nullptr;
}

}  // namespace level

namespace level {

std::optional<int32_t> SkuDataUtil::ParseSkuId(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  // from_chars takes a leading minus but no plus, so the plus is removed by hand.
  if (text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing must use up the whole text: "4500001x" yields a number but stops before the x, so it
  // is refused. A value beyond 32 bits comes back as an error code.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The inverse of GetTypeFromSkuId for reward codes: Move, code 5, gives 4500005.
int32_t SkuDataUtil::GetSkuIdFromType(RewardDataEntityTypes type) {
  return kSkuBase + static_cast<int32_t>(type);
}

// Additional data is filled in even when the item has no usable amount, so the missing-data
// exception cannot occur on this path; such an item yields an entity with amount 0. An active
// effect built this way gets power 0 and colour number 0, since only the amount is read.
RewardEntityPtr SkuDataUtil::BuildEntityFromSkuItem(const net::progression::SkuItem& item) {
  SkuData data;
  data.skuId = item.SkuId;
  SkuAdditionalData extra;
  if (auto found = item.SkuData.find("amount"); found != item.SkuData.end()) {
    const auto& value = found->second.Value();
    // Any JSON value that is not a number, a numeric string included, leaves the amount at 0;
    // get<double> is reached only for numbers.
    if (value.is_number()) extra.amount = value.get<double>();
  }
  data.additionalData = extra;
  return BuildEntityFromSkuData(&data);
}

RewardDataEntityTypes SkuDataUtil::GetTypeFromEntity(const RewardDataEntity* entity) {
  if (entity == nullptr) throw std::out_of_range("A null reward entity has no reward code");
  switch (entity->RewardEntityType()) {
    case RewardDataEntityType::CoinsReward:
      return RewardDataEntityTypes::Coin;
    case RewardDataEntityType::EnergyReward:
      return RewardDataEntityTypes::Energy;
    case RewardDataEntityType::MovesReward:
      return RewardDataEntityTypes::Move;
    case RewardDataEntityType::StarsReward:
      return RewardDataEntityTypes::Star;
    case RewardDataEntityType::PiggyTierReward:
      return RewardDataEntityTypes::PiggyTier;
    case RewardDataEntityType::MedalsReward:
      return RewardDataEntityTypes::Medal;
    case RewardDataEntityType::BoosterReward:
      // The kind tag alone justifies the static_cast, so an entity that reports BoosterReward must
      // really be a BoosterRewardEntity. The same holds for the active effect below.
      return static_cast<RewardDataEntityTypes>(
          static_cast<const BoosterRewardEntity*>(entity)->Booster());
    case RewardDataEntityType::ActiveEffectReward:
      return static_cast<RewardDataEntityTypes>(
          static_cast<const ActiveEffectRewardEntity*>(entity)->ActiveEffectType());
    default:
      break;
  }
  throw std::out_of_range(fmt::format("Reward entity kind {} has no reward code",
                                      engine::EnumName(entity->RewardEntityType())));
}

SkuAdditionalData SkuDataUtil::GetAdditionalData(const RewardDataEntity* entity) {
  if (entity == nullptr) throw std::out_of_range("A null reward entity has no amounts");
  SkuAdditionalData extra;
  // The count goes into the plain amount and pvpAmount stays 0, so BuildEntityFromSkuData reads
  // this count back. The old count is not stored, and a rebuilt entity starts with old amount 0.
  extra.amount = entity->RewardCount();
  switch (entity->RewardEntityType()) {
    case RewardDataEntityType::CoinsReward:
    case RewardDataEntityType::EnergyReward:
    case RewardDataEntityType::MovesReward:
    case RewardDataEntityType::StarsReward:
    case RewardDataEntityType::MedalsReward:
    case RewardDataEntityType::BoosterReward:
      return extra;
    case RewardDataEntityType::ActiveEffectReward: {
      const auto* effect = static_cast<const ActiveEffectRewardEntity*>(entity);
      extra.effectPower = effect->EffectPower();
      extra.unitColor = static_cast<double>(effect->UnitColor());
      return extra;
    }
    case RewardDataEntityType::PiggyTierReward:
      // The tier repeats the count already stored as the amount; rebuilding the entity uses the
      // amount.
      extra.tier = entity->RewardCount();
      return extra;
    default:
      break;
  }
  throw std::out_of_range(fmt::format("Reward entity kind {} has no amounts",
                                      engine::EnumName(entity->RewardEntityType())));
}

SkuData SkuDataUtil::BuildSkuDataFromEntity(const RewardDataEntity* entity) {
  SkuData data;
  // The code is looked up first, so a null or unsupported entity throws here, before any amounts
  // are read.
  data.skuId = kSkuBase + static_cast<int32_t>(GetTypeFromEntity(entity));
  data.additionalData = GetAdditionalData(entity);
  return data;
}

EconomyRewardArray SkuDataUtil::ParseRewardArray(
    const std::vector<net::payments::Bundle>& bundles) {
  // Sorting pointers leaves the caller's bundles untouched and uncopied; they must outlive only
  // this call.
  std::vector<const net::payments::Bundle*> ordered;
  for (const auto& bundle : bundles) ordered.push_back(&bundle);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto* a, const auto* b) { return a->skuId < b->skuId; });
  std::vector<RewardEntityPtr> entities;
  for (const net::payments::Bundle* bundle : ordered) {
    // A fresh record for each bundle keeps one bundle's numbers from leaking into the next. Null
    // SKU data leaves both amounts at 0, so the check below drops that bundle.
    SkuAdditionalData extra;
    if (!bundle->skuData.IsNull()) engine::json::Read(bundle->skuData.Value(), extra);
    if (extra.pvpAmount <= 0 && extra.amount <= 0) continue;
    SkuData data;
    data.skuId = bundle->skuId;
    data.additionalData = extra;
    // Ids that name no entity are left out and the rest go on, but an amount that throws while
    // being rounded ends the whole parse.
    if (RewardEntityPtr entity = BuildEntityFromSkuData(&data)) entities.push_back(entity);
  }
  EconomyRewardArray array;
  array.AddRewards(entities);
  return array;
}

namespace {

// An exclusive limit: powers 3.0 and 3.5 can merge, 3.0 and 4.0 cannot.
constexpr float kMergeablePowerDifference = 1.0f;

// Serves the kinds that are fully described by their two counts; T needs a constructor taking the
// new count, then the old one. Boosters and active effects carry more and are merged separately.
template <class T>
RewardEntityPtr Summed(const RewardDataEntity& first, const RewardDataEntity& second) {
  return std::make_shared<T>(first.RewardCount() + second.RewardCount(),
                             first.OldRewardCount() + second.OldRewardCount());
}

}  // namespace

RewardEntityPtr SkuDataUtil::MergeRewardDataEntities(const RewardDataEntity* first,
                                                     const RewardDataEntity* second) {
  if (first == nullptr || second == nullptr) {
    spdlog::error("Cannot merge Reward Entities.");
    return nullptr;
  }
  // Differing kinds are an ordinary outcome and return quietly; a mismatch within one kind breaks
  // out of the switch to the error log.
  if (first->RewardEntityType() != second->RewardEntityType()) return nullptr;
  switch (first->RewardEntityType()) {
    case RewardDataEntityType::CoinsReward:
      return Summed<CoinsRewardEntity>(*first, *second);
    case RewardDataEntityType::EnergyReward:
      return Summed<EnergyRewardEntity>(*first, *second);
    case RewardDataEntityType::MovesReward:
      return Summed<MovesRewardEntity>(*first, *second);
    case RewardDataEntityType::StarsReward:
      return Summed<StarsRewardEntity>(*first, *second);
    case RewardDataEntityType::MedalsReward:
      return Summed<MedalsRewardEntity>(*first, *second);
    case RewardDataEntityType::BoosterReward: {
      const auto& a = static_cast<const BoosterRewardEntity&>(*first);
      const auto& b = static_cast<const BoosterRewardEntity&>(*second);
      if (a.Booster() != b.Booster()) break;
      return std::make_shared<BoosterRewardEntity>(a.Booster(), a.Count() + b.Count(),
                                                   a.OldRewardCount() + b.OldRewardCount());
    }
    case RewardDataEntityType::ActiveEffectReward: {
      const auto& a = static_cast<const ActiveEffectRewardEntity&>(*first);
      const auto& b = static_cast<const ActiveEffectRewardEntity&>(*second);
      // Negating the "less than" also refuses a NaN power.
      if (a.ActiveEffectType() != b.ActiveEffectType() || a.UnitColor() != b.UnitColor() ||
          !(std::fabs(a.EffectPower() - b.EffectPower()) < kMergeablePowerDifference)) {
        break;
      }
      auto merged = std::make_shared<ActiveEffectRewardEntity>(
          a.Time() + b.Time(), a.OldRewardCount() + b.OldRewardCount());
      merged->_activeEffectType = a.ActiveEffectType();
      // The first entity's power is kept, not an average, so argument order matters: 3.0 merged
      // with 3.5 stays 3.0, the other way round 3.5.
      merged->_effectPower = a.EffectPower();
      merged->_unitColor = a.UnitColor();
      return merged;
    }
    default:
      break;
  }
  spdlog::error("Cannot merge Reward Entities.");
  return nullptr;
}

bool SkuDataUtil::TryMergeRewardDataEntities(const RewardDataEntity* first,
                                             const RewardDataEntity* second,
                                             RewardEntityPtr& merged) {
  // The output is overwritten on failure as well, with null. Assignment comes after the merge, so
  // `merged` may be the pointer that owns one of the inputs.
  merged = MergeRewardDataEntities(first, second);
  return merged != nullptr;
}

// Changes its argument: given star, move, coin, coin, it returns coin, star, move, coin and leaves
// move, coin in `entities`. Null entries are passed over in the search and stay among the rest.
std::vector<RewardEntityPtr> SkuDataUtil::GetOrderedEntities(
    std::vector<RewardEntityPtr>& entities) {
  std::vector<RewardEntityPtr> result;
  for (RewardDataEntityType kind :
       {RewardDataEntityType::CoinsReward, RewardDataEntityType::EnergyReward,
        RewardDataEntityType::StarsReward}) {
    auto found = std::find_if(entities.begin(), entities.end(), [kind](const auto& entity) {
      return entity && entity->RewardEntityType() == kind;
    });
    if (found == entities.end()) continue;
    // The pointer is copied before the erase, which invalidates the iterator.
    result.push_back(*found);
    entities.erase(found);
  }
  result.insert(result.end(), entities.begin(), entities.end());
  return result;
}

}  // namespace level
