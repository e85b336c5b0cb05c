#pragma once

#include <cstdint>
#include <functional>

#include "bonuses/streak/cumulative_bonus_service.h"
#include "core/features/feature_utils.h"
#include "core/launchables.h"
#include "engine/signal.h"
#include "rewards/reward_entity_resolver.h"

namespace bonuses {

/// The login streak's rules: the ladder is fetched after each daily chest pick, once its rewards
/// are granted, and the gifts that the popup claims are granted here.
///
/// Where the game has no daily chest, the first launch of each server day stands for the pick:
/// the streak is fetched then, and a later launch of the same day fetches nothing.
class CumulativeBonusController : public engine::Owner, public core::ILaunchable {
 public:
  /// The preference that keeps the server day of the last fetch without a daily chest.
  static constexpr const char* LastFetchDayKey = "CumulativeBonus_LastFetchDay";

  struct Services {
    ICumulativeBonusDataSource& DataSource;
    core::FeatureUtils& Features;
    rewards::RewardEntityResolver& Resolver;
    /// The daily chest's pick signal; null when the game has no daily chest.
    engine::Signal<>* DailyPicks = nullptr;
    /// The server's day number now (Unix days); for the launch without a daily chest.
    std::function<std::int64_t()> ServerDay;
  };
  explicit CumulativeBonusController(Services services);

  /// Both the daily chest and the streak switch are on.
  bool IsUnlocked() const;
  engine::Task<> OnLaunch() override;
  CumulativeBonusState& GetState() { return _services.DataSource.GetCumulativeBonusState(); }
  void FetchState();
  /// Asks for the next due gift; its rewards are granted when the answer comes.
  void ClaimGift();
  /// Grants the rewards the last claim gave, one after another.
  engine::Task<> ResolveReceivedRewards(const CumulativeBonusState& state);

 private:
  engine::Task<> FetchOncePerDay();
  engine::Task<> Grant(std::vector<level::RewardEntityPtr> rewards);

  Services _services;
};

}  // namespace bonuses
