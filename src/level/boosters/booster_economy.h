#pragma once

#include <optional>
#include <vector>

#include <boost/describe/class.hpp>

#include "level/boosters/booster_type.h"
#include "level/economy/economy_source.h"

namespace level {

/// The in-level purchase prices of one chapter, in coins.
struct BoosterCost {
  std::vector<int> Costs;
};
BOOST_DESCRIBE_STRUCT(BoosterCost, (), (Costs))

/// Prices and unlock level of one booster.
struct BoosterData {
  /// The prices of chapters without a list of their own.
  static inline const std::vector<int> DEFAULT = {700, 1000, 1500, 2000};

  BoosterType Type = BoosterType::LegacyLeaderCross;
  /// Per chapter id, the list of prices.
  std::optional<std::vector<BoosterCost>> MapCosts;
  /// Stored with the row; no rule reads it.
  int BoosterAmount = 1;
  /// The level id whose completion unlocks the booster.
  int UnlockLevel = 1;

  /// Purchase `purchase` (0 for the first of this level) in chapter `mapIndex`: that chapter's
  /// list, or the default one; past its end the last price.
  int GetCostForPurchase(int purchase, int mapIndex) const;
};
BOOST_DESCRIBE_STRUCT(BoosterData, (), (Type, MapCosts, BoosterAmount, UnlockLevel))

class BoosterEconomy : public AbstractEconomy {
 public:
  static constexpr std::string_view kTypeName = "BoosterEconomy";
  const std::vector<BoosterData>& GetData() const { return _data; }
  std::vector<BoosterData> _data;
};
BOOST_DESCRIBE_STRUCT(BoosterEconomy, (), (_data))

/// One upgrade tier of a booster.
struct BoosterUpgradeTier {
  /// The picture tier shown for this upgrade tier.
  int VisualTier = 0;
  int StarCost = 0;
  /// The level id that must be passed to reach it.
  int UnlockLevel = 0;
  int CoinCost = 0;
  /// The booster's damage power at this tier.
  float Power = 0.0f;
};
BOOST_DESCRIBE_STRUCT(BoosterUpgradeTier, (), (VisualTier, StarCost, UnlockLevel, CoinCost, Power))

/// The upgrade tiers of one booster: entry n describes tier n.
struct BoosterUpgradeData {
  BoosterType Type = BoosterType::LegacyLeaderCross;
  std::vector<BoosterUpgradeTier> Tiers;

  /// Throws std::out_of_range for a tier outside the list.
  const BoosterUpgradeTier& GetDataForTier(int tier) const;
  float GetDamageForTier(int tier) const { return GetDataForTier(tier).Power; }
};
BOOST_DESCRIBE_STRUCT(BoosterUpgradeData, (), (Type, Tiers))

class BoosterUpgradeEconomy : public AbstractEconomy {
 public:
  static constexpr std::string_view kTypeName = "BoosterUpgradeEconomy";
  const std::vector<BoosterUpgradeData>& GetData() const { return _data; }
  std::vector<BoosterUpgradeData> _data;
};
BOOST_DESCRIBE_STRUCT(BoosterUpgradeEconomy, (), (_data))

}  // namespace level
