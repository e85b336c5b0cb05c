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

}  // namespace playtest
