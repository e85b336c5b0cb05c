#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/class.hpp>

#include "level/boosters/booster_type.h"
#include "level/economy/reward_entities.h"
#include "level/sprites/unit_sprite_resolver.h"

namespace level {

struct BoosterRewardSpriteItem {
  std::string Sprite;
  BoosterType Type = BoosterType::LegacyLeaderCross;
};
BOOST_DESCRIBE_STRUCT(BoosterRewardSpriteItem, (), (Sprite, Type))

struct ActiveEffectSpriteItem {
  std::string Sprite;
  ColorType UnitColor = ColorType::None;
  level::ActiveEffectType ActiveEffectType = level::ActiveEffectType::BoostedAttack;
};
BOOST_DESCRIBE_STRUCT(ActiveEffectSpriteItem, (), (Sprite, UnitColor, ActiveEffectType))

/// The reward picture table: one picture per reward kind, boosters, shop items and attack buffs.
/// Sprites are sprite paths.
struct RewardSpriteItemsScriptableObject {
  std::vector<BoosterRewardSpriteItem> BoosterRewards;
  std::vector<IconSprites> ShopItemsSprites;
  std::vector<ActiveEffectSpriteItem> ActiveEffects;
  std::string CoinsReward;
  std::string EnergyReward;
  std::string StarsReward;
  std::string MovesReward;
  std::string ColorBombReward;
  std::string PiggyTierReward;
  std::string MedalsReward;
};
BOOST_DESCRIBE_STRUCT(RewardSpriteItemsScriptableObject, (),
                      (BoosterRewards, ShopItemsSprites, ActiveEffects, CoinsReward, EnergyReward,
                       StarsReward, MovesReward, ColorBombReward, PiggyTierReward, MedalsReward))

/// Holds the reward picture table; the reward entities and the shop views read its fields.
class RewardSpriteResolver {
 public:
  static constexpr std::string_view RewardsSpriteResolverName =
      "SpriteResolvers/RewardSpriteResolver";

  explicit RewardSpriteResolver(RewardSpriteItemsScriptableObject table)
      : SpriteItems(std::move(table)) {}
  /// Loads the table from the game's resources (a missing table is reported, and empty).
  static RewardSpriteItemsScriptableObject LoadTable();

  /// The shop icon of `name`; logs "cannot find sprite <name> in SpriteResolver" when there is
  /// none.
  std::string FindShopItemSprite(std::string_view name) const;

  RewardSpriteItemsScriptableObject SpriteItems;
};

}  // namespace level
