/*
 * Adapts the player model to the narrow interface the wallet code works with, forwarding each call
 * and keeping no state of its own. Balances are read through CurrentUser() and written through
 * GetUser().
 */
#pragma once

#include "player_data/save/user_model.h"
#include "wallet/wallet_user_model.h"

namespace wallet {

/// The wallet's view of the player model: its balances, its saving and its upgrade events.
class UserModelWallet : public IWalletUserModel {
 public:
  // The model is held by reference, so it must outlive this adapter.
  explicit UserModelWallet(player_data::UserModel& userModel) : _userModel(userModel) {}

  int Coins() const override { return _userModel.CurrentUser()->Coins; }
  // Assigns the field only; the caller follows with Save() to write the record, as with energy and
  // stars.
  void SetCoins(int coins) override { _userModel.GetUser().Coins = coins; }
  float Energy() const override { return _userModel.CurrentUser()->Energy; }
  void SetEnergy(float energy) override { _userModel.GetUser().Energy = energy; }
  int Stars() const override { return _userModel.CurrentUser()->Stars; }
  void SetStars(int stars) override { _userModel.GetUser().Stars = stars; }
  void SetMedals(int medals) override { _userModel.SetMedals(medals); }
  void Save() override { _userModel.Save(); }
  engine::Signal<>& UnitUpgraded() override { return _userModel.OnUnitUpgraded; }
  engine::Signal<>& BoosterUpgraded() override { return _userModel.OnBoosterUpgraded; }

 private:
  player_data::UserModel& _userModel;
};

}  // namespace wallet
