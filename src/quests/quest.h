#pragma once

#include <functional>
#include <memory>

#include "engine/owner.h"
#include "engine/signal.h"
#include "level/economy/meta_economies.h"
#include "player_data/save/user_record.h"

namespace core {
class EventAggregator;
class StartGameMessage;
}  // namespace core
namespace battle {
class GameEnded;
}
namespace player_data {
class UserModel;
}

namespace quests {

using player_data::QuestStatus;
using player_data::UserQuestDataPtr;

/// What a quest reads besides its record: the frontier and a level's attempt count.
struct QuestContext {
  player_data::UserModel& User;
  /// How often a level has been started; 0 for one never started.
  std::function<int(int levelId)> LevelAttempts;
};

/// The live side of a saved quest: while active it counts what its task asks of the bus events,
/// marks its record completed at the goal and raises OnCompleted once. Counts made inside a level
/// by the action-phase kinds are kept aside and added only when the level is won.
class Quest : public engine::Owner {
 public:
  Quest(QuestContext context, UserQuestDataPtr record, level::QuestTimelineType timeline);
  ~Quest() override;

  /// When a completed quest is offered: on the win popup unless the kind says otherwise.
  virtual level::QuestCheckType CheckType() const { return level::QuestCheckType::WinPopup; }
  virtual level::QuestType Type() const = 0;

  /// Starts counting; Deinit stops.
  virtual void Init(core::EventAggregator& bus);
  virtual void Deinit();
  /// Adds to the count while in progress, up to the goal.
  virtual void AddCount(int value);
  /// In progress from 0; saves.
  void SetActive();
  /// The chest was taken; saves.
  void Collect();
  /// Marks the record completed once the goal is reached (and saves); true only then.
  bool IsCurrentlyCompleted();

  engine::Signal<Quest&> OnCompleted;

  const UserQuestDataPtr& UserQuestData() const { return _record; }
  level::QuestTimelineType TimelineType() const { return _timeline; }
  QuestStatus Status() const { return _record->Status; }
  int CurrentGoalCount() const { return _record->CurrentCount; }
  int GoalCount() const { return _record->QuestData._goalCount; }
  level::QuestTaskType TaskType() const { return _record->QuestData._questTaskType; }
  core::EventAggregator* Bus() const { return _bus; }

 protected:
  void CheckCompleting();
  /// Adds straight to the record (the base rule), for kinds whose base keeps counts aside.
  void AddToRecord(int value);

  QuestContext _context;
  core::EventAggregator* _bus = nullptr;

 private:
  UserQuestDataPtr _record;
  level::QuestTimelineType _timeline;
};
using QuestPtr = std::shared_ptr<Quest>;

/// A quest that counts inside a level: the level's count is added at a win and dropped at a
/// loss.
class ActionPhaseQuest : public Quest {
 public:
  using Quest::Quest;
  level::QuestCheckType CheckType() const override { return level::QuestCheckType::WinPopup; }
  void Init(core::EventAggregator& bus) override;
  void Deinit() override;
  void AddCount(int value) override;

 private:
  void OnGameEnded(battle::GameEnded& event);
  void OnStartGame(core::StartGameMessage& event);

  int _temporaryCount = 0;
};

/// Builds the quest of a record's task type; throws for a task without a kind.
QuestPtr MakeQuest(QuestContext context, UserQuestDataPtr record,
                   level::QuestTimelineType timeline);

}  // namespace quests
