/*
 * Looks up booster prices and upgrade tiers. A purchase number outside the price list is pulled to
 * its nearest end, whereas a tier outside its list throws.
 */
#include "level/boosters/booster_economy.h"

#include <fmt/format.h>

#include "level/elements/enum_names.h"

namespace level {

int BoosterData::GetCostForPurchase(int purchase, int mapIndex) const {
  const std::vector<int>* prices = &DEFAULT;
  if (MapCosts && mapIndex >= 0 && mapIndex < static_cast<int>(MapCosts->size())) {
    prices = &(*MapCosts)[static_cast<size_t>(mapIndex)].Costs;
  }
  // This must precede the clamp, whose upper bound would be -1 for an empty list.
  if (prices->empty()) {
    throw std::out_of_range(
        fmt::format("{} has an empty price list for chapter {}", NameOrNumber(Type), mapIndex));
  }
  const int last = static_cast<int>(prices->size()) - 1;
  // With the four default prices, purchase 6 becomes index 3 and costs 2000; a negative purchase
  // gets the first price.
  return (*prices)[static_cast<size_t>(std::clamp(purchase, 0, last))];
}

const BoosterUpgradeTier& BoosterUpgradeData::GetDataForTier(int tier) const {
  if (tier < 0 || tier >= static_cast<int>(Tiers.size())) {
    throw std::out_of_range(fmt::format("{} has no upgrade tier {} ({} tiers)", NameOrNumber(Type),
                                        tier, Tiers.size()));
  }
  return Tiers[static_cast<size_t>(tier)];
}

}  // namespace level
