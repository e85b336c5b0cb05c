#pragma once

#include <optional>
#include <vector>

#include "quests/quest.h"

namespace telemetry {
struct QuestData;
}

namespace quests {

/// A quest as its telemetry events describe it.
telemetry::QuestData DescribeQuest(const Quest& quest);

// The quest events, each only while the telemetry service exists.
void ReportDailyGenerated(const std::vector<QuestPtr>& quests);
void ReportWeeklyGenerated(const Quest& quest);
void ReportFirstGenerated(const std::vector<QuestPtr>& quests);
void ReportOpening(const std::vector<QuestPtr>& daily, const QuestPtr& weekly, bool isManual);
void ReportCompleted(const Quest& quest);
void ReportCollected(const Quest& quest);
void ReportExpired(const Quest& quest);

}  // namespace quests
