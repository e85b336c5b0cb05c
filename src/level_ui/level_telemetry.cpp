/*
 * Gives end-of-level code an analytics manager that is ready for use and copies the battle's
 * counters into that manager's own record, so a caller checks LevelAnalytics for null and then
 * passes the result to CopyBattleCounters.
 */
#include "level_ui/level_telemetry.h"

#include "battle/outcome/outcome_services.h"
#include "telemetry/analytics/action_phase_data.h"
#include "telemetry/analytics/analytics_manager.h"

namespace level_ui {

telemetry::AnalyticsManager* LevelAnalytics() {
  telemetry::AnalyticsManager* analytics = telemetry::AnalyticsManager::Instance();
  return analytics && analytics->IsInitialized() ? analytics : nullptr;
}

void CopyBattleCounters(telemetry::AnalyticsManager& analytics) {
  const battle::ActionPhaseAnalyticsData& battle = battle::OutcomeServices::ActionPhaseAnalytics();
  telemetry::ActionPhaseAnalyticsData& counters = analytics.ActionPhaseAnalytics();
  // Plain assignments replace the earlier values, so calling this twice does not add up.
  counters.TurnsCount = battle.TurnsCount;
  counters.UsedTurnsCount = battle.UsedTurnsCount;
  counters.AddedTurnsCount = battle.AddedTurnsCount;
  counters.ThiefScore = battle.ThiefScore;
  counters.ReshuffleCount = battle.ReshuffleCount;
}

}  // namespace level_ui
