#pragma once
// The wallet, the server's balances and inventory, the attack buffs and the reward model, and
// what the level progress and the battle take of them.

#include "battle/outcome/outcome_services.h"
#include "level/economy/sku_data.h"
#include "player_data/level_progress.h"

namespace engine {
class Container;
}
namespace rewards {
class RewardModel;
}
namespace wallet {
class CurrenciesController;
}

namespace app {

/// A won level's reward with the contents its completion gives, granted through the reward model.
class LevelRewardModel : public player_data::ILevelRewardModel {
 public:
  explicit LevelRewardModel(rewards::RewardModel& model) : _model(model) {}
  void ApplyLevelReward(int levelId, std::vector<level::RewardEntityPtr> rewards) override;

 private:
  rewards::RewardModel& _model;
};

/// The wallet's stars as the level progress counts them.
class WalletStars : public player_data::IStarWallet {
 public:
  explicit WalletStars(wallet::CurrenciesController& wallet) : _wallet(wallet) {}
  float GetStars() override;
  engine::Task<> SetStarsQuietly(int stars) override;

 private:
  wallet::CurrenciesController& _wallet;
};

/// The wallet's coins and stars as the end of a level pays them.
class OutcomeWallet : public battle::IOutcomeWallet {
 public:
  explicit OutcomeWallet(wallet::CurrenciesController& wallet) : _wallet(wallet) {}
  float GetCurrency(Currency currency) const override;
  engine::Task<> SetCurrency(Currency currency, int amount) override;

 private:
  static level::RewardDataEntityTypes Type(Currency currency);
  wallet::CurrenciesController& _wallet;
};

/// The wallet over the player record and the adapters above.
void BindWalletServices(engine::Container& services);
/// The server's inventory, the user profile and the server's balances, in the order of their
/// launch hooks.
void BindServerWalletServices(engine::Container& services);
/// The attack buffs (a pre-launch hook), the reward handlers, the model and the resolver.
void BindRewardServices(engine::Container& services);

}  // namespace app
