#pragma once

#include "engine/signal.h"

namespace wallet {

/// What the wallet, the server balances and the inventory need of the player record: the
/// balances it stores, its saving, and word of unit and booster upgrades. The player model
/// implements it.
class IWalletUserModel {
 public:
  virtual ~IWalletUserModel() = default;

  virtual int Coins() const = 0;
  virtual void SetCoins(int coins) = 0;
  virtual float Energy() const = 0;
  virtual void SetEnergy(float energy) = 0;
  virtual int Stars() const = 0;
  virtual void SetStars(int stars) = 0;
  /// Sets the medal count and saves the record.
  virtual void SetMedals(int medals) = 0;
  /// Writes the record to the save.
  virtual void Save() = 0;

  /// Raised after a unit of the camp has been upgraded.
  virtual engine::Signal<>& UnitUpgraded() = 0;
  /// Raised after a booster has been upgraded.
  virtual engine::Signal<>& BoosterUpgraded() = 0;
};

}  // namespace wallet
