#pragma once

#include <map>
#include <optional>
#include <set>

#include "rewards/reward_handlers.h"

namespace rewards {

/// What a reward of a given source contains, and its granting: one handler per reward type.
/// Asking for a type without a handler throws std::out_of_range.
class RewardModel {
 public:
  /// Replaces any handler of the same type.
  void RegisterHandler(RewardHandler& handler);
  /// Removes the handler registered under `handler`'s type, whichever handler that is.
  void UnregisterHandler(RewardHandler& handler);

  void SetMultiplierByType(RewardType type, int id, float multiplier,
                           std::optional<level::RewardDataEntityType> target = std::nullopt);
  void ApplyRewardByType(RewardType type, int id);
  RewardDataPtr GetRewardDataByType(RewardType type, int id) const;
  RewardPtr GetRewardByType(RewardType type, int id) const;

 private:
  RewardHandler& HandlerOf(RewardType type) const;

  std::map<RewardType, RewardHandler*> _handlers;
};

/// Loads the handlers of each chapter as its map page loads, once per chapter and run; the
/// score chest with the first chapter only.
class RewardInitializeController {
 public:
  RewardInitializeController(RewardModel& model, LevelRewardHandler& level,
                             ScoreBonusRewardHandler& scoreBonus, HourlyRewardHandler& hourly,
                             QuestRewardHandler& quest, ChapterProgressRewardHandler& chapter,
                             ActiveEffectsRewardHandler& activeEffects);

  void InitChapter(int chapterId);

 private:
  RewardModel& _model;
  LevelRewardHandler& _level;
  ScoreBonusRewardHandler& _scoreBonus;
  HourlyRewardHandler& _hourly;
  QuestRewardHandler& _quest;
  ChapterProgressRewardHandler& _chapter;
  ActiveEffectsRewardHandler& _activeEffects;
  std::set<int> _initializedChapters;
};

}  // namespace rewards
