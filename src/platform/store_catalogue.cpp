// The products of the desktop store, as a phone's store lists them in the player's currency.
#include "platform/store_billing.h"

namespace platform::billing {

// Fills each CatalogueEntry by position, as id, title, price and currency. All four are strings,
// so two swapped columns would still compile. Prices stay decimal text with a dot, so "4.99" is
// never rounded by a floating-point type. The vector is built anew on each call, and a caller may
// change its own list freely.
std::vector<CatalogueEntry> DesktopStore::DefaultCatalogue() {
  return {
      {"tarnwick.coins.small", "Pouch of coins", "0.99", "EUR"},
      {"tarnwick.coins.medium", "Chest of coins", "4.99", "EUR"},
      {"tarnwick.coins.large", "Vault of coins", "9.99", "EUR"},
      {"tarnwick.energy.refill", "Energy refill", "1.99", "EUR"},
      {"tarnwick.energy.crate", "Crate of energy", "4.99", "EUR"},
      {"tarnwick.battle.crate", "Battle supply crate", "2.99", "EUR"},
      {"tarnwick.chest.extrapick", "Extra chest pick", "0.99", "EUR"},
      {"tarnwick.piggy.open", "Break the piggy bank", "2.99", "EUR"},
      {"tarnwick.wheel.golden", "Golden spin", "1.99", "EUR"},
      {"tarnwick.offer.starter", "Starter offer", "1.99", "EUR"},
      {"tarnwick.offer.super", "Super offer", "4.99", "EUR"},
      {"tarnwick.offer.welcome", "Welcome pack", "1.99", "EUR"},
      {"tarnwick.offer.victory", "Victory chest", "4.99", "EUR"},
      {"tarnwick.offer.battlegrounds", "Arena pack", "2.99", "EUR"},
  };
}

}  // namespace platform::billing
