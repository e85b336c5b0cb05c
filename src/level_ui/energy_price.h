#pragma once

#include "engine/signal.h"

namespace wallet {
class CurrenciesController;
}

namespace level_ui {

/// What the level screens' energy prices follow: the wallet's energy, compared with the price,
/// and the energy regenerator's change signal. Without a wallet a price always looks payable.
struct EnergyPriceSource {
  wallet::CurrenciesController* Wallet = nullptr;
  engine::Signal<int>* EnergyUpdated = nullptr;
};

}  // namespace level_ui
