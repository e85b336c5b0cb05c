#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "level/boosters/booster_type.h"
#include "level/elements/color_type.h"

namespace level {

class RewardSpriteResolver;
class BoostersSpriteResolver;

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

struct RewardDataEntity;
using RewardEntityPtr = std::shared_ptr<RewardDataEntity>;

/// One granted item: an amount of a currency or resource, a booster, a colour-bomb charge, a
/// piggy-bank tier or an attack buff. Stored as "_count" and "_oldCount".
///
/// Entities are shared by reference between bundles, rewards and screens: Multiply never
/// changes its source, but the + operators change their left operand.
struct RewardDataEntity {
  virtual ~RewardDataEntity() = default;
  virtual RewardDataEntityType RewardEntityType() const = 0;
  int RewardCount() const { return _count; }
  void SetRewardCount(int count) { _count = count; }
  /// The amount before a change, shown by reward screens.
  int OldRewardCount() const { return _oldCount; }

  /// The short text of the amount; `count` in place of the entity's own when given.
  virtual std::string GetRewardDescription(std::optional<float> count = std::nullopt) const = 0;
  /// The picture (a sprite path) from the reward sprite table of the project container; empty
  /// when no table is bound.
  virtual std::string GetSprite() const;
  /// The picture from `sprites`.
  virtual std::string GetSprite(const RewardSpriteResolver& sprites) const = 0;
  /// A new copy whose count is the count as a float times `m`, truncated toward zero; every
  /// other member is copied.
  virtual RewardEntityPtr Multiply(float m) const = 0;

  int _count = 0;
  int _oldCount = 0;

 protected:
  RewardDataEntity() = default;
  RewardDataEntity(int count, int oldCount) : _count(count), _oldCount(oldCount) {}
  RewardDataEntity(const RewardDataEntity&) = default;
  /// The count scaled as Multiply scales it.
  int ScaledCount(float m) const;
  /// The count to describe: the given one cut to an integer, else the entity's own.
  int DescribedCount(std::optional<float> count) const;
};
BOOST_DESCRIBE_STRUCT(RewardDataEntity, (), (_count, _oldCount))

/// Adds `amount` to the entity's own count; answers the same entity.
RewardDataEntity& operator+(RewardDataEntity& entity, int amount);
/// Adds the second count to the first entity's count; answers the first.
RewardDataEntity& operator+(RewardDataEntity& first, const RewardDataEntity& second);
RewardEntityPtr operator*(const RewardDataEntity& entity, float m);
RewardEntityPtr operator/(const RewardDataEntity& entity, float m);

/// The common body of an entity class: its kind and a member-by-member Multiply.
template <class Self, RewardDataEntityType Kind>
struct RewardEntityOf : RewardDataEntity {
  using RewardDataEntity::RewardDataEntity;
  RewardDataEntityType RewardEntityType() const override { return Kind; }
  RewardEntityPtr Multiply(float m) const override {
    auto copy = std::make_shared<Self>(static_cast<const Self&>(*this));
    copy->_count = ScaledCount(m);
    return copy;
  }
};

struct CoinsRewardEntity : RewardEntityOf<CoinsRewardEntity, RewardDataEntityType::CoinsReward> {
  CoinsRewardEntity(int coins = 0, int oldCount = 0) : RewardEntityOf(coins, oldCount) {}
  int Coins() const { return _count; }
  std::string GetRewardDescription(std::optional<float> count = std::nullopt) const override;
  using RewardDataEntity::GetSprite;
  std::string GetSprite(const RewardSpriteResolver& sprites) const override;
};
BOOST_DESCRIBE_STRUCT(CoinsRewardEntity, (RewardDataEntity), ())

struct EnergyRewardEntity : RewardEntityOf<EnergyRewardEntity, RewardDataEntityType::EnergyReward> {
  EnergyRewardEntity(int energy = 0, int oldCount = 0) : RewardEntityOf(energy, oldCount) {}
  int Energy() const { return _count; }
  /// "MAX" in place of the amount.
  std::string GetRewardDescription(std::optional<float> count = std::nullopt) const override;
  using RewardDataEntity::GetSprite;
  std::string GetSprite(const RewardSpriteResolver& sprites) const override;
  bool ShowAsMaxEnergy = false;
};
BOOST_DESCRIBE_STRUCT(EnergyRewardEntity, (RewardDataEntity), (ShowAsMaxEnergy))

struct StarsRewardEntity : RewardEntityOf<StarsRewardEntity, RewardDataEntityType::StarsReward> {
  StarsRewardEntity(int stars = 0, int oldCount = 0) : RewardEntityOf(stars, oldCount) {}
  int Stars() const { return _count; }
  std::string GetRewardDescription(std::optional<float> count = std::nullopt) const override;
  using RewardDataEntity::GetSprite;
  std::string GetSprite(const RewardSpriteResolver& sprites) const override;
};
BOOST_DESCRIBE_STRUCT(StarsRewardEntity, (RewardDataEntity), ())

struct MovesRewardEntity : RewardEntityOf<MovesRewardEntity, RewardDataEntityType::MovesReward> {
  MovesRewardEntity(int moves = 0, int oldCount = 0) : RewardEntityOf(moves, oldCount) {}
  int Moves() const { return _count; }
  /// "+N".
  std::string GetRewardDescription(std::optional<float> count = std::nullopt) const override;
  using RewardDataEntity::GetSprite;
  std::string GetSprite(const RewardSpriteResolver& sprites) const override;
};
BOOST_DESCRIBE_STRUCT(MovesRewardEntity, (RewardDataEntity), ())

struct MedalsRewardEntity : RewardEntityOf<MedalsRewardEntity, RewardDataEntityType::MedalsReward> {
  MedalsRewardEntity(int medals = 0, int oldCount = 0) : RewardEntityOf(medals, oldCount) {}
  int Medals() const { return _count; }
  std::string GetRewardDescription(std::optional<float> count = std::nullopt) const override;
  using RewardDataEntity::GetSprite;
  std::string GetSprite(const RewardSpriteResolver& sprites) const override;
};
BOOST_DESCRIBE_STRUCT(MedalsRewardEntity, (RewardDataEntity), ())

/// A colour-bomb charge: the fill and the gauge's maximum.
struct ColorBombRewardEntity
    : RewardEntityOf<ColorBombRewardEntity, RewardDataEntityType::ColorBombReward> {
  static constexpr int kDefaultMaxValue = 100;
  ColorBombRewardEntity(int fill = 0, int maxValue = kDefaultMaxValue)
      : RewardEntityOf(fill, 0), _maxValue(maxValue) {}
  int FillAmount() const { return _count; }
  int MaxValue() const { return _maxValue; }
  float FillPercentages() const {
    return static_cast<float>(_count) / static_cast<float>(_maxValue);
  }
  /// "+N".
  std::string GetRewardDescription(std::optional<float> count = std::nullopt) const override;
  using RewardDataEntity::GetSprite;
  std::string GetSprite(const RewardSpriteResolver& sprites) const override;

  int _maxValue = kDefaultMaxValue;
};
BOOST_DESCRIBE_STRUCT(ColorBombRewardEntity, (RewardDataEntity), (_maxValue))

struct PiggyTierRewardEntity
    : RewardEntityOf<PiggyTierRewardEntity, RewardDataEntityType::PiggyTierReward> {
  explicit PiggyTierRewardEntity(int tiers = 0) : RewardEntityOf(tiers, 0) {}
  int Tier() const { return _count; }
  /// "piggy_tier_up" when a count above 0 is given, else "piggy_unlock", localised.
  std::string GetRewardDescription(std::optional<float> count = std::nullopt) const override;
  using RewardDataEntity::GetSprite;
  std::string GetSprite(const RewardSpriteResolver& sprites) const override;
};
BOOST_DESCRIBE_STRUCT(PiggyTierRewardEntity, (RewardDataEntity), ())

struct BoosterRewardEntity
    : RewardEntityOf<BoosterRewardEntity, RewardDataEntityType::BoosterReward> {
  BoosterRewardEntity(BoosterType booster = BoosterType::LeaderCross, int count = 0,
                      int oldCount = 0)
      : RewardEntityOf(count, oldCount), _booster(booster) {}
  BoosterType Booster() const { return _booster; }
  int Count() const { return _count; }
  /// True when the server inventory's item of this booster is an advanced one.
  bool IsAdvanced() const;
  std::shared_ptr<BoosterRewardEntity> Clone() const {
    return std::make_shared<BoosterRewardEntity>(*this);
  }
  std::string GetRewardDescription(std::optional<float> count = std::nullopt) const override;
  /// The booster bar picture at the player's current tier, from the project container.
  std::string GetSprite() const override;
  std::string GetSprite(const RewardSpriteResolver& sprites) const override;
  /// The booster bar picture at the visual tier of upgrade tier `tier` (0: the current one).
  std::string GetSprite(const BoostersSpriteResolver& boosters, int tier = 0) const;

  /// Answers IsAdvanced; the server inventory installs it while it exists.
  using AdvancedLookup = bool (*)(const void* owner, BoosterType booster);
  static void SetAdvancedLookup(const void* owner, AdvancedLookup lookup);

  BoosterType _booster = BoosterType::LeaderCross;
};
BOOST_DESCRIBE_STRUCT(BoosterRewardEntity, (RewardDataEntity), (_booster))

/// An attack buff: its count is minutes.
struct ActiveEffectRewardEntity
    : RewardEntityOf<ActiveEffectRewardEntity, RewardDataEntityType::ActiveEffectReward> {
  static constexpr float kDefaultEffectPower = 3.0f;
  ActiveEffectRewardEntity(int minutes = 0, int oldCount = 0) : RewardEntityOf(minutes, oldCount) {}
  int Time() const { return _count; }
  void SetTime(int minutes) { _count = minutes; }
  ColorType UnitColor() const { return _unitColor; }
  level::ActiveEffectType ActiveEffectType() const { return _activeEffectType; }
  float EffectPower() const { return _effectPower; }
  void SetEffectPower(float power) { _effectPower = power; }
  /// The minutes, as "15m".
  std::string GetRewardDescription(std::optional<float> count = std::nullopt) const override;
  using RewardDataEntity::GetSprite;
  std::string GetSprite(const RewardSpriteResolver& sprites) const override;

  ColorType _unitColor = ColorType::None;
  /// No kind (0) until the builder sets one, so an unset buff matches no picture.
  level::ActiveEffectType _activeEffectType = level::ActiveEffectType{0};
  float _effectPower = kDefaultEffectPower;
};
BOOST_DESCRIBE_STRUCT(ActiveEffectRewardEntity, (RewardDataEntity),
                      (_unitColor, _activeEffectType, _effectPower))

}  // namespace level
