#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/json_fwd.h"
#include "level/boosters/booster_type.h"
#include "level/economy/reward_entities.h"
#include "level/elements/color_type.h"
#include "level/elements/element_type.h"
#include "telemetry/analytics/analytics_game_state.h"

namespace level {
class TileGrid;
class Mountain;
struct EconomyRewardArray;
}  // namespace level

namespace telemetry {

struct BoosterCount;
struct QuestData;
struct VerticaQuestInfo;

/// The telemetry names of the unit colours.
class AnalyticsExtensions {
 public:
  /// None "None", then "Blue", "Red", "Green", "Violet", "Yellow", "Pink"; any other value throws
  /// std::invalid_argument "Can't find string value for color!".
  static std::string GetColorName(level::ColorType color);
};

/// A board count: type name to [number of objects, sum of their current health], in insertion
/// order.
using BoardCount = std::vector<std::pair<std::string, std::pair<int, int>>>;

/// One attack buff in the "ActiveEffects" table.
struct ActiveEffectSummaryValue {
  std::string CatColor;
  std::string Duration;
};

/// Turns game objects into the nested tables, lists and texts that events carry. Pure functions,
/// except the trigger, which reads the current stage.
class AnalyticsUtils {
 public:
  static constexpr const char* SleepingPotion = "Move Potion";
  static constexpr const char* Mountains = "Mountains";
  static constexpr const char* Barricades = "Barricades";
  static constexpr int MaxFloatDecimalPoints = 3;

  /// The source of the current stage's trigger text; the stage controller sets it.
  static void SetStageController(std::function<std::string()> triggerSource);
  /// "loading", "on map", "in game" or "setup"; empty before a stage is shown.
  static std::string GetTriggerByValue();
  /// Always true: the event stream is on.
  static bool IsVerticaAnalyticsEnabled() { return true; }

  /// Rounded to 3 decimals (halfway to even), then truncated to an integer.
  static int TruncateFloat(float value);
  /// The decimal text as a double rounded to 3 decimals, halfway to even.
  static double TruncateDecimal(const std::string& decimalText);
  /// A decimal text (or a double) rounded to `places` decimals, halfway to even, in base 10.
  static double RoundHalfEven(const std::string& decimalText, int places);
  static double RoundHalfEven(double value, int places);

  // Rewards.
  static std::vector<std::pair<std::string, int>> GetRewardsDictionary(
      const std::vector<level::RewardEntityPtr>& rewards);
  static engine::json::Json GetHashtableArrayFromRewardsArray(
      const level::EconomyRewardArray& rewards);
  static engine::json::Json GetHashtableArrayFromRewardsArrayNew(
      const level::EconomyRewardArray& rewards);
  /// Reward entities as records (their stored members, and the kind).
  static engine::json::Json RewardEntitiesAsRecords(
      const std::vector<level::RewardEntityPtr>& rewards);
  /// A name-to-amount list as a table.
  static engine::json::Json RewardsTable(const std::vector<std::pair<std::string, int>>& rewards);

  // Boosters.
  static engine::json::Json GetBoostersHashtableFromDictionary(const std::map<int, int>& used);
  static engine::json::Json GetHashtableFromBoostersList(const std::vector<BoosterCount>& items);
  static engine::json::Json GetHashtableArrayFromBoostersList(
      const std::vector<BoosterCount>& items);
  static engine::json::Json GetHashtableFromDictionary(const std::map<std::string, int>& entries);
  static engine::json::Json GetHashtableArrayFromDictionary(
      const std::map<std::string, int>* entries);

  // Experience and goals.
  static engine::json::Json GetHashtableFromXpDictionary(const std::map<level::ColorType, int>& xp);
  static engine::json::Json GetHashtableArrayFromXpDictionary(
      const std::map<level::ColorType, int>& xp);
  /// Throws std::invalid_argument for a missing dictionary.
  static engine::json::Json GetHashtableArrayFromGoalsDictionary(
      const std::map<int, std::string>* goals);

  // Quests.
  static std::string QuestTypeText(const QuestData& quest);
  static engine::json::Json GetHashtableFromQuest(const QuestData& quest,
                                                  const std::optional<std::string>& source);
  static engine::json::Json GetHashtableDataFromQuest(int questIndex, const QuestData& quest);
  static engine::json::Json GetHashtableArrayFromQuestListNew(const std::vector<QuestData>& quests);
  static VerticaQuestInfo GetFromQuestInfo(const QuestData& quest, const std::string& source);
  static engine::json::Json GetHashtableArrayFromQuestList(const std::vector<QuestData>& quests,
                                                           const std::string& source);

  // Board contents.
  static int GetScoutCountOnField(const level::TileGrid& grid);
  /// Colour name to count, starting with the six colours at 0.
  static engine::json::Json GetColoredElementCountAnalytics(const level::TileGrid& grid,
                                                            level::ElementType type);
  static engine::json::Json GetAdvantagesInformationInLevelPerType(const level::TileGrid& grid);
  static BoardCount GetObstacleCountAnalytics(
      const level::TileGrid& grid, const std::vector<std::shared_ptr<level::Mountain>>& barricades);
  static BoardCount GetEnemyInformationInLevelPerType(const level::TileGrid& grid);
  static BoardCount GetBossEnemyInformationInLevelPerType(const level::TileGrid& grid);
  static engine::json::Json FormatElementsAnalytics(const BoardCount& counts, bool keepEmptyTypes);
  static void EnsureKeyExistsInDictionary(const std::string& key, BoardCount& counts);

  // Attack buffs.
  static engine::json::Json FormatActiveEffectsForTelemetry(
      const std::vector<ActiveEffectInfo>& effects);
};

}  // namespace telemetry
