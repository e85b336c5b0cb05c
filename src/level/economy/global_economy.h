#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/json_fwd.h"

#include "level/economy/economy_reward_array.h"
#include "level/economy/economy_source.h"
#include "level/economy/fighting_data.h"
#include "level/economy/sku_data.h"

namespace level {

/// One stage of the score chest track.
struct StageScoreData {
  int Id = 0;
  /// The total score at which the stage is reached.
  int64_t Score = 0;
  EconomyRewardArray _rewardArray;

  const EconomyRewardArray& RewardArray() const { return _rewardArray; }
};
BOOST_DESCRIBE_STRUCT(StageScoreData, (), (Id, Score, _rewardArray))

struct ScoreProgressData {
  std::vector<StageScoreData> StageScoreData;
};
BOOST_DESCRIBE_STRUCT(ScoreProgressData, (), (StageScoreData))

/// Three parallel tables of the end-of-level thief skip estimate: row i is a band of a 1 to 100
/// roll.
struct ThiefSkipData {
  std::vector<int> DistributiveTable = {36, 53, 60, 65, 76, 79, 81, 86, 88, 89,
                                        92, 93, 94, 95, 96, 97, 98, 99, 100};
  std::vector<int> Tct = {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  std::vector<float> Correlation = {-2.0f, 0.42f, 0.25f, 0.17f, 0.08f, 0.25f, 0.17f,
                                    0.0f,  0.17f, 0.0f,  0.0f,  0.0f,  0.0f,  0.0f,
                                    0.0f,  0.0f,  0.0f,  0.0f,  0.0f};
};
BOOST_DESCRIBE_STRUCT(ThiefSkipData, (), (DistributiveTable, Tct, Correlation))

/// The hourly reward multiplier of signed-in players for one kind of reward.
struct HourlyRewardBonusData {
  RewardDataEntityType EntityType = RewardDataEntityType::CoinsReward;
  float Multiplier = 1.0f;
};
BOOST_DESCRIBE_STRUCT(HourlyRewardBonusData, (), (EntityType, Multiplier))

/// Sign-in bonuses, hourly reward multipliers and the forced-update version.
struct AuthenticationData {
  std::optional<SkuData> firstTimeBonusApple;
  std::optional<SkuData> firstTimeBonusFacebook;
  std::vector<HourlyRewardBonusData> hourlyRewardMultiplierConfigs;
  /// The lowest app version allowed to run; blank means no forced update.
  std::string forceUpdateVersion;

  /// A new entity from the stored record on every call (null when there is none).
  RewardEntityPtr FirstTimeBonusApple() const;
  RewardEntityPtr FirstTimeBonusFacebook() const;
  /// Filled once from the configs, in order; a type listed twice is a fault of the file and
  /// throws.
  const std::map<RewardDataEntityType, float>& HourlyRewardBonusConfigs() const;

 private:
  mutable std::map<RewardDataEntityType, float> _hourlyRewardBonusConfigs;
};
BOOST_DESCRIBE_STRUCT(AuthenticationData, (),
                      (firstTimeBonusApple, firstTimeBonusFacebook, hourlyRewardMultiplierConfigs,
                       forceUpdateVersion))

/// The power of one active effect type.
struct ActiveEffectConfigData {
  ActiveEffectType _activeEffectType = ActiveEffectType::BoostedAttack;
  float _effectPower = 0.0f;
};
BOOST_DESCRIBE_STRUCT(ActiveEffectConfigData, (), (_activeEffectType, _effectPower))

struct ColorBombConfigsData;
struct ThiefOfferGlobalConfigData;

/// Global settings: the profile upload delay, the score chest, the fighting tables, the thief
/// tables, sign-in bonuses, active effect powers and the PVP teaser level.
class GlobalEconomy : public AbstractEconomy {
 public:
  static constexpr std::string_view kTypeName = "GlobalEconomy";

  /// Lower bound, in milliseconds, of the delay before a changed profile is uploaded.
  int SyncUserProfileDelayTime = 3000;
  std::optional<level::ScoreProgressData> ScoreChest;
  level::FightingData _fightingData;
  level::ThiefSkipData _thiefSkipData;
  std::shared_ptr<level::ColorBombConfigsData> _colorBombConfigsData;
  level::AuthenticationData _authenticationData;
  std::vector<ActiveEffectConfigData> _activeEffectConfigData;
  std::shared_ptr<level::ThiefOfferGlobalConfigData> _thiefOfferConfigData;
  /// Level id at which the PVP introduction begins; -1 makes every player skip it.
  int _pvpTeaserUnlockLevel = -1;

  const level::FightingData& FightingData() const { return _fightingData; }
  const level::ThiefSkipData& ThiefSkipData() const { return _thiefSkipData; }
  /// Null when the file has none.
  const level::ColorBombConfigsData* ColorBombConfigsData() const {
    return _colorBombConfigsData.get();
  }
  const level::AuthenticationData& AuthenticationData() const { return _authenticationData; }
  /// Null when the file has none.
  const level::ThiefOfferGlobalConfigData* ThiefOfferConfigData() const {
    return _thiefOfferConfigData.get();
  }
  int PVPTeaserUnlockLevel() const { return _pvpTeaserUnlockLevel; }
  /// The power of the first entry of the type; 0, logged, when there is none.
  float GetActiveEffectPower(ActiveEffectType type) const;
};
BOOST_DESCRIBE_STRUCT(GlobalEconomy, (),
                      (SyncUserProfileDelayTime, ScoreChest, _fightingData, _thiefSkipData,
                       _colorBombConfigsData, _authenticationData, _activeEffectConfigData,
                       _thiefOfferConfigData, _pvpTeaserUnlockLevel))

/// Energy regeneration and the energy cap per chapter.
class EnergyEconomy : public AbstractEconomy {
 public:
  static constexpr std::string_view kTypeName = "EnergyEconomy";

  /// Seconds to regenerate one energy point.
  int _energyFillRateSec = 600;
  /// The cap by chapter: entry i is the cap in chapter i.
  std::vector<int> _maxPlayerEnergy;

  /// The entry of the chapter, clamped into the list; an empty list throws
  /// std::invalid_argument.
  int GetMaxPlayerEnergy(int chapterId) const;
  std::chrono::seconds GetEnergyFillingRate() const {
    return std::chrono::seconds(_energyFillRateSec);
  }
};
BOOST_DESCRIBE_STRUCT(EnergyEconomy, (), (_energyFillRateSec, _maxPlayerEnergy))

}  // namespace level

// The colour-bomb presets and the thief-offer spacing are records of the level's feature data;
// the global economy file stores them under their member names.
template <>
struct engine::json::Converter<level::ColorBombConfigsData> {
  static void Read(const nlohmann::ordered_json& json, level::ColorBombConfigsData& out);
  static nlohmann::ordered_json Write(const level::ColorBombConfigsData& value);
};
template <>
struct engine::json::Converter<level::ThiefOfferGlobalConfigData> {
  static void Read(const nlohmann::ordered_json& json, level::ThiefOfferGlobalConfigData& out);
  static nlohmann::ordered_json Write(const level::ThiefOfferGlobalConfigData& value);
};
