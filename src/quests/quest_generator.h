#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/dates.h"
#include "level/economy/economy_reward_array.h"
#include "level/economy/meta_economies.h"
#include "quests/quest.h"

namespace level {
class IEconomySource;
}

namespace quests {

using player_data::RewardChestType;

/// The quest rules: end times, chest multipliers, the random choice of quests and the reward
/// roll. Draws use the engine's general generator.
class QuestUtils {
 public:
  /// The reset hour (UTC).
  static constexpr int DailyQuestFinishTime = 4;

  /// 03:59:59 of the next reset: today's when `t` is before 04:00, else tomorrow's.
  static engine::DateTime GetDailyQuestFinishTime(engine::DateTime t);
  /// 03:59:59 of the next Monday; on a Monday, of the Monday a week later.
  static engine::DateTime GetWeeklyQuestFinishTime(engine::DateTime t);
  /// Throws std::invalid_argument for a chest outside bronze to diamond.
  static int GetChestTypeRewardMultiplier(RewardChestType chest);
  static int GetChestTypeGoalMultiplier(RewardChestType chest);
  /// Throws std::bad_optional_access for a quest without a finish time.
  static engine::TimeSpan GetTimeTillQuestEnd(const Quest& quest, engine::DateTime t);

  /// The category of every open daily definition, one entry per definition.
  static std::vector<level::QuestType> GetAvailableQuestTypes(const level::QuestEconomy& economy,
                                                              int frontier);
  /// A definition of a random category, open at `frontier`, of a task not yet among `current`;
  /// none when the draw finds nothing.
  static std::optional<level::QuestData> SelectRandomQuest(
      const level::QuestEconomy& economy, const std::vector<level::QuestTaskType>& current,
      int frontier, bool isWeekly);
  /// Every near-certain option, plus at most one of the others by chance.
  static level::EconomyRewardArray CalculateReward(
      const std::vector<level::QuestEconomyReward>& options);
  /// Coins, energy and stars added up; copies of every buff and booster. Nothing else.
  static level::EconomyRewardArray CombineRewardArray(
      const std::vector<const level::EconomyRewardArray*>& bundles);
  /// The chest's multipliers on a new record: its goal, and its currencies, buffs and boosters.
  static void CalculateChestMultiplier(player_data::UserQuestData& record);
  static bool IsOpen(const level::QuestData& definition, int frontier);
};

/// Loads the player's saved quests and makes new ones: three daily quests with the bronze,
/// silver and gold chests and a weekly one with the diamond chest, drawn from the quest economy;
/// the very first set is the economy's fixed list. Nothing here saves the record but
/// GenerateQuestByTaskType; the controller's next save writes the rest.
class QuestGenerator {
 public:
  static constexpr int DailyQuestCount = 3;
  enum class QuestGenerateMode { LoadOrGenerate = 0, Load = 1, LoadHardcoded = 2, Generate = 3 };

  QuestGenerator(QuestContext context, level::IEconomySource& economy,
                 std::function<engine::DateTime()> now);

  std::vector<QuestPtr> LoadOrGenerateDailyQuests(int currentDailyCount, QuestGenerateMode mode);
  QuestPtr LoadOrGenerateWeeklyQuest(QuestGenerateMode mode);
  /// The first definition of the task (developer tools); saves.
  QuestPtr GenerateQuestByTaskType(level::QuestTimelineType timeline, RewardChestType chest,
                                   level::QuestTaskType task);

  /// The record's end by its timeline, unless it has one.
  void SetFinishTime(player_data::UserQuestData& record, level::QuestTimelineType timeline) const;
  QuestPtr CreateQuest(const UserQuestDataPtr& record, level::QuestTimelineType timeline) const;

 private:
  std::shared_ptr<const level::QuestEconomy> Economy() const;
  QuestPtr SelectAvailableQuest(level::QuestTimelineType timeline, RewardChestType chest,
                                bool isWeekly);
  QuestPtr FromDefinition(level::QuestData definition, RewardChestType chest,
                          level::QuestTimelineType timeline);
  std::vector<QuestPtr> GenerateDailyQuests(int count);
  std::vector<QuestPtr> LoadDailyQuests();
  QuestPtr GenerateWeeklyQuest();
  std::vector<QuestPtr> GetHardCodedQuests(level::QuestTimelineType timeline);

  QuestContext _context;
  level::IEconomySource& _economy;
  std::function<engine::DateTime()> _now;
  std::optional<std::vector<level::HardCodedQuest>> _firstQuests;
};

}  // namespace quests
