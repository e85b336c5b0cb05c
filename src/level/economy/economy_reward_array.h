#pragma once

#include <memory>
#include <vector>

#include <boost/describe/class.hpp>

#include "level/economy/reward_entities.h"

namespace level {

/// A reward bundle: at most one entity of each single kind, and lists of boosters and attack
/// buffs. Economy files store it under the member names below.
struct EconomyRewardArray {
  std::shared_ptr<EnergyRewardEntity> _energy = std::make_shared<EnergyRewardEntity>(0, 0);
  std::shared_ptr<CoinsRewardEntity> _coins = std::make_shared<CoinsRewardEntity>(0, 0);
  std::shared_ptr<StarsRewardEntity> _stars = std::make_shared<StarsRewardEntity>(0, 0);
  std::shared_ptr<MovesRewardEntity> _moves = std::make_shared<MovesRewardEntity>(0, 0);
  std::shared_ptr<ColorBombRewardEntity> _colorBomb = std::make_shared<ColorBombRewardEntity>();
  std::vector<std::shared_ptr<BoosterRewardEntity>> _boosters;
  std::vector<std::shared_ptr<ActiveEffectRewardEntity>> _activeEffects;
  std::shared_ptr<PiggyTierRewardEntity> _piggyTier = std::make_shared<PiggyTierRewardEntity>(0);

  const std::shared_ptr<EnergyRewardEntity>& Energy() const { return _energy; }
  const std::shared_ptr<CoinsRewardEntity>& Coins() const { return _coins; }
  const std::shared_ptr<StarsRewardEntity>& Stars() const { return _stars; }
  const std::shared_ptr<MovesRewardEntity>& Moves() const { return _moves; }
  const std::shared_ptr<ColorBombRewardEntity>& ColorBomb() const { return _colorBomb; }
  const std::vector<std::shared_ptr<BoosterRewardEntity>>& Boosters() const { return _boosters; }
  const std::vector<std::shared_ptr<ActiveEffectRewardEntity>>& ActiveEffects() const {
    return _activeEffects;
  }
  const std::shared_ptr<PiggyTierRewardEntity>& PiggyTier() const { return _piggyTier; }

  void SetEnergy(std::shared_ptr<EnergyRewardEntity> energy) { _energy = std::move(energy); }
  void SetCoins(std::shared_ptr<CoinsRewardEntity> coins) { _coins = std::move(coins); }
  void SetStars(std::shared_ptr<StarsRewardEntity> stars) { _stars = std::move(stars); }
  void SetMoves(std::shared_ptr<MovesRewardEntity> moves) { _moves = std::move(moves); }
  void SetColorBomb(std::shared_ptr<ColorBombRewardEntity> bomb) { _colorBomb = std::move(bomb); }
  void SetBoosters(std::vector<std::shared_ptr<BoosterRewardEntity>> boosters) {
    _boosters = std::move(boosters);
  }
  void SetPiggyTier(std::shared_ptr<PiggyTierRewardEntity> tier) { _piggyTier = std::move(tier); }

  /// The entities present, in the order they are shown and granted: coins, energy, boosters,
  /// attack buffs, moves, colour bomb, piggy tier, stars. A count of 0 leaves a kind out.
  std::vector<RewardEntityPtr> GetList() const;
  /// Files each entity by its kind: single kinds are replaced (the later one wins), boosters and
  /// attack buffs appended; promos are skipped, unlimited energy and medals logged.
  void AddRewards(const std::vector<RewardEntityPtr>& rewards);
};
BOOST_DESCRIBE_STRUCT(EconomyRewardArray, (),
                      (_energy, _coins, _stars, _moves, _colorBomb, _boosters, _activeEffects,
                       _piggyTier))

}  // namespace level
