#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/elements/board_services.h"
#include "level/elements/color_type.h"
#include "level/missions/mission.h"

namespace telemetry {

/// One turn, and also one group of turns in the summary events.
struct GameAction_TotalDataEntry {
  std::string ActionType;
  /// May be empty or absent.
  std::optional<std::string> TargetType;
  int Count = 1;
  int Damage = 0;
  int Hits = 0;
};

/// The counters of the level being played. Reset at every level start; the battle writes them
/// while the level runs, and the level events read them. Main thread only.
class ActionPhaseAnalyticsData final : public level::IActionPhaseStatistics {
 public:
  ActionPhaseAnalyticsData() = default;

  /// The per-level reset (the level's identity, cost and score are set or kept apart).
  void Reset();
  /// The colour bomb (-1) counts in ColorBombUsed; any other type under type minus 100.
  void UseBooster(int boosterType);

  /// Opens a new turn without an action, replacing an open one.
  void TurnStarts();
  /// Stores the open turn when it got an action; otherwise it stays open.
  void TurnEnds();
  /// A swipe matched `catsMatched` units.
  void OnSwipeEvent(int catsMatched);
  /// A booster was used; for the colour bomb, `targetType` is the target's element type name, an
  /// underscore and its colour name (empty when no element was targeted).
  void OnBoosterUsedEvent(int boosterType, const std::string& targetType);
  static std::string GetActionType_Swipe(int catsMatched);
  static std::string GetActionType_Booster(int booster);
  void AddDamage(int damage) override;
  void AddHit() override;

  /// Keeps each mission's goal text under its index, following its changes.
  void InitMissions(const std::vector<level::MissionPtr>& missions);
  void MissionGoalCollected(int number, const std::string& goal);

  int LevelNumber = 0;
  std::string LevelVersion;
  bool LevelReplayed = false;
  int LevelScore = 0;
  int ThiefScore = 0;
  int LevelEnergyCost = 0;
  int ReshuffleCount = 0;
  int TurnsCount = 0;
  int StartingTurnsCount = 0;
  int UsedTurnsCount = 0;
  int AddedTurnsCount = 0;
  int ColorBombUsed = 0;
  /// Uses per booster, keyed by booster type minus 100; absent until the first Reset.
  std::optional<std::map<int, int>> BoostersUsed;
  /// The goal text per mission index; absent until InitMissions.
  std::optional<std::map<int, std::string>> GoalsLeft;
  std::map<level::ColorType, int> UnitsXP;
  int ManualMatchedCount = 0;
  int AutoMatchedCount = 0;
  int EnemiesSplashedCount = 0;
  /// The only level type is "Main".
  std::string LevelType;
  std::vector<GameAction_TotalDataEntry> GameActionEntries;
  std::map<std::string, int> MissionParameters;

 private:
  std::optional<GameAction_TotalDataEntry> _currentActionEntry;
  /// Lets mission callbacks made after this object ended do nothing.
  std::shared_ptr<ActionPhaseAnalyticsData*> _self =
      std::make_shared<ActionPhaseAnalyticsData*>(this);
};

}  // namespace telemetry
