/*
 * Turns quest definitions from the economy, or records from the save, into live quests. A new
 * quest is drawn by category and chance among the definitions open at the player's frontier, gets
 * a rolled reward, is scaled by its chest and receives its end time; its record is then added to
 * the progress data. Loaded and fixed first quests skip the draw and the scaling but share the
 * last step, CreateQuest. The saved records are also the memory of the draw: their task types are
 * excluded, so each new record has to be added before the next is drawn.
 */
#include "quests/quest_generator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "engine/enum_names.h"
#include "engine/json.h"
#include "engine/random.h"
#include "level/economy/economy_source.h"
#include "player_data/save/user_model.h"
#include "quests/quest_telemetry.h"

namespace quests {
namespace {

using level::QuestTimelineType;

// The tolerance is relative: near 1 it is about 0.000001, while next to 0 it shrinks with the
// value, so a chance of 0.0001 is not taken for 0. The tiny floor lets two exact zeros compare
// equal under the strict test.
bool ApproximatelyEqual(float a, float b) {
  const float epsilon = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                 8 * std::numeric_limits<float>::denorm_min());
  return std::fabs(a - b) < epsilon;
}

/// Entries that tile [0, sum) in list order; the item of the first whose range holds x.
template <class T>
struct ChanceDraw {
  struct Entry {
    float Min, Max;
    T Item;
  };
  std::vector<Entry> entries;
  float sum = 0;
  void Add(float chance, T item) {
    entries.push_back({sum, sum + chance, std::move(item)});
    sum += chance;
  }
  std::optional<T> Pick(float x) const {
    for (const Entry& entry : entries) {
      // The lower end is excluded and the upper included: chances 0.25 and 0.5 give (0, 0.25] and
      // (0.25, 0.75]. An entry of chance 0 has an empty range and is never picked, and an x of
      // exactly 0 picks nothing.
      if (entry.Min < x && x <= entry.Max) return entry.Item;
    }
    return std::nullopt;
  }
};

// The position is the chest's number: 1 bronze, 2 silver, 3 gold.
RewardChestType DailyChest(int position) { return static_cast<RewardChestType>(position); }

// By its number: a mode outside the table has no name to print, which is why it is here.
std::string UnknownMode(QuestGenerator::QuestGenerateMode mode) {
  return "Can't handle " + std::to_string(static_cast<int>(mode)) + " quest generating mode!";
}

}  // namespace

// The end is one second before the next reset at 04:00. At 02:00 on a Tuesday that is 03:59:59 the
// same day; from 04:00:00 on it is 03:59:59 on Wednesday.
engine::DateTime QuestUtils::GetDailyQuestFinishTime(engine::DateTime t) {
  engine::DateTime day = t.Date();
  if (t.Hour() >= DailyQuestFinishTime) day = day + engine::TimeSpan::FromDays(1);
  return day + engine::TimeSpan::FromHours(DailyQuestFinishTime) - engine::TimeSpan::FromSeconds(1);
}

engine::DateTime QuestUtils::GetWeeklyQuestFinishTime(engine::DateTime t) {
  const int weekday = static_cast<int>(t.GetDayOfWeek());
  // Days to the coming Monday, with Sunday as 0: Sunday gives 1 and Wednesday 5. Monday would give
  // 0, an end in the past for most of that day, so it is sent a full week ahead.
  const int days = t.GetDayOfWeek() == engine::DayOfWeek::Monday ? 7 : (8 - weekday) % 7;
  return t.Date() + engine::TimeSpan::FromDays(days) +
         engine::TimeSpan::FromHours(DailyQuestFinishTime) - engine::TimeSpan::FromSeconds(1);
}

// Only the four chests listed have a factor; a record without a chest type must not get here, as
// it throws.
int QuestUtils::GetChestTypeRewardMultiplier(RewardChestType chest) {
  switch (chest) {
    case RewardChestType::Bronze:
      return 1;
    case RewardChestType::Silver:
      return 2;
    case RewardChestType::Gold:
      return 3;
    case RewardChestType::Diamond:
      return 5;
    default:
      throw std::invalid_argument("Can't define reward multiplier value for " +
                                  std::string(engine::EnumName(chest)) + "chest type!");
  }
}

// Kept apart from the reward factors because they differ for gold, which asks four times the goal
// for three times the reward.
int QuestUtils::GetChestTypeGoalMultiplier(RewardChestType chest) {
  switch (chest) {
    case RewardChestType::Bronze:
      return 1;
    case RewardChestType::Silver:
      return 2;
    case RewardChestType::Gold:
      return 4;
    case RewardChestType::Diamond:
      return 5;
    default:
      throw std::invalid_argument("Can't define goal multiplier value for " +
                                  std::string(engine::EnumName(chest)) + "chest type!");
  }
}

// Negative once the end has passed. The quest must have a finish time, or value() throws.
engine::TimeSpan QuestUtils::GetTimeTillQuestEnd(const Quest& quest, engine::DateTime t) {
  return quest.UserQuestData()->FinishTime.value().Value - t;
}

// Both ends are inclusive, and an end level of 0 means no upper limit: a start of 1005 with an end
// of 0 is open at 1005 and at any later frontier.
bool QuestUtils::IsOpen(const level::QuestData& definition, int frontier) {
  return definition._startLevel <= frontier &&
         (definition._endLevel == 0 || definition._endLevel >= frontier);
}

std::vector<level::QuestType> QuestUtils::GetAvailableQuestTypes(const level::QuestEconomy& economy,
                                                                 int frontier) {
  // One entry for each open definition, repeats included. SelectRandomQuest relies on the repeats
  // as weights, so they must not be removed.
  std::vector<level::QuestType> types;
  for (const auto& definition : economy.DailyQuests()) {
    if (IsOpen(definition, frontier)) types.push_back(definition._type);
  }
  return types;
}

std::optional<level::QuestData> QuestUtils::SelectRandomQuest(
    const level::QuestEconomy& economy, const std::vector<level::QuestTaskType>& current,
    int frontier, bool isWeekly) {
  try {
    // A category in proportion to its open daily definitions.
    std::vector<std::pair<float, level::QuestType>> keyed;
    // Each open definition gets a random key and the lowest key wins. With three open definitions
    // of one category and one of another, the first category wins three times in four.
    for (level::QuestType type : GetAvailableQuestTypes(economy, frontier)) {
      keyed.emplace_back(engine::Random::Value(), type);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (keyed.empty()) throw std::runtime_error("Sequence contains no elements");
    // The category comes from the daily definitions even for a weekly quest, so a weekly
    // definition can be drawn only if its category also has an open daily one.
    const level::QuestType category = keyed.front().second;

    ChanceDraw<const level::QuestData*> draw;
    for (const auto& definition : isWeekly ? economy.WeeklyQuests() : economy.DailyQuests()) {
      // Tasks the player already has are left out, so that one timeline does not offer the same
      // task twice.
      if (definition._type != category || !IsOpen(definition, frontier) ||
          std::find(current.begin(), current.end(), definition._questTaskType) != current.end()) {
        continue;
      }
      draw.Add(definition._chance, &definition);
    }
    // The roll covers the sum of the chances that remain, which need not be 1: with 1 and 3 left,
    // the second is drawn three times in four. If every definition was left out, the sum is 0,
    // nothing is picked and the caller gets no quest.
    const float x = engine::Random::Range(0.0f, draw.sum);
    const auto picked = draw.Pick(x);
    if (!picked) throw std::runtime_error("no definition drawn");
    // A copy is returned, so the result does not depend on the economy's lists.
    return **picked;
  } catch (const std::exception& error) {
    // The exceptions thrown above end here too: failing to find a quest is a normal outcome,
    // logged and returned as empty.
    spdlog::warn("SelectRandomQuest exception - no quest: {}", error.what());
    return std::nullopt;
  }
}

level::EconomyRewardArray QuestUtils::CalculateReward(
    const std::vector<level::QuestEconomyReward>& options) {
  std::vector<const level::EconomyRewardArray*> fixed;
  ChanceDraw<const level::EconomyRewardArray*> draw;
  for (const auto& option : options) {
    // An option of chance 0 is dropped and one of chance 1 is always given. The others compete for
    // a single place: chances 1, 0.25 and 0.75 yield the first option plus one of the other two.
    if (ApproximatelyEqual(option._chance, 0)) continue;
    if (ApproximatelyEqual(option._chance, 1)) {
      fixed.push_back(&option._rewardArray);
    } else {
      draw.Add(option._chance, &option._rewardArray);
    }
  }
  const float x = engine::Random::Range(0.0f, draw.sum);
  // With no competing options the draw is empty, picks nothing, and only the fixed rewards remain.
  if (const auto picked = draw.Pick(x)) fixed.push_back(*picked);
  return CombineRewardArray(fixed);
}

level::EconomyRewardArray QuestUtils::CombineRewardArray(
    const std::vector<const level::EconomyRewardArray*>& bundles) {
  level::EconomyRewardArray result;
  for (const level::EconomyRewardArray* bundle : bundles) {
    *result._coins + *bundle->Coins();
    *result._energy + *bundle->Energy();
    *result._stars + *bundle->Stars();
    // Buffs and boosters are copied because CalculateChestMultiplier later changes their counts in
    // place; sharing them would change the economy's own definitions.
    for (const auto& buff : bundle->ActiveEffects()) {
      result._activeEffects.push_back(std::make_shared<level::ActiveEffectRewardEntity>(*buff));
    }
    for (const auto& booster : bundle->Boosters()) result._boosters.push_back(booster->Clone());
  }
  return result;
}

// Scales in place, so it must run once per record; loaded records are not passed through it again.
// For a gold chest a goal of 10 becomes 40 and 50 coins become 150.
void QuestUtils::CalculateChestMultiplier(player_data::UserQuestData& record) {
  const int reward = GetChestTypeRewardMultiplier(record.ChestType);
  const int goal = GetChestTypeGoalMultiplier(record.ChestType);
  record.QuestData._goalCount *= goal;
  auto& bundle = record.CurrentRewardData.Value;
  // The goal has already been scaled at this point, so a record without a reward still gets its
  // harder goal.
  if (!bundle) return;
  for (level::RewardDataEntity* entity :
       {static_cast<level::RewardDataEntity*>(bundle->_coins.get()),
        static_cast<level::RewardDataEntity*>(bundle->_energy.get()),
        static_cast<level::RewardDataEntity*>(bundle->_stars.get())}) {
    if (entity) entity->SetRewardCount(entity->RewardCount() * reward);
  }
  for (auto& buff : bundle->_activeEffects) buff->SetRewardCount(buff->RewardCount() * reward);
  for (auto& booster : bundle->_boosters) booster->SetRewardCount(booster->RewardCount() * reward);
}

QuestGenerator::QuestGenerator(QuestContext context, level::IEconomySource& economy,
                               std::function<engine::DateTime()> now)
    : _context(std::move(context)), _economy(economy), _now(std::move(now)) {}

std::shared_ptr<const level::QuestEconomy> QuestGenerator::Economy() const {
  return _economy.GetEconomy<level::QuestEconomy>();
}

void QuestGenerator::SetFinishTime(player_data::UserQuestData& record,
                                   QuestTimelineType timeline) const {
  // A loaded record keeps its end. Computing it anew would push the end back at each load, and the
  // quest would never expire.
  if (record.FinishTime) return;
  const engine::DateTime now = _now();
  switch (timeline) {
    case QuestTimelineType::Hourly:
      record.FinishTime = player_data::SaveDateTime(now + engine::TimeSpan::FromHours(1) -
                                                    engine::TimeSpan::FromMinutes(1) -
                                                    engine::TimeSpan::FromSeconds(1));
      break;
    case QuestTimelineType::Daily:
      record.FinishTime = player_data::SaveDateTime(QuestUtils::GetDailyQuestFinishTime(now));
      break;
    case QuestTimelineType::Weekly:
      record.FinishTime = player_data::SaveDateTime(QuestUtils::GetWeeklyQuestFinishTime(now));
      break;
    default:
      break;
  }
}

// The last step for drawn, loaded and fixed quests alike. The end time is written first, so that
// the quest is never handed out without one. The quest works on the given record itself, so its
// progress reaches the save data.
QuestPtr QuestGenerator::CreateQuest(const UserQuestDataPtr& record,
                                     QuestTimelineType timeline) const {
  SetFinishTime(*record, timeline);
  return MakeQuest(_context, record, timeline);
}

// Neither adds the record to the progress data nor saves; the callers do that. The record gets a
// clone of the definition, since its goal is about to be scaled.
QuestPtr QuestGenerator::FromDefinition(level::QuestData definition, RewardChestType chest,
                                        QuestTimelineType timeline) {
  auto record = std::make_shared<player_data::UserQuestData>(definition.Clone(), chest);
  record->CurrentRewardData.Value = std::make_shared<level::EconomyRewardArray>(
      QuestUtils::CalculateReward(definition._rewardArray));
  // Must follow the reward roll, because it scales the rolled counts together with the goal.
  QuestUtils::CalculateChestMultiplier(*record);
  return CreateQuest(record, timeline);
}

QuestPtr QuestGenerator::SelectAvailableQuest(QuestTimelineType timeline, RewardChestType chest,
                                              bool isWeekly) {
  const auto economy = Economy();
  // The economy may be missing; that means no quest rather than an error.
  if (!economy) return nullptr;
  std::vector<level::QuestTaskType> current;
  // Reads the saved records of this timeline, not the controller's list, so quests already
  // collected but not yet expired also block their task.
  for (const auto& record : _context.User.GetQuestProgressData().GetTimelineQuests(timeline)) {
    if (record) current.push_back(record->QuestData._questTaskType);
  }
  const auto definition = QuestUtils::SelectRandomQuest(
      *economy, current, _context.User.GetLastLevelPassedId(), isWeekly);
  if (!definition) return nullptr;
  return FromDefinition(*definition, chest, timeline);
}

std::vector<QuestPtr> QuestGenerator::GenerateDailyQuests(int count) {
  std::vector<QuestPtr> result;
  // Read before the loop because the counter goes up inside it. Starting from 6 generated quests
  // and none held, the new ones are numbered 7, 8 and 9.
  const int before = _context.User.GetGeneratedDailyQuestCount();
  for (int position = count + 1; position <= DailyQuestCount; ++position) {
    QuestPtr quest = SelectAvailableQuest(QuestTimelineType::Daily, DailyChest(position), false);
    // A position without a suitable definition is left empty and the next chest is still tried, so
    // fewer quests than asked for may come back.
    if (!quest) continue;
    // Added inside the loop so that the draw for the next position sees this task and avoids it.
    _context.User.GetQuestProgressData().AddQuest(quest->UserQuestData(), QuestTimelineType::Daily);
    quest->UserQuestData()->SequentialId = before + position;
    result.push_back(quest);
    _context.User.IncreaseGeneratedDailyQuestCount(1);
  }
  ReportDailyGenerated(result);
  return result;
}

std::vector<QuestPtr> QuestGenerator::LoadDailyQuests() {
  std::vector<QuestPtr> result;
  for (const auto& record :
       _context.User.GetQuestProgressData().GetTimelineQuests(QuestTimelineType::Daily)) {
    // Empty records are skipped, so the result can be shorter than the saved list.
    if (record) result.push_back(CreateQuest(record, QuestTimelineType::Daily));
  }
  return result;
}

std::vector<QuestPtr> QuestGenerator::LoadOrGenerateDailyQuests(int currentDailyCount,
                                                                QuestGenerateMode mode) {
  switch (mode) {
    case QuestGenerateMode::LoadOrGenerate: {
      std::vector<QuestPtr> quests = LoadDailyQuests();
      // This mode counts the quests it has just loaded and ignores currentDailyCount, which
      // matters only to Generate.
      if (quests.size() <= 2) {
        for (auto& quest : GenerateDailyQuests(static_cast<int>(quests.size()))) {
          quests.push_back(quest);
        }
      }
      return quests;
    }
    case QuestGenerateMode::Load:
      return LoadDailyQuests();
    case QuestGenerateMode::LoadHardcoded:
      return GetHardCodedQuests(QuestTimelineType::Daily);
    case QuestGenerateMode::Generate:
      return GenerateDailyQuests(currentDailyCount);
  }
  // Reached only with a value outside the enum, as each listed mode returns.
  throw std::invalid_argument(UnknownMode(mode));
}

QuestPtr QuestGenerator::GenerateWeeklyQuest() {
  const int before = _context.User.GetGeneratedWeeklyQuestCount();
  QuestPtr quest = SelectAvailableQuest(QuestTimelineType::Weekly, RewardChestType::Diamond, true);
  // Leaving here keeps the progress data and the counter untouched, so a later attempt starts from
  // the same state.
  if (!quest) return nullptr;
  _context.User.GetQuestProgressData().AddQuest(quest->UserQuestData(), QuestTimelineType::Weekly);
  quest->UserQuestData()->SequentialId = before + 1;
  _context.User.IncreaseGeneratedWeeklyQuestCount(1);
  ReportWeeklyGenerated(*quest);
  return quest;
}

QuestPtr QuestGenerator::LoadOrGenerateWeeklyQuest(QuestGenerateMode mode) {
  auto& weekly = _context.User.GetQuestProgressData().GetTimelineQuests(QuestTimelineType::Weekly);
  switch (mode) {
    case QuestGenerateMode::LoadOrGenerate:
      // Only the first saved weekly record is used, and an empty one counts as none.
      if (!weekly.empty() && weekly.front()) {
        return CreateQuest(weekly.front(), QuestTimelineType::Weekly);
      }
      return GenerateWeeklyQuest();
    case QuestGenerateMode::Load:
      if (!weekly.empty() && weekly.front()) {
        return CreateQuest(weekly.front(), QuestTimelineType::Weekly);
      }
      return nullptr;
    case QuestGenerateMode::LoadHardcoded: {
      auto quests = GetHardCodedQuests(QuestTimelineType::Weekly);
      // Unlike Load, which returns null, a missing first quest throws; the controller catches this
      // and goes on without a weekly quest.
      if (quests.empty()) throw std::out_of_range("Sequence contains no elements");
      return quests.front();
    }
    case QuestGenerateMode::Generate:
      return GenerateWeeklyQuest();
  }
  throw std::invalid_argument(UnknownMode(mode));
}

std::vector<QuestPtr> QuestGenerator::GetHardCodedQuests(QuestTimelineType timeline) {
  // The list is copied from the economy once and reused, so the weekly and daily calls work on the
  // same entries. The pointers collected below refer to this copy.
  if (!_firstQuests) {
    const auto economy = Economy();
    _firstQuests = economy ? economy->FirstQuests() : std::vector<level::HardCodedQuest>{};
  }
  std::vector<const level::HardCodedQuest*> entries;
  for (const auto& entry : *_firstQuests) {
    if (entry.TimelineType == timeline) entries.push_back(&entry);
  }
  // The sort is stable, so entries with equal Order keep their place in the list. Sorting comes
  // before the cut below, which keeps the first three daily entries or the first weekly one.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto* a, const auto* b) { return a->Order < b->Order; });
  const std::size_t take = timeline == QuestTimelineType::Daily ? DailyQuestCount : 1;
  if (entries.size() > take) entries.resize(take);

  std::vector<QuestPtr> result;
  for (const level::HardCodedQuest* entry : entries) {
    // An entry that names no chest keeps None, which is fine here because no multiplier is looked
    // up for first quests.
    RewardChestType chest = RewardChestType::None;
    if (entry->UserQuestData && entry->UserQuestData->contains("ChestType")) {
      engine::json::Read((*entry->UserQuestData)["ChestType"], chest);
    }
    auto record = std::make_shared<player_data::UserQuestData>(entry->QuestData, chest);
    // The quest is made before the reward is filled in; both share the record, so the quest sees
    // the later changes. An entry without any reward option throws at the at(0) below.
    QuestPtr quest = CreateQuest(record, entry->TimelineType);
    record->IsFirstQuest = true;
    // The first option as it stands: no roll and no chest multiplier.
    record->CurrentRewardData.Value = std::make_shared<level::EconomyRewardArray>(
        entry->QuestData._rewardArray.at(0)._rewardArray);
    _context.User.GetQuestProgressData().AddQuest(record, entry->TimelineType);
    result.push_back(quest);
  }
  ReportFirstGenerated(result);
  return result;
}

QuestPtr QuestGenerator::GenerateQuestByTaskType(QuestTimelineType timeline, RewardChestType chest,
                                                 level::QuestTaskType task) {
  const auto economy = Economy();
  const level::QuestData* found = nullptr;
  if (economy) {
    const auto& list =
        timeline == QuestTimelineType::Weekly ? economy->WeeklyQuests() : economy->DailyQuests();
    // Takes the first definition with the task and ignores its level range, its chance and the
    // quests already held, so any listed task can be requested.
    for (const auto& definition : list) {
      if (definition._questTaskType == task) {
        found = &definition;
        break;
      }
    }
  }
  spdlog::info("Trying to create quest of type {}: {}", engine::EnumName(task),
               found ? "Success" : "Failed");
  if (!found) return nullptr;
  // The definition is passed by value, so the quest gets its own copy; the local economy pointer
  // keeps the found entry valid until then.
  QuestPtr quest = FromDefinition(*found, chest, timeline);
  _context.User.GetQuestProgressData().AddQuest(quest->UserQuestData(), timeline);
  _context.User.Save();
  return quest;
}

}  // namespace quests
