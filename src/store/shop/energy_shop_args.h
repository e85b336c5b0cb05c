#pragma once

namespace store {

/// Why the energy shop opens by itself: what the player tried lacks energy. Shown without it (the
/// shop's or the HUD's energy button), the shop says nothing of why.
struct EnergyShopArgs {
  /// The energy that the level or the spin costs.
  int EnergyNeeded = 0;
};

}  // namespace store
