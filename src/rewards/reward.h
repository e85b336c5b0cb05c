#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/task.h"
#include "level/economy/reward_entities.h"
#include "rewards/reward_entity_resolver.h"

namespace rewards {

/// The sources of rewards, one handler each.
enum class RewardType {
  BonusBoxReward = 0,
  LevelReward = 1,
  ScoreBonusReward = 2,
  HourlyReward = 3,
  Quest = 4,
  ChapterProgress = 5,
  SlotsReward = 6,
  ActiveEffect = 7,
  ChestDailyBonus = 8,
  CumulativeBonus = 9,
};

/// What one reward contains.
struct RewardData {
  virtual ~RewardData() = default;
  int Id = 0;
  std::vector<level::RewardEntityPtr> Rewards;
};
struct LevelRewardData : RewardData {};
struct ScoreBonusRewardData : RewardData {};
struct HourlyRewardData : RewardData {};
struct QuestRewardData : RewardData {};
struct ChapterProgressRewardData : RewardData {};
struct ActiveEffectRewardData : RewardData {};
using RewardDataPtr = std::shared_ptr<RewardData>;

/// A reward that can be granted: its data, a replacement for the next grant only, and a
/// multiplier (above 1 only; for every entity, or one for each kind targeted).
class RewardBase : public engine::Owner {
 public:
  RewardBase(RewardEntityResolver& resolver, RewardDataPtr data)
      : _resolver(resolver), _rewardData(std::move(data)) {}

  const RewardDataPtr& RewardData() const { return _rewardData; }
  /// Grants the applicable data entity by entity, then drops the replacement. A failing entity
  /// stops the grant and keeps the replacement.
  engine::Task<> Apply();
  void SetModifiedReward(RewardDataPtr data) { _modifiedRewardData = std::move(data); }
  /// The replacement when set, else the loaded data.
  const RewardDataPtr& GetApplicableRewardData() const {
    return _modifiedRewardData ? _modifiedRewardData : _rewardData;
  }
  /// The kind that the multipliers set from now on scale; none for every kind. Clearing it drops
  /// the kinds' own multipliers.
  void SetMultiplierTargetingType(std::optional<level::RewardDataEntityType> target) {
    _multiplierTargetingType = target;
    if (!target) _kindMultipliers.clear();
  }
  /// Without a target the multiplier scales every entity and replaces any set before; with one
  /// it scales that kind only, beside the other kinds' own, so a bundle's coins and energy each
  /// keep theirs (set each kind's target before its multiplier).
  void SetMultiplier(float multiplier) {
    _multiplier = multiplier;
    if (_multiplierTargetingType) {
      _kindMultipliers[*_multiplierTargetingType] = multiplier;
    } else {
      _kindMultipliers.clear();
    }
  }

 private:
  RewardEntityResolver& _resolver;
  RewardDataPtr _rewardData;
  RewardDataPtr _modifiedRewardData;
  /// What the last SetMultiplier gave, and the kind it was for.
  float _multiplier = 1.0f;
  std::optional<level::RewardDataEntityType> _multiplierTargetingType;
  /// Each targeted kind's own, as set while it was the target.
  std::map<level::RewardDataEntityType, float> _kindMultipliers;

  float MultiplierOf(const level::RewardDataEntity& entity) const;
};

class LevelReward : public RewardBase {
  using RewardBase::RewardBase;
};
class ScoreBonusReward : public RewardBase {
  using RewardBase::RewardBase;
};
class HourlyReward : public RewardBase {
  using RewardBase::RewardBase;
};
class QuestReward : public RewardBase {
  using RewardBase::RewardBase;
};
class ChapterProgressReward : public RewardBase {
  using RewardBase::RewardBase;
};
class ActiveEffectReward : public RewardBase {
  using RewardBase::RewardBase;
};
using RewardPtr = std::shared_ptr<RewardBase>;

}  // namespace rewards
