#pragma once

#include <array>

namespace level {
class IEconomySource;
}

namespace playtest {

/// The unit tiers, by colour (Color1 first), that a player who never pays has when reaching a
/// level: every level before it in the level economy won with two stars, their coins and stars
/// spent as they come on the cheapest next upgrade, the colours kept level. Chests, gifts and
/// bonuses are left out, so this is the least such a player has.
std::array<int, 6> NonPayingUnitTiers(level::IEconomySource& economy, int levelId);

/// Those tiers with `extra` tiers more on every colour, at most the top tier: a player who has
/// bought some upgrades, or been luckier with his chests.
std::array<int, 6> StrongerUnitTiers(level::IEconomySource& economy, int levelId, int extra);

}  // namespace playtest
