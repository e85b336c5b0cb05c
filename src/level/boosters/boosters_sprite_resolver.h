#pragma once

#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "level/boosters/booster_type.h"

namespace level {

class IEconomySource;
class IReadOnlyBoosterUpgradeData;

/// One picture tier of a booster; `Sprite` is the sprite's path.
struct BoosterTierSpriteItem {
  int Tier = 0;
  std::string Sprite;
};
BOOST_DESCRIBE_STRUCT(BoosterTierSpriteItem, (), (Tier, Sprite))

struct BoosterSpriteItem {
  BoosterType BoosterType = BoosterType::LegacyLeaderCross;
  std::vector<BoosterTierSpriteItem> TierItems;
};
BOOST_DESCRIBE_STRUCT(BoosterSpriteItem, (), (BoosterType, TierItems))

/// The booster picture table: pictures for cards and rewards, and for the in-level booster bar.
struct BoosterSpriteItemsScriptableObject {
  std::optional<std::vector<BoosterSpriteItem>> Items;
  std::optional<std::vector<BoosterSpriteItem>> HudItems;
};
BOOST_DESCRIBE_STRUCT(BoosterSpriteItemsScriptableObject, (), (Items, HudItems))

/// Picks a booster's picture for its upgrade tier. Sprites are sprite paths; empty means none.
class BoostersSpriteResolver {
 public:
  /// The resource holding the picture table.
  static constexpr std::string_view kResourcePath = "SpriteResolvers/BoostersSpriteResolver";

  BoostersSpriteResolver(BoosterSpriteItemsScriptableObject table, IEconomySource& economy,
                         const IReadOnlyBoosterUpgradeData& upgrades);
  /// Loads the table from the game's resources (a missing table is reported, and empty).
  static BoosterSpriteItemsScriptableObject LoadTable();

  /// The visual tier of an upgrade level (0: the player's current tier); 1 when the upgrade
  /// economy has no row for the type.
  int GetVisualTierForTypeAndLevel(BoosterType type, int upgradeLevel) const;
  /// The card and reward picture; visual tier 0 is taken as 1.
  std::string GetSprite(BoosterType type, int visualTier) const;
  /// The booster bar picture at the visual tier of an upgrade level.
  std::string GetCurrentHUDSprite(BoosterType type, int upgradeLevel) const;

 private:
  std::string GetHUDSprite(BoosterType type, int visualTier) const;

  BoosterSpriteItemsScriptableObject _table;
  IEconomySource& _economy;
  const IReadOnlyBoosterUpgradeData& _upgrades;
};

}  // namespace level
