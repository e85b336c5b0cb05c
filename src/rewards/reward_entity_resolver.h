#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/task.h"
#include "level/economy/economy_source.h"
#include "level/economy/reward_entities.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "wallet/currencies_controller.h"

namespace rewards {

using level::RewardEntityPtr;

/// The piggy bank's part in rewards: it gains tiers.
class IPiggyTiers {
 public:
  virtual ~IPiggyTiers() = default;
  /// Adds `count` tiers (negative to take them back).
  virtual void AddTier(int count) = 0;
};

/// The one place where a reward entity changes the player's state. Coins, energy and stars go
/// to the wallet, attack buffs to the buff manager, piggy tiers to the piggy bank; boosters,
/// moves and medals are the server's and grant nothing here, and a colour bomb has no grant.
/// Balances never go below 0 (the wallet stores 0).
class RewardEntityResolver : public engine::Owner {
 public:
  RewardEntityResolver(wallet::CurrenciesController& wallet, IPiggyTiers& piggy,
                       ActiveEffectsManager& activeEffects, level::IEconomySource& economy);

  /// Grants one entity; a null one is logged. Fails when its grant fails.
  engine::Task<> ApplyRewardEntity(RewardEntityPtr entity, bool fireUpdate);
  /// Grants in order, each finished before the next; the first failure stops the rest.
  engine::Task<> ApplyRewardEntity(std::vector<RewardEntityPtr> entities, bool fireUpdate);
  /// Takes a reward back: grants its Multiply(-1) copy.
  engine::Task<> DeductRewardEntity(RewardEntityPtr entity, bool fireUpdate);
  /// Grants a store purchase whole or not at all. The buffs come last, in one write of their
  /// file that records the transaction (a transaction recorded there adds no buff again). When a
  /// grant fails on the way, what was granted before it is taken back and the failure goes on:
  /// the purchase is left to be granted whole again.
  engine::Task<> ApplyPurchaseRewards(std::vector<RewardEntityPtr> entities,
                                      std::string transactionId);

 private:
  using Processor = std::function<engine::Task<>(const RewardEntityPtr&)>;
  engine::Task<> Process(RewardEntityPtr entity);
  engine::Task<> AddCurrency(level::RewardDataEntityTypes currency, int count);
  engine::Task<> AddActiveEffect(RewardEntityPtr entity);
  /// The buff that `entity` grants, with its configured power; none when its type has none.
  std::shared_ptr<ActiveEffect> MakeActiveEffect(RewardEntityPtr entity);

  wallet::CurrenciesController& _wallet;
  IPiggyTiers& _piggy;
  ActiveEffectsManager& _activeEffects;
  level::IEconomySource& _economy;
  std::map<std::type_index, Processor> _processors;
  bool _fireUpdate = false;
};

}  // namespace rewards
