/*
 * Turns quests into flat telemetry records and passes them to the analytics manager, with one
 * function per quest event. The reporters go through one helper that looks the manager up at each
 * call and runs the callback only when there is one. The records are built inside that callback,
 * so without a manager no quest is read. Nothing is kept between calls.
 */
#include "quests/quest_telemetry.h"

#include "engine/enum_names.h"
#include "telemetry/analytics/analytics_manager.h"

namespace quests {
namespace {

template <class F>
void Report(F report) {
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) report(*analytics);
}

// Null entries are skipped and the order is kept, so the result can be shorter than the input:
// three quests with an empty second slot give two records.
std::vector<telemetry::QuestData> DescribeAll(const std::vector<QuestPtr>& quests) {
  std::vector<telemetry::QuestData> described;
  for (const auto& quest : quests) {
    if (quest) described.push_back(DescribeQuest(*quest));
  }
  return described;
}

}  // namespace

telemetry::QuestData DescribeQuest(const Quest& quest) {
  // The user record is dereferenced unchecked, so a quest must have one before it is reported.
  const auto& record = *quest.UserQuestData();
  telemetry::QuestData data;
  data.TaskType = static_cast<int>(quest.TaskType());
  data.TaskTypeName = std::string(engine::EnumName(quest.TaskType()));
  data.GoalCount = quest.GoalCount();
  data.CurrentGoalCount = quest.CurrentGoalCount();
  data.TimelineType = static_cast<int>(quest.TimelineType());
  data.IsFirstQuest = record.IsFirstQuest;
  data.ChestType = static_cast<int>(record.ChestType);
  data.SequentialId = record.SequentialId;
  // Without a finish time the field keeps the default of `QuestData`.
  if (record.FinishTime) data.FinishTime = record.FinishTime->Value.ToUnixSeconds();
  data.Rewards = record.CurrentRewardData.Value;
  return data;
}

void ReportDailyGenerated(const std::vector<QuestPtr>& quests) {
  Report([&](telemetry::AnalyticsManager& a) { a.AddQuestDailyGenerated(DescribeAll(quests)); });
}
void ReportWeeklyGenerated(const Quest& quest) {
  Report([&](telemetry::AnalyticsManager& a) { a.AddQuestWeelkyGenerated(DescribeQuest(quest)); });
}
void ReportFirstGenerated(const std::vector<QuestPtr>& quests) {
  Report([&](telemetry::AnalyticsManager& a) { a.AddQuestFirstGenerated(DescribeAll(quests)); });
}
void ReportOpening(const std::vector<QuestPtr>& daily, const QuestPtr& weekly, bool isManual) {
  Report([&](telemetry::AnalyticsManager& a) {
    // A null weekly quest goes out as an empty optional, and the daily quests are still reported.
    std::optional<telemetry::QuestData> week;
    if (weekly) week = DescribeQuest(*weekly);
    a.AddQuestOpening(DescribeAll(daily), week, isManual);
  });
}
void ReportCompleted(const Quest& quest) {
  Report([&](telemetry::AnalyticsManager& a) { a.AddQuestCompleted(DescribeQuest(quest)); });
}
void ReportCollected(const Quest& quest) {
  Report([&](telemetry::AnalyticsManager& a) { a.AddQuestCollected(DescribeQuest(quest)); });
}
void ReportExpired(const Quest& quest) {
  Report([&](telemetry::AnalyticsManager& a) { a.AddQuestsExpired(DescribeQuest(quest)); });
}

}  // namespace quests
