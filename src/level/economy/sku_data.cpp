#include "level/economy/sku_data.h"

#include <cmath>
#include <limits>

#include <spdlog/spdlog.h>

namespace level {

namespace {

/// Rounds to the nearest integer, halves to the even neighbour; out of range is an error.
int RoundToInt(double value) {
  const double rounded = std::nearbyint(value);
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
  if (!data->additionalData) {
    throw std::invalid_argument(
        fmt::format("Reward record {} has no additional data", data->skuId));
  }
  const SkuData::AdditionalData& extra = *data->additionalData;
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
      return std::make_shared<MedalsRewardEntity>(amount, 0);
    case Code::LeaderGang:
    case Code::ArrowsRain:
    case Code::ManaBoost:
    case Code::ChainLighting:
    case Code::BarrelBarrage:
    case Code::SurpriseSkirmish:
    case Code::RollingReinforcements:
      return std::make_shared<BoosterRewardEntity>(static_cast<BoosterType>(*code), amount, old);
    case Code::BackupAttack:
    case Code::SplashAttack:
    case Code::BoostedAttack: {
      auto effect = std::make_shared<ActiveEffectRewardEntity>(amount, old);
      effect->_activeEffectType = static_cast<ActiveEffectType>(*code);
      effect->_effectPower = static_cast<float>(extra.effectPower);
      effect->_unitColor = static_cast<ColorType>(RoundToInt(extra.unitColor));
      return effect;
    }
    case Code::ChestDailyBonusExtraPick:
    case Code::PiggyOpen:
    case Code::GoldenLuckySpin:
      return nullptr;
    default:
      break;
  }
  spdlog::error("Cannot build entity from unknown skuId: {0}", data->skuId);
  return nullptr;
}

}  // namespace level
