/*
 * Keeps one handler per reward type and forwards reward calls to the one that matches. The
 * initialize controller fills that registry: a chapter's first InitChapter call registers each
 * handler, then loads it, and later calls for that chapter do nothing. A lookup made before its
 * type is registered throws. The map holds plain pointers, so a registered handler has to outlive
 * its entry.
 */
#include "rewards/reward_model.h"

#include <stdexcept>

namespace rewards {

void RewardModel::RegisterHandler(RewardHandler& handler) {
  // Emplace leaves an existing key untouched, so without this erase a second handler of the same
  // type would be ignored.
  UnregisterHandler(handler);
  _handlers.emplace(handler.Type(), &handler);
}

void RewardModel::UnregisterHandler(RewardHandler& handler) { _handlers.erase(handler.Type()); }

RewardHandler& RewardModel::HandlerOf(RewardType type) const {
  auto found = _handlers.find(type);
  if (found == _handlers.end()) {
    throw std::out_of_range("No reward handler for reward type " +
                            std::to_string(static_cast<int>(type)));
  }
  return *found->second;
}

void RewardModel::SetMultiplierByType(RewardType type, int id, float multiplier,
                                      std::optional<level::RewardDataEntityType> target) {
  HandlerOf(type).SetMultiplier(id, multiplier, target);
}

void RewardModel::ApplyRewardByType(RewardType type, int id) { HandlerOf(type).Apply(id); }

RewardDataPtr RewardModel::GetRewardDataByType(RewardType type, int id) const {
  return HandlerOf(type).GetRewardData(id);
}

RewardPtr RewardModel::GetRewardByType(RewardType type, int id) const {
  return HandlerOf(type).GetReward(id);
}

RewardInitializeController::RewardInitializeController(
    RewardModel& model, LevelRewardHandler& level, ScoreBonusRewardHandler& scoreBonus,
    HourlyRewardHandler& hourly, QuestRewardHandler& quest, ChapterProgressRewardHandler& chapter,
    ActiveEffectsRewardHandler& activeEffects)
    : _model(model),
      _level(level),
      _scoreBonus(scoreBonus),
      _hourly(hourly),
      _quest(quest),
      _chapter(chapter),
      _activeEffects(activeEffects) {}

void RewardInitializeController::InitChapter(int chapterId) {
  if (_initializedChapters.count(chapterId) != 0) return;
  for (RewardHandler* handler : std::initializer_list<RewardHandler*>{&_level, &_hourly, &_quest,
                                                                      &_chapter, &_activeEffects}) {
    _model.RegisterHandler(*handler);
    handler->Init(chapterId);
  }
  // The set is still empty here just for the first chapter, because the id goes in below.
  if (_initializedChapters.empty()) {
    _model.RegisterHandler(_scoreBonus);
    _scoreBonus.Init(chapterId);
  }
  // Marked last, so if an Init throws, the next call for this chapter runs the loading again.
  _initializedChapters.insert(chapterId);
}

}  // namespace rewards
