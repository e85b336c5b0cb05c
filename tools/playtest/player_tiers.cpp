/*
 * Estimates a squad's tiers at a level by adding up the income of the levels before it, then
 * buying upgrades one at a time until the next is too dear. The stronger squad starts from that
 * result and is raised evenly.
 */
#include "player_tiers.h"

#include <algorithm>

#include "level/economy/economy_source.h"
#include "level/economy/level_economy.h"
#include "level/economy/meta_economies.h"
#include "level/elements/color_type.h"

namespace playtest {

namespace {

/// The stars of a won level that the player is counted to get.
constexpr int kStarsPerLevel = 2;

}  // namespace

std::array<int, 6> NonPayingUnitTiers(level::IEconomySource& economy, int levelId) {
  std::array<int, 6> tiers;
  tiers.fill(1);
  const auto levels = economy.GetEconomy<level::LevelEconomy>();
  const auto upgrades = economy.GetEconomy<level::UnitUpgradeEconomy>();
  if (!levels || !upgrades || upgrades->MaxTier() == 0) return tiers;

  long coins = 0;
  long stars = 0;
  for (const auto& row : levels->_data) {
    if (!row) continue;
    // Income stops before the asked level. This relies on the table's order; an id not in it
    // counts every row.
    if (row->LevelId() == levelId) break;
    coins += row->GetTotalCoinsForStars(kStarsPerLevel);
    stars += kStarsPerLevel;
  }
  // The lowest colour goes up first, so that the squad stays even.
  for (;;) {
    // Ties go to the first colour: {2, 2, 1, 1, 1, 1} picks index 2, which is colour 3.
    const auto lowest = std::min_element(tiers.begin(), tiers.end());
    if (*lowest >= upgrades->MaxTier()) break;
    const auto color = static_cast<level::ColorType>(lowest - tiers.begin() + 1);
    const level::UpgradeData& price = upgrades->GetData(color, *lowest);
    // Ends at the first unaffordable price, even if another colour costs less.
    if (price.MoneyToUpgrade() > coins || price.StarsToUpgrade() > stars) break;
    coins -= price.MoneyToUpgrade();
    stars -= price.StarsToUpgrade();
    ++*lowest;
  }
  return tiers;
}

std::array<int, 6> StrongerUnitTiers(level::IEconomySource& economy, int levelId, int extra) {
  std::array<int, 6> tiers = NonPayingUnitTiers(economy, levelId);
  const auto upgrades = economy.GetEconomy<level::UnitUpgradeEconomy>();
  const int top = upgrades && upgrades->MaxTier() > 0 ? upgrades->MaxTier() : 1;
  for (int& tier : tiers) tier = std::clamp(tier + extra, 1, top);
  return tiers;
}

}  // namespace playtest
