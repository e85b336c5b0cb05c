#include "level/economy/global_economy.h"

#include <spdlog/spdlog.h>

#include "level/elements/enum_names.h"

namespace level {

RewardEntityPtr AuthenticationData::FirstTimeBonusApple() const {
  if (!firstTimeBonusApple) return nullptr;
  return SkuDataUtil::BuildEntityFromSkuData(&*firstTimeBonusApple);
}

RewardEntityPtr AuthenticationData::FirstTimeBonusFacebook() const {
  if (!firstTimeBonusFacebook) return nullptr;
  return SkuDataUtil::BuildEntityFromSkuData(&*firstTimeBonusFacebook);
}

const std::map<RewardDataEntityType, float>& AuthenticationData::HourlyRewardBonusConfigs() const {
  if (_hourlyRewardBonusConfigs.empty()) {
    for (const HourlyRewardBonusData& config : hourlyRewardMultiplierConfigs) {
      if (!_hourlyRewardBonusConfigs.emplace(config.EntityType, config.Multiplier).second) {
        _hourlyRewardBonusConfigs.clear();
        throw std::invalid_argument(fmt::format("hourlyRewardMultiplierConfigs lists {} twice",
                                                NameOrNumber(config.EntityType)));
      }
    }
  }
  return _hourlyRewardBonusConfigs;
}

float GlobalEconomy::GetActiveEffectPower(ActiveEffectType type) const {
  for (const ActiveEffectConfigData& config : _activeEffectConfigData) {
    if (config._activeEffectType == type) return config._effectPower;
  }
  spdlog::error("Couldn't GetActiveEffectPower for type {}", NameOrNumber(type));
  return 0.0f;
}

int EnergyEconomy::GetMaxPlayerEnergy(int chapterId) const {
  if (_maxPlayerEnergy.empty()) {
    throw std::invalid_argument("MaxPlayerEnergy has no values in EnergyEconomy");
  }
  const int last = static_cast<int>(_maxPlayerEnergy.size()) - 1;
  return _maxPlayerEnergy[static_cast<size_t>(std::clamp(chapterId, 0, last))];
}

}  // namespace level
