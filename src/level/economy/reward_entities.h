#pragma once

#include <cstdint>
#include <memory>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "level/boosters/booster_type.h"
#include "level/elements/color_type.h"

namespace level {

/// The kinds of reward entity. No entity class exists for 2 and 4.
enum class RewardDataEntityType : int32_t {
  CoinsReward = 0,
  EnergyReward = 1,
  UnlimitedEnergyReward = 2,
  BoosterReward = 3,
  PromoReward = 4,
  MovesReward = 5,
  ColorBombReward = 6,
  ActiveEffectReward = 7,
  StarsReward = 8,
  PiggyTierReward = 9,
  MedalsReward = 10,
};
BOOST_DESCRIBE_ENUM(RewardDataEntityType, CoinsReward, EnergyReward, UnlimitedEnergyReward,
                    BoosterReward, PromoReward, MovesReward, ColorBombReward, ActiveEffectReward,
                    StarsReward, PiggyTierReward, MedalsReward)

/// The timed attack buffs.
enum class ActiveEffectType : int32_t {
  BackupAttack = 209,
  SplashAttack = 210,
  BoostedAttack = 211
};
BOOST_DESCRIBE_ENUM(ActiveEffectType, BackupAttack, SplashAttack, BoostedAttack)

/// One granted item: an amount of a currency or resource, a booster, a colour-bomb charge, a
/// piggy-bank tier or an attack buff. Stored as "_count" and "_oldCount".
struct RewardDataEntity {
  virtual ~RewardDataEntity() = default;
  virtual RewardDataEntityType RewardEntityType() const = 0;
  int RewardCount() const { return _count; }
  void SetRewardCount(int count) { _count = count; }
  /// The amount before a change, shown by reward screens.
  int OldRewardCount() const { return _oldCount; }

  int _count = 0;
  int _oldCount = 0;

 protected:
  RewardDataEntity() = default;
  RewardDataEntity(int count, int oldCount) : _count(count), _oldCount(oldCount) {}
};
BOOST_DESCRIBE_STRUCT(RewardDataEntity, (), (_count, _oldCount))

using RewardEntityPtr = std::shared_ptr<RewardDataEntity>;

struct CoinsRewardEntity : RewardDataEntity {
  CoinsRewardEntity(int coins = 0, int oldCount = 0) : RewardDataEntity(coins, oldCount) {}
  RewardDataEntityType RewardEntityType() const override {
    return RewardDataEntityType::CoinsReward;
  }
};
BOOST_DESCRIBE_STRUCT(CoinsRewardEntity, (RewardDataEntity), ())

struct EnergyRewardEntity : RewardDataEntity {
  EnergyRewardEntity(int energy = 0, int oldCount = 0) : RewardDataEntity(energy, oldCount) {}
  RewardDataEntityType RewardEntityType() const override {
    return RewardDataEntityType::EnergyReward;
  }
  bool ShowAsMaxEnergy = false;
};
BOOST_DESCRIBE_STRUCT(EnergyRewardEntity, (RewardDataEntity), (ShowAsMaxEnergy))

struct StarsRewardEntity : RewardDataEntity {
  StarsRewardEntity(int stars = 0, int oldCount = 0) : RewardDataEntity(stars, oldCount) {}
  RewardDataEntityType RewardEntityType() const override {
    return RewardDataEntityType::StarsReward;
  }
};
BOOST_DESCRIBE_STRUCT(StarsRewardEntity, (RewardDataEntity), ())

struct MovesRewardEntity : RewardDataEntity {
  MovesRewardEntity(int moves = 0, int oldCount = 0) : RewardDataEntity(moves, oldCount) {}
  RewardDataEntityType RewardEntityType() const override {
    return RewardDataEntityType::MovesReward;
  }
};
BOOST_DESCRIBE_STRUCT(MovesRewardEntity, (RewardDataEntity), ())

struct MedalsRewardEntity : RewardDataEntity {
  MedalsRewardEntity(int medals = 0, int oldCount = 0) : RewardDataEntity(medals, oldCount) {}
  RewardDataEntityType RewardEntityType() const override {
    return RewardDataEntityType::MedalsReward;
  }
};
BOOST_DESCRIBE_STRUCT(MedalsRewardEntity, (RewardDataEntity), ())

/// A colour-bomb charge: the fill and the gauge's maximum.
struct ColorBombRewardEntity : RewardDataEntity {
  static constexpr int kDefaultMaxValue = 100;
  ColorBombRewardEntity(int fill = 0, int maxValue = kDefaultMaxValue)
      : RewardDataEntity(fill, 0), _maxValue(maxValue) {}
  RewardDataEntityType RewardEntityType() const override {
    return RewardDataEntityType::ColorBombReward;
  }
  int MaxValue() const { return _maxValue; }

  int _maxValue = kDefaultMaxValue;
};
BOOST_DESCRIBE_STRUCT(ColorBombRewardEntity, (RewardDataEntity), (_maxValue))

struct PiggyTierRewardEntity : RewardDataEntity {
  explicit PiggyTierRewardEntity(int tiers = 0) : RewardDataEntity(tiers, 0) {}
  RewardDataEntityType RewardEntityType() const override {
    return RewardDataEntityType::PiggyTierReward;
  }
};
BOOST_DESCRIBE_STRUCT(PiggyTierRewardEntity, (RewardDataEntity), ())

struct BoosterRewardEntity : RewardDataEntity {
  BoosterRewardEntity(BoosterType booster = BoosterType::LeaderCross, int count = 0,
                      int oldCount = 0)
      : RewardDataEntity(count, oldCount), _booster(booster) {}
  RewardDataEntityType RewardEntityType() const override {
    return RewardDataEntityType::BoosterReward;
  }
  BoosterType Booster() const { return _booster; }

  BoosterType _booster = BoosterType::LeaderCross;
};
BOOST_DESCRIBE_STRUCT(BoosterRewardEntity, (RewardDataEntity), (_booster))

/// An attack buff: its count is minutes.
struct ActiveEffectRewardEntity : RewardDataEntity {
  ActiveEffectRewardEntity(int minutes = 0, int oldCount = 0)
      : RewardDataEntity(minutes, oldCount) {}
  RewardDataEntityType RewardEntityType() const override {
    return RewardDataEntityType::ActiveEffectReward;
  }

  ColorType _unitColor = ColorType::None;
  ActiveEffectType _activeEffectType = ActiveEffectType::BoostedAttack;
  float _effectPower = 0.0f;
};
BOOST_DESCRIBE_STRUCT(ActiveEffectRewardEntity, (RewardDataEntity),
                      (_unitColor, _activeEffectType, _effectPower))

}  // namespace level
