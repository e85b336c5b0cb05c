/*
 * Turns level state, rewards, boosters, quests and experience into JSON tables and lists for
 * telemetry events. Board statistics take two steps: a scan of the tile grid gathers count and
 * health totals per type into a BoardCount, and FormatElementsAnalytics then turns those into
 * records with an average. Decimal rounding works on text rather than on binary values, and the
 * averages use it too. Apart from one process-wide callback that supplies the trigger text, the
 * functions keep no state between calls.
 */
#include "telemetry/analytics/analytics_utils.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/json.h"
#include "level/economy/economy_reward_array.h"
#include "level/elements/element_overlay.h"
#include "level/elements/enum_names.h"
#include "level/elements/map_element.h"
#include "level/elements/obstacles.h"
#include "level/elements/targetable.h"
#include "level/model/tile_grid.h"
#include "level/tiles/barricade.h"
#include "level/tiles/tile.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/vertica_event.h"

namespace telemetry {

using engine::json::Value;

namespace {

// Holds the callback in a function-local static, so it is constructed on first use and can be set
// or read regardless of the order in which other globals are initialised. It starts out empty.
std::function<std::string()>& TriggerSource() {
  static std::function<std::string()> source;
  return source;
}

// Indexed by the numeric value of ColorType, so the order here must follow that enum. GetColorName
// and the seeding loop in GetColoredElementCountAnalytics both depend on this, the latter on index
// 0 being the colourless entry.
const char* const kColorNames[] = {"None", "Blue", "Red", "Green", "Violet", "Yellow", "Pink"};

std::string BoosterName(level::BoosterType type) { return level::NameOrNumber(type); }

/// Rounds a plain decimal text ("-12.345") to `places` decimals, halfway cases to the even digit.
std::string RoundDecimalText(std::string_view text, int places) {
  // The sign is taken off first and put back at the end, so rounding acts on the magnitude.
  // "-12.345" to 2 places keeps "34", sees a lone 5 after an even 4 and gives "-12.34"; "12.355"
  // gives "12.36" because the last kept digit is odd.
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  std::string whole(text.substr(0, point));
  std::string fraction = point == std::string_view::npos ? "" : std::string(text.substr(point + 1));
  // Text such as ".5" has no whole part. The "0" also guarantees that digits is not empty further
  // down, where its last character is read even when places is 0.
  if (whole.empty()) whole = "0";
  // Too few decimals to need rounding: the digits are returned without zero padding, so "12.3" to
  // 2 places stays "12.3" and "12." becomes "12".
  if (static_cast<int>(fraction.size()) <= places) {
    return (negative ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
  }
  const std::string kept = fraction.substr(0, static_cast<std::size_t>(places));
  const char next = fraction[static_cast<std::size_t>(places)];
  // Tells an exact half from something above it. In "0.1251" the digit after the kept ones is 5,
  // but the trailing 1 puts the value past halfway, so it rounds up although 2 is even.
  const bool restNonZero =
      fraction.find_first_not_of('0', static_cast<std::size_t>(places) + 1) != std::string::npos;
  // Whole and kept decimals are joined into one digit string so that a carry can cross the decimal
  // point. With places 0 the parity test looks at the last whole digit instead.
  std::string digits = whole + kept;
  const int lastDigit = digits.back() - '0';
  const bool up = next > '5' || (next == '5' && (restNonZero || lastDigit % 2 == 1));
  // Adds one in the last place by hand: trailing nines turn to zero until a smaller digit absorbs
  // the carry.
  if (up) {
    int index = static_cast<int>(digits.size()) - 1;
    while (index >= 0) {
      if (digits[static_cast<std::size_t>(index)] == '9') {
        digits[static_cast<std::size_t>(index)] = '0';
        --index;
      } else {
        ++digits[static_cast<std::size_t>(index)];
        break;
      }
    }
    // The carry ran off the front, so the number gains a digit: "9.996" to 2 places goes from
    // "999" to "000" to "1000".
    if (index < 0) digits.insert(digits.begin(), '1');
  }
  // Measured from the end, because the carry may have lengthened the whole part while the number
  // of decimals stayed fixed. "1000" with two decimals splits into "10" and "00".
  const std::size_t wholeSize = digits.size() - kept.size();
  std::string out = (negative ? "-" : "") + digits.substr(0, wholeSize);
  if (places > 0) out += "." + digits.substr(wholeSize);
  return out;
}

double ToDouble(const std::string& text) {
  // The error result is not checked; from_chars leaves value untouched when it fails, so
  // unreadable text yields 0. It also rejects a leading plus sign, which RoundDecimalText has
  // already removed.
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

int ParseIntOrZero(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Accepts the text only if the whole of it is a number that fits an int. "12" gives 12, while
  // "12a", "+12", an empty string and an overflowing number all give 0.
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

level::ITargetable* AsTargetable(level::MapElement* element) {
  return dynamic_cast<level::ITargetable*>(element);
}

void AddInfoToDictionary(const std::string& key, int health, BoardCount& counts) {
  // Creates the entry if needed, so the loop below is sure to find one. Two elements under the
  // same key with health 3 and 5 leave it at count 2 and total 8.
  AnalyticsUtils::EnsureKeyExistsInDictionary(key, counts);
  for (auto& [name, entry] : counts) {
    if (name != key) continue;
    ++entry.first;
    entry.second += health;
    return;
  }
}

template <class Visit>
void ForEachElement(const level::TileGrid& grid, Visit visit) {
  // Visits row by row, left to right, skipping missing tiles and tiles without a current item.
  // That order decides the order in which types first enter a BoardCount, and so the order of the
  // reported records.
  for (int row = 0; row < grid.Rows(); ++row) {
    for (int column = 0; column < grid.Columns(); ++column) {
      level::Tile* tile = grid.At(row, column);
      if (tile == nullptr || !tile->CurrentItem) continue;
      visit(*tile->CurrentItem);
    }
  }
}

Value RewardTable(std::string_view source, std::string type, int amount) {
  return Value{{"Source", source}, {"Type", std::move(type)}, {"Value", amount}};
}

}  // namespace

std::string AnalyticsExtensions::GetColorName(level::ColorType color) {
  // Throws for values outside 0 to 6 instead of reading past the name table. Value 0 is accepted
  // and gives "None", so callers that want to leave out colourless entries must test for them
  // first.
  const int value = static_cast<int>(color);
  if (value < 0 || value > 6) throw std::invalid_argument("Can't find string value for color!");
  return kColorNames[value];
}

void AnalyticsUtils::SetStageController(std::function<std::string()> triggerSource) {
  // Replaces any callback set earlier. Whatever the callable refers to must outlive its use here,
  // since it is kept until the next call.
  TriggerSource() = std::move(triggerSource);
}

std::string AnalyticsUtils::GetTriggerByValue() {
  // Asks the callback afresh on each call, so the result follows the current state. Without a
  // callback the answer is an empty string; calling an empty std::function would throw.
  return TriggerSource() ? TriggerSource()() : std::string();
}

double AnalyticsUtils::RoundHalfEven(const std::string& decimalText, int places) {
  return ToDouble(RoundDecimalText(decimalText, places));
}

double AnalyticsUtils::RoundHalfEven(double value, int places) {
  // The shortest text that reads back as the value: 12.345 is rounded as written, not as the
  // nearest binary fraction (12.3449999...).
  return RoundHalfEven(fmt::format("{}", value), places);
}

int AnalyticsUtils::TruncateFloat(float value) {
  // Formats the float itself, not a widened double, so 0.1f is seen as "0.1" without extra binary
  // digits. Rounding comes before the cast, which then drops the remaining fraction towards zero:
  // 2.7 becomes 2 and -2.7 becomes -2 once at least one decimal is kept.
  return static_cast<int>(RoundHalfEven(fmt::format("{}", value), MaxFloatDecimalPoints));
}

double AnalyticsUtils::TruncateDecimal(const std::string& decimalText) {
  // Rounds half to even at the shared precision rather than cutting digits off.
  return RoundHalfEven(decimalText, MaxFloatDecimalPoints);
}

// --- rewards

std::vector<std::pair<std::string, int>> AnalyticsUtils::GetRewardsDictionary(
    const std::vector<level::RewardEntityPtr>& rewards) {
  // A vector of pairs with a linear search keeps the kinds in the order they first appear. Only
  // coins, energy, boosters and stars are collected; null rewards and other kinds add nothing.
  std::vector<std::pair<std::string, int>> result;
  auto add = [&result](std::string name, int amount) {
    // Two rewards of one kind are summed, not lost.
    for (auto& [existing, total] : result) {
      if (existing == name) {
        total += amount;
        return;
      }
    }
    result.emplace_back(std::move(name), amount);
  };
  for (const auto& reward : rewards) {
    if (!reward) continue;
    switch (reward->RewardEntityType()) {
      case level::RewardDataEntityType::CoinsReward:
        add("Coins", reward->RewardCount());
        break;
      case level::RewardDataEntityType::EnergyReward:
        add("Energy", reward->RewardCount());
        break;
      case level::RewardDataEntityType::BoosterReward:
        // The downcast is unchecked and relies on the entity type matching the concrete class.
        // Each booster type gets its own key, so different boosters are not summed together.
        add("Booster_" +
                BoosterName(static_cast<const level::BoosterRewardEntity&>(*reward).Booster()),
            reward->RewardCount());
        break;
      case level::RewardDataEntityType::StarsReward:
        add("Stars", reward->RewardCount());
        break;
      default:
        break;
    }
  }
  return result;
}

engine::json::Json AnalyticsUtils::GetHashtableArrayFromRewardsArray(
    const level::EconomyRewardArray& rewards) {
  Value slots = Value::array();
  for (const auto& reward : rewards.GetList()) {
    if (!reward) {
      // A null reward still takes up a slot, which keeps positions in the output equal to
      // positions in the reward list. Unhandled types in the default branch do the same.
      slots.push_back(nullptr);
      continue;
    }
    const int amount = reward->RewardCount();
    switch (reward->RewardEntityType()) {
      case level::RewardDataEntityType::CoinsReward:
        slots.push_back(RewardTable("Rewards", "Coins", amount));
        break;
      case level::RewardDataEntityType::MovesReward:
        slots.push_back(RewardTable("Rewards", "Moves", amount));
        break;
      case level::RewardDataEntityType::ColorBombReward:
        slots.push_back(RewardTable("Rewards", "ColorBomb", amount));
        break;
      case level::RewardDataEntityType::EnergyReward:
        slots.push_back(RewardTable("Rewards", "Energy", amount));
        break;
      case level::RewardDataEntityType::BoosterReward:
        slots.push_back(RewardTable(
            "Rewards",
            "Booster_" +
                BoosterName(static_cast<const level::BoosterRewardEntity&>(*reward).Booster()),
            amount));
        break;
      case level::RewardDataEntityType::StarsReward:
        slots.push_back(RewardTable("Rewards", "Stars", amount));
        break;
      case level::RewardDataEntityType::ActiveEffectReward: {
        const auto& effect = static_cast<const level::ActiveEffectRewardEntity&>(*reward);
        // An effect is labelled by its own type name and carries a colour besides the three common
        // fields. GetColorName throws if that colour is out of range, which abandons the whole
        // array.
        Value table = RewardTable("Rewards", level::NameOrNumber(effect._activeEffectType), amount);
        table["CatColor"] = AnalyticsExtensions::GetColorName(effect._unitColor);
        slots.push_back(std::move(table));
        break;
      }
      default:
        slots.push_back(nullptr);
        break;
    }
  }
  return slots;
}

engine::json::Json AnalyticsUtils::GetHashtableArrayFromRewardsArrayNew(
    const level::EconomyRewardArray& rewards) {
  Value slots = Value::array();
  for (const auto& reward : rewards.GetList()) {
    // Promo rewards are reported as null, just like empty slots, so the indices still line up.
    if (!reward || reward->RewardEntityType() == level::RewardDataEntityType::PromoReward) {
      slots.push_back(nullptr);
      continue;
    }
    Value table{{"Source", "rewards"}};
    switch (reward->RewardEntityType()) {
      case level::RewardDataEntityType::CoinsReward:
        table["Type"] = "coins";
        table["Value"] = reward->RewardCount();
        break;
      case level::RewardDataEntityType::EnergyReward:
        table["Type"] = "energy";
        table["Value"] = reward->RewardCount();
        break;
      case level::RewardDataEntityType::BoosterReward:
        table["Type"] =
            "Booster_" +
            BoosterName(static_cast<const level::BoosterRewardEntity&>(*reward).Booster());
        table["Value"] = reward->RewardCount();
        break;
      // Other types keep the table with only its "Source" field, so a stars reward yields a record
      // without type or value, not a null slot.
      default:
        break;
    }
    slots.push_back(std::move(table));
  }
  return slots;
}

engine::json::Json AnalyticsUtils::RewardEntitiesAsRecords(
    const std::vector<level::RewardEntityPtr>& rewards) {
  Value records = Value::array();
  for (const auto& reward : rewards) {
    if (!reward) {
      records.push_back(nullptr);
      continue;
    }
    // Writes the entity's fields under their member names, with the old count beside the current
    // one. The switch then adds the fields that exist only in particular reward classes.
    Value record{{"RewardEntityType", level::NameOrNumber(reward->RewardEntityType())},
                 {"_count", reward->_count},
                 {"_oldCount", reward->_oldCount}};
    switch (reward->RewardEntityType()) {
      case level::RewardDataEntityType::BoosterReward:
        record["_booster"] =
            BoosterName(static_cast<const level::BoosterRewardEntity&>(*reward).Booster());
        break;
      case level::RewardDataEntityType::ActiveEffectReward: {
        const auto& effect = static_cast<const level::ActiveEffectRewardEntity&>(*reward);
        // The colour goes out as its number here, unlike the reward tables above, which send the
        // colour name.
        record["_unitColor"] = static_cast<int>(effect._unitColor);
        record["_activeEffectType"] = level::NameOrNumber(effect._activeEffectType);
        record["_effectPower"] = engine::json::detail::FloatValue(effect._effectPower);
        break;
      }
      case level::RewardDataEntityType::ColorBombReward:
        record["_maxValue"] = static_cast<const level::ColorBombRewardEntity&>(*reward)._maxValue;
        break;
      default:
        break;
    }
    records.push_back(std::move(record));
  }
  return records;
}

engine::json::Json AnalyticsUtils::RewardsTable(
    const std::vector<std::pair<std::string, int>>& rewards) {
  Value table = Value::object();
  // A repeated name would overwrite the earlier amount. Lists from GetRewardsDictionary have
  // already been merged by name, so nothing is lost for them.
  for (const auto& [name, amount] : rewards) table[name] = amount;
  return table;
}

// --- boosters

engine::json::Json AnalyticsUtils::GetBoostersHashtableFromDictionary(
    const std::map<int, int>& used) {
  constexpr int kBoosterTypeBase = 100;
  Value table = Value::object();
  for (const auto& [key, count] : used) {
    // Keys below 100 are taken as offsets from the base and larger ones as complete type values:
    // key 3 becomes 103, and key 103 stays 103.
    const int type = key < kBoosterTypeBase ? key + kBoosterTypeBase : key;
    table["Booster_" + BoosterName(static_cast<level::BoosterType>(type))] = count;
  }
  return table;
}

engine::json::Json AnalyticsUtils::GetHashtableFromBoostersList(
    const std::vector<BoosterCount>& items) {
  Value table = Value::object();
  // Keyed by booster name without the "Booster_" prefix. If a type occurs twice the last count
  // wins; the array form below keeps both entries.
  for (const auto& item : items) table[BoosterName(item.Type)] = item.Count;
  return table;
}

engine::json::Json AnalyticsUtils::GetHashtableArrayFromBoostersList(
    const std::vector<BoosterCount>& items) {
  Value list = Value::array();
  for (const auto& item : items) list.push_back(Value{{BoosterName(item.Type), item.Count}});
  return list;
}

engine::json::Json AnalyticsUtils::GetHashtableFromDictionary(
    const std::map<std::string, int>& entries) {
  Value table = Value::object();
  for (const auto& [key, value] : entries) table[key] = value;
  return table;
}

engine::json::Json AnalyticsUtils::GetHashtableArrayFromDictionary(
    const std::map<std::string, int>* entries) {
  // The argument is a pointer, so absence can be told apart from emptiness: null throws, while an
  // empty map gives an empty list.
  if (entries == nullptr) throw std::invalid_argument("dictionary");
  Value list = Value::array();
  for (const auto& [key, value] : *entries) list.push_back(Value{{key, value}});
  return list;
}

// --- experience and goals

engine::json::Json AnalyticsUtils::GetHashtableFromXpDictionary(
    const std::map<level::ColorType, int>& xp) {
  Value table = Value::object();
  for (const auto& [color, value] : xp) {
    // Colourless experience is left out, and amounts are sent as text. An amount of 5 for None and
    // 7 for colour value 1 gives {"Blue": "7"}.
    if (color == level::ColorType::None) continue;
    table[AnalyticsExtensions::GetColorName(color)] = std::to_string(value);
  }
  return table;
}

engine::json::Json AnalyticsUtils::GetHashtableArrayFromXpDictionary(
    const std::map<level::ColorType, int>& xp) {
  Value list = Value::array();
  for (const auto& [color, value] : xp) {
    if (color == level::ColorType::None) {
      // Here a None entry keeps its place as null, and amounts remain numbers, so the same input
      // yields a null and {"Blue": 7}.
      list.push_back(nullptr);
    } else {
      list.push_back(Value{{AnalyticsExtensions::GetColorName(color), value}});
    }
  }
  return list;
}

engine::json::Json AnalyticsUtils::GetHashtableArrayFromGoalsDictionary(
    const std::map<int, std::string>* goals) {
  if (goals == nullptr) throw std::invalid_argument("dictionary");
  Value list = Value::array();
  for (const auto& [index, goal] : *goals) {
    // The goal amount arrives as text and must be entirely numeric to survive; "12" is sent as 12
    // and anything ParseIntOrZero rejects as 0.
    list.push_back(
        Value{{"Goal_Number", index}, {"Goals", ParseIntOrZero(goal)}, {"Source", "GoalsLeft"}});
  }
  return list;
}

// --- quests

std::string AnalyticsUtils::QuestTypeText(const QuestData& quest) {
  constexpr int kWeekly = 3;
  // The first-quest flag outranks the timeline. Otherwise timeline types below 3 count as daily
  // and those from 3 up as weekly, so 2 gives "DailyQuest".
  if (quest.IsFirstQuest) return "FirstQuest";
  return quest.TimelineType < kWeekly ? "DailyQuest" : "WeeklyQuest";
}

engine::json::Json AnalyticsUtils::GetHashtableFromQuest(const QuestData& quest,
                                                         const std::optional<std::string>& source) {
  Value table{{"QuestID", quest.TaskType},          {"Count", quest.GoalCount},
              {"Progress", quest.CurrentGoalCount}, {"QuestType", QuestTypeText(quest)},
              {"QuestTask", quest.TaskTypeName},    {"IsFirstQuest", quest.IsFirstQuest},
              {"ChestRewardType", quest.ChestType}};
  // The field appears whenever a source was supplied, even an empty one; only a missing optional
  // leaves it out.
  if (source) table["Source"] = *source;
  // Zero and negative ids are treated as no id, and the key is then absent instead of being sent
  // as 0.
  if (quest.SequentialId > 0) table["SequentialId"] = quest.SequentialId;
  return table;
}

engine::json::Json AnalyticsUtils::GetHashtableDataFromQuest(int questIndex,
                                                             const QuestData& quest) {
  Value table{{"Source", "Quests"},
              {"Quest", questIndex},
              {"Count", quest.GoalCount},
              {"QuestID", quest.TaskType},
              {"QuestType", QuestTypeText(quest)},
              {"QuestTask", quest.TaskTypeName},
              {"IsFirstQuest", quest.IsFirstQuest},
              {"Progress", quest.CurrentGoalCount},
              {"ChestRewardType", quest.ChestType}};
  if (quest.SequentialId > 0) table["SequentialId"] = quest.SequentialId;
  return table;
}

engine::json::Json AnalyticsUtils::GetHashtableArrayFromQuestListNew(
    const std::vector<QuestData>& quests) {
  Value list = Value::array();
  for (std::size_t index = 0; index < quests.size(); ++index) {
    // Quest numbers are zero-based positions in the list, so reordering the quests changes the
    // reported "Quest" values.
    list.push_back(GetHashtableDataFromQuest(static_cast<int>(index), quests[index]));
  }
  return list;
}

VerticaQuestInfo AnalyticsUtils::GetFromQuestInfo(const QuestData& quest, const std::string&) {
  // Fills in what the quest itself knows. Its position in a list is not known here, so
  // GetHashtableArrayFromQuestList sets Quest afterwards.
  VerticaQuestInfo info;
  info.QuestID = quest.TaskType;
  info.Count = quest.GoalCount;
  info.Progress = quest.CurrentGoalCount;
  info.QuestType = QuestTypeText(quest);
  info.QuestTask = quest.TaskTypeName;
  info.IsFirstQuest = quest.IsFirstQuest;
  info.ChestRewardType = quest.ChestType;
  return info;
}

engine::json::Json AnalyticsUtils::GetHashtableArrayFromQuestList(
    const std::vector<QuestData>& quests, const std::string& source) {
  Value list = Value::array();
  for (std::size_t index = 0; index < quests.size(); ++index) {
    VerticaQuestInfo info = GetFromQuestInfo(quests[index], source);
    info.Quest = static_cast<int32_t>(index);
    // Serialises the record and parses it back, so the field names and layout come from the type's
    // own JSON conversion and need not be repeated here.
    list.push_back(engine::json::Parse(engine::json::ToText(info)));
  }
  return list;
}

// --- board contents

int AnalyticsUtils::GetScoutCountOnField(const level::TileGrid& grid) {
  int count = 0;
  ForEachElement(grid, [&count](level::MapElement& element) {
    if (element.ElementType() == level::ElementType::Scout) ++count;
  });
  return count;
}

engine::json::Json AnalyticsUtils::GetColoredElementCountAnalytics(const level::TileGrid& grid,
                                                                   level::ElementType type) {
  Value counts = Value::object();
  // Starts at 1 to skip "None" and seeds the six colours with 0, so colours missing from the board
  // are still reported. It also means the read of the old count below finds a number.
  for (int color = 1; color <= 6; ++color) counts[kColorNames[color]] = 0;
  ForEachElement(grid, [&](level::MapElement& element) {
    // An element of the counted type without a colour has no entry to count under.
    if (element.ElementType() != type || element.ColorType() == level::ColorType::None) return;
    const std::string name = AnalyticsExtensions::GetColorName(element.ColorType());
    counts[name] = counts[name].get<int>() + 1;
  });
  return counts;
}

engine::json::Json AnalyticsUtils::GetAdvantagesInformationInLevelPerType(
    const level::TileGrid& grid) {
  int count = 0;
  int moves = 0;
  ForEachElement(grid, [&](level::MapElement& element) {
    if (element.ElementType() != level::ElementType::SleepingPotion) return;
    // Counted by element type, before the cast; only the bonus moves need the concrete class.
    // Potions worth 3 and 2 moves give count 2 and total 5.
    ++count;
    if (const auto* potion = dynamic_cast<const level::SleepingPotion*>(&element)) {
      moves += potion->MoveCount;
    }
  });
  // The list holds exactly one record, with zeros when the board has no potions.
  return Value::array(
      {Value{{"Type", SleepingPotion}, {"Count", count}, {"Total Bonus Moves Available", moves}}});
}

BoardCount AnalyticsUtils::GetObstacleCountAnalytics(
    const level::TileGrid& grid, const std::vector<std::shared_ptr<level::Mountain>>& barricades) {
  BoardCount counts;
  ForEachElement(grid, [&](level::MapElement& element) {
    const level::ElementType type = element.ElementType();
    level::ITargetable* target = AsTargetable(&element);
    // Bosses and enemies have their own reports and sleeping potions are covered by the advantages
    // report, so they are kept out of the obstacle totals.
    if (target != nullptr && !level::IsBossType(type) && !element.IsEnemy() &&
        type != level::ElementType::SleepingPotion && type != level::ElementType::EnemyPart) {
      AddInfoToDictionary(level::NameOrNumber(type), target->CurrentHealth(), counts);
    }
    // Overlays are examined even when the element beneath was excluded above, so one tile can add
    // several entries. Those without health are skipped.
    for (const auto& overlay : element.ElementOverlays()) {
      if (auto* health = dynamic_cast<level::ITargetable*>(overlay.get())) {
        AddInfoToDictionary(level::NameOrNumber(overlay->Type()), health->CurrentHealth(), counts);
      }
    }
  });
  // Barricades come in a separate list because the grid scan only looks at each tile's current
  // item. Other kinds in the list are counted as mountains with zero health, so they raise the
  // count but not the total.
  for (const auto& barricade : barricades) {
    if (!barricade) continue;
    if (barricade->GetBarricadeType() == level::BarricadeType::Barricade) {
      const auto* health = dynamic_cast<const level::ITargetable*>(barricade.get());
      AddInfoToDictionary(Barricades, health ? health->CurrentHealth() : 0, counts);
    } else {
      AddInfoToDictionary(Mountains, 0, counts);
    }
  }
  return counts;
}

BoardCount AnalyticsUtils::GetEnemyInformationInLevelPerType(const level::TileGrid& grid) {
  BoardCount counts;
  ForEachElement(grid, [&](level::MapElement& element) {
    level::ITargetable* target = AsTargetable(&element);
    // The boss test comes before the enemy test, so a boss is left to the next method even if it
    // also reports itself as an enemy.
    if (target == nullptr || level::IsBossType(element.ElementType()) || !element.IsEnemy()) return;
    AddInfoToDictionary(level::NameOrNumber(element.ElementType()), target->CurrentHealth(),
                        counts);
  });
  return counts;
}

BoardCount AnalyticsUtils::GetBossEnemyInformationInLevelPerType(const level::TileGrid& grid) {
  BoardCount counts;
  ForEachElement(grid, [&](level::MapElement& element) {
    level::ITargetable* target = AsTargetable(&element);
    // The type alone decides; IsEnemy is not consulted. Together with the boss exclusion in the
    // enemy scan, this keeps an element from being counted in both.
    if (target == nullptr || !level::IsBossType(element.ElementType())) return;
    AddInfoToDictionary(level::NameOrNumber(element.ElementType()), target->CurrentHealth(),
                        counts);
  });
  return counts;
}

engine::json::Json AnalyticsUtils::FormatElementsAnalytics(const BoardCount& counts,
                                                           bool keepEmptyTypes) {
  Value list = Value::array();
  for (const auto& [type, entry] : counts) {
    const auto [count, total] = entry;
    if (count == 0 && !keepEmptyTypes) continue;
    // The zero check avoids dividing by zero for types that were only seeded, and the cast avoids
    // integer division. A total of 8 over 3 elements gives 2.67; 1 over 8 is 0.125 and rounds to
    // 0.12, half to even.
    const double average =
        count == 0 || total == 0 ? 0.0 : RoundHalfEven(static_cast<double>(total) / count, 2);
    list.push_back(
        Value{{"Type", type}, {"Count", count}, {"Total HP", total}, {"Average HP", average}});
  }
  return list;
}

void AnalyticsUtils::EnsureKeyExistsInDictionary(const std::string& key, BoardCount& counts) {
  // Leaves an existing entry and its totals alone, so repeated calls are harmless. Seeded entries
  // stay at zero until something is added, and FormatElementsAnalytics drops them unless told to
  // keep empty types.
  for (const auto& [name, entry] : counts) {
    if (name == key) return;
  }
  counts.emplace_back(key, std::pair{0, 0});
}

// --- attack buffs

engine::json::Json AnalyticsUtils::FormatActiveEffectsForTelemetry(
    const std::vector<ActiveEffectInfo>& effects) {
  Value table = Value::object();
  for (const auto& effect : effects) {
    const std::string type = level::NameOrNumber(effect.Type);
    // The array is created only for the first effect of a type, so later ones append to it. Two
    // effects of one type end up as two objects under a single key, in input order, with durations
    // sent as text.
    if (!table.contains(type)) table[type] = Value::array();
    table[type].push_back(Value{{"CatColor", AnalyticsExtensions::GetColorName(effect.Color)},
                                {"Duration", std::to_string(effect.Duration)}});
  }
  return table;
}

}  // namespace telemetry
