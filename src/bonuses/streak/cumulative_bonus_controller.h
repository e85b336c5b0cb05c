#pragma once

#include <vector>

#include "bonuses/streak/cumulative_bonus_service.h"
#include "core/features/feature_utils.h"
#include "core/launchables.h"
#include "engine/signal.h"
#include "rewards/reward_entity_resolver.h"

namespace bonuses {

/// The login streak's rules: the ladder is fetched after each daily chest pick, once its rewards
/// are granted, and the gifts that the popup claims are granted here.
class CumulativeBonusController : public engine::Owner, public core::ILaunchable {
 public:
  struct Services {
    ICumulativeBonusDataSource& DataSource;
    core::FeatureUtils& Features;
    rewards::RewardEntityResolver& Resolver;
    /// The daily chest's signal, raised after the rewards of each pick have been granted.
    engine::Signal<>& DailyPicks;
  };
  explicit CumulativeBonusController(Services services);

  /// Both the daily chest and the streak switch are on.
  bool IsUnlocked() const;
  /// Listens to the daily chest's picks; nothing is fetched at launch.
  engine::Task<> OnLaunch() override;
  CumulativeBonusState& GetState() { return _services.DataSource.GetCumulativeBonusState(); }
  void FetchState();
  /// Asks for the next due gift; its rewards are granted when the answer comes.
  void ClaimGift();
  /// Grants the rewards the last claim gave, one after another.
  engine::Task<> ResolveReceivedRewards(const CumulativeBonusState& state);

 private:
  engine::Task<> Grant(std::vector<level::RewardEntityPtr> rewards);

  Services _services;
};

}  // namespace bonuses
