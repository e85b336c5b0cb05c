#pragma once

namespace telemetry {
class AnalyticsManager;
}

namespace level_ui {

/// The analytics manager once it records events; null before that.
telemetry::AnalyticsManager* LevelAnalytics();

/// Hands the counters that the battle keeps of the level (moves left, used and added, the thief's
/// gold, reshuffles) to the level's telemetry, so that an end-of-level event reads them as they
/// stand. Every end-of-level event calls it first.
void CopyBattleCounters(telemetry::AnalyticsManager& analytics);

}  // namespace level_ui
