/*
 * Checks the helpers that turn rewards, boosters, goals, board counts and numbers into the tables
 * that analytics events carry. Most tests build a small input, wrap the helper's result in a JSON
 * Value and compare it whole with the expected JSON, so a changed key, value or array position
 * fails. The counter tests first feed ActionPhaseAnalyticsData through its own calls and then read
 * the collected fields. No backend or fixture is involved; the address test alone depends on the
 * machine it runs on.
 */
#include <arpa/inet.h>

#include <gtest/gtest.h>

#include "engine/json.h"
#include "level/economy/economy_reward_array.h"
#include "telemetry/analytics/action_phase_data.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/analytics_utils.h"
#include "telemetry/analytics/event_builder.h"

namespace telemetry {
namespace {

using engine::json::Value;

level::EconomyRewardArray CoinsAndLeaderGang() {
  level::EconomyRewardArray rewards;
  rewards.SetCoins(std::make_shared<level::CoinsRewardEntity>(50));
  rewards.SetBoosters(
      {std::make_shared<level::BoosterRewardEntity>(level::BoosterType::LeaderGang, 1)});
  return rewards;
}

TEST(AnalyticsUtilsTest, RewardsInTheOldAndTheNewListForm) {
  const auto rewards = CoinsAndLeaderGang();
  EXPECT_EQ(Value(AnalyticsUtils::GetHashtableArrayFromRewardsArray(rewards)),
            Value::parse(R"([{"Source":"Rewards","Type":"Coins","Value":50},
                             {"Source":"Rewards","Type":"Booster_LeaderGang","Value":1}])"));
  // The new form lowers the source and the coins type but leaves the booster's name as it was, so
  // a blanket lower-casing would break it.
  EXPECT_EQ(Value(AnalyticsUtils::GetHashtableArrayFromRewardsArrayNew(rewards)),
            Value::parse(R"([{"Source":"rewards","Type":"coins","Value":50},
                             {"Source":"rewards","Type":"Booster_LeaderGang","Value":1}])"));
  // Two rewards of one kind are summed.
  const auto byName = AnalyticsUtils::GetRewardsDictionary(
      {std::make_shared<level::CoinsRewardEntity>(5), std::make_shared<level::CoinsRewardEntity>(7),
       std::make_shared<level::MovesRewardEntity>(3)});
  // 5 + 7 gives 12 under one key, while the moves reward of 3 yields no entry at all.
  EXPECT_EQ(byName, (std::vector<std::pair<std::string, int>>{{"Coins", 12}}));
}

TEST(AnalyticsUtilsTest, CountersBecomeTheirTables) {
  ActionPhaseAnalyticsData counters;
  counters.Reset();
  counters.UseBooster(101);
  counters.UseBooster(101);
  // Id -1 is counted as a colour bomb and must not turn up in the booster table, which holds just
  // the two uses of 101.
  counters.UseBooster(-1);
  EXPECT_EQ(counters.ColorBombUsed, 1);
  EXPECT_EQ(Value(AnalyticsUtils::GetBoostersHashtableFromDictionary(*counters.BoostersUsed)),
            (Value{{"Booster_LeaderGang", 2}}));
  // Goal amounts arrive as text: "3" becomes the number 3, and a blank text becomes 0 instead of
  // failing.
  const std::map<int, std::string> goals{{0, "3"}, {1, " "}};
  EXPECT_EQ(Value(AnalyticsUtils::GetHashtableArrayFromGoalsDictionary(&goals)),
            Value::parse(R"([{"Goal_Number":0,"Goals":3,"Source":"GoalsLeft"},
                             {"Goal_Number":1,"Goals":0,"Source":"GoalsLeft"}])"));
  EXPECT_THROW(AnalyticsUtils::GetHashtableArrayFromGoalsDictionary(nullptr),
               std::invalid_argument);
}

TEST(AnalyticsUtilsTest, TurnsKeepTheirLastActionAndOnlyCountWhileOpen) {
  ActionPhaseAnalyticsData counters;
  counters.AddDamage(99);  // no turn open
  counters.TurnStarts();
  counters.OnSwipeEvent(4);
  // The open turn sums its damage, 20 + 10 = 30; the 99 from before TurnStarts must not leak into
  // it.
  counters.AddDamage(20);
  counters.AddDamage(10);
  counters.AddHit();
  counters.AddHit();
  counters.TurnEnds();
  counters.TurnStarts();
  counters.OnSwipeEvent(3);
  // This replaces the swipe logged just before in the same turn. The second argument leaves
  // TargetType unset for this booster.
  counters.OnBoosterUsedEvent(101, "ignored");
  counters.TurnEnds();
  counters.TurnStarts();
  counters.TurnEnds();  // a turn without action stays open and is dropped
  ASSERT_EQ(counters.GameActionEntries.size(), 2u);
  EXPECT_EQ(counters.GameActionEntries[0].ActionType, "Swipe-4");
  EXPECT_EQ(counters.GameActionEntries[0].Damage, 30);
  EXPECT_EQ(counters.GameActionEntries[0].Hits, 2);
  EXPECT_EQ(counters.GameActionEntries[1].ActionType, "Booster-LeaderGang");
  EXPECT_FALSE(counters.GameActionEntries[1].TargetType.has_value());
}

TEST(AnalyticsUtilsTest, NumbersRoundHalfToEvenInDecimal) {
  // The result fits rounding to three decimals before the fraction is cut: 2.9996 becomes 3.000
  // and gives 3, 2.9994 becomes 2.999 and gives 2.
  EXPECT_EQ(AnalyticsUtils::TruncateFloat(2.9996f), 3);
  EXPECT_EQ(AnalyticsUtils::TruncateFloat(2.9994f), 2);
  // Both inputs are exact ties at the third decimal, so the even neighbour wins: 4.998 over 4.999,
  // then 5.000 over 4.999. They are passed as text because a binary double cannot hold 4.9985
  // exactly and the tie would be lost.
  EXPECT_DOUBLE_EQ(AnalyticsUtils::TruncateDecimal("4.9985"), 4.998);
  EXPECT_DOUBLE_EQ(AnalyticsUtils::TruncateDecimal("4.9995"), 5.0);
  EXPECT_DOUBLE_EQ(AnalyticsUtils::RoundHalfEven(2.0 / 3.0, 2), 0.67);
}

TEST(AnalyticsUtilsTest, ObstaclesBarricadesAndQuestsAreNamedAsTheFormatWants) {
  BoardCount counts;
  // New keys are appended in call order, which is why the entries can be filled by index right
  // after each call.
  AnalyticsUtils::EnsureKeyExistsInDictionary("Box", counts);
  // The pair is count and total hit points, so the average is 6 / 3 = 2.0.
  counts[0].second = {3, 6};
  AnalyticsUtils::EnsureKeyExistsInDictionary("Mountains", counts);
  counts[1].second = {1, 0};
  AnalyticsUtils::EnsureKeyExistsInDictionary("Empty", counts);
  // With false, the untouched "Empty" entry is left out; "Mountains" stays because its count is 1,
  // although its hit points are 0. With true, the three entries all appear.
  EXPECT_EQ(Value(AnalyticsUtils::FormatElementsAnalytics(counts, false)),
            Value::parse(R"([{"Type":"Box","Count":3,"Total HP":6,"Average HP":2.0},
                             {"Type":"Mountains","Count":1,"Total HP":0,"Average HP":0.0}])"));
  EXPECT_EQ(Value(AnalyticsUtils::FormatElementsAnalytics(counts, true)).size(), 3u);

  QuestData weeklyFirst;
  weeklyFirst.TimelineType = 3;
  // The first-quest flag outranks the timeline type; once it is cleared, type 3 gives the weekly
  // name.
  weeklyFirst.IsFirstQuest = true;
  EXPECT_EQ(AnalyticsUtils::QuestTypeText(weeklyFirst), "FirstQuest");
  weeklyFirst.IsFirstQuest = false;
  EXPECT_EQ(AnalyticsUtils::QuestTypeText(weeklyFirst), "WeeklyQuest");
  EXPECT_EQ(AnalyticsExtensions::GetColorName(level::ColorType::Color6), "Pink");
  EXPECT_THROW(AnalyticsExtensions::GetColorName(static_cast<level::ColorType>(7)),
               std::invalid_argument);
}

// Forms that no event uses today: each array holds the one-entry tables of its table form.
TEST(AnalyticsUtilsTest, TheArrayFormsHoldOneEntryTablesInOrder) {
  const std::vector<BoosterCount> boosters{{level::BoosterType::LeaderGang, 2},
                                           {level::BoosterType::LeaderCross, 1}};
  const Value table = AnalyticsUtils::GetHashtableFromBoostersList(boosters);
  const Value list = AnalyticsUtils::GetHashtableArrayFromBoostersList(boosters);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(table.size(), 2u);
  // Looking each entry's single key up in the table proves that both forms agree without relying
  // on the table's own order.
  for (const Value& entry : list) {
    ASSERT_EQ(entry.size(), 1u);
    EXPECT_EQ(table.at(entry.begin().key()), entry.begin().value());
  }
  EXPECT_EQ(list[0].begin().value(), 2);

  const std::map<std::string, int> entries{{"a", 1}, {"b", 2}};
  EXPECT_EQ(Value(AnalyticsUtils::GetHashtableFromDictionary(entries)),
            (Value{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(Value(AnalyticsUtils::GetHashtableArrayFromDictionary(&entries)),
            Value::parse(R"([{"a":1},{"b":2}])"));
  // An empty map must give an empty object, not null; the array form takes a pointer instead and
  // refuses null.
  EXPECT_EQ(Value(AnalyticsUtils::GetHashtableFromDictionary({})), Value::object());
  EXPECT_THROW(AnalyticsUtils::GetHashtableArrayFromDictionary(nullptr), std::invalid_argument);

  // Colour None keeps its place as null in the array and is left out of the table.
  const std::map<level::ColorType, int> xp{
      {level::ColorType::None, 9}, {level::ColorType::Color1, 10}, {level::ColorType::Color2, 20}};
  EXPECT_EQ(Value(AnalyticsUtils::GetHashtableArrayFromXpDictionary(xp)),
            Value::parse(R"([null,{"Blue":10},{"Red":20}])"));
  // The table form writes the amounts as text, "10", where the array form keeps them as numbers.
  EXPECT_EQ(Value(AnalyticsUtils::GetHashtableFromXpDictionary(xp)),
            Value::parse(R"({"Blue":"10","Red":"20"})"));
}

// The address is the first IPv4 one that is not private; none gives the empty text.
TEST(AnalyticsUtilsTest, TheDeviceAddressIsNeverAPrivateOrLoopbackOne) {
  const std::string ip = AnalyticsEventBuilderBase::GetIP();
  // A machine without a public address passes here, since the empty text is a valid answer.
  if (ip.empty()) return;
  in_addr address{};
  ASSERT_EQ(inet_pton(AF_INET, ip.c_str(), &address), 1) << ip;
  // Host byte order puts the first octet in the top bits, so the shifts below compare leading
  // octets.
  const std::uint32_t host = ntohl(address.s_addr);
  EXPECT_NE(host >> 24, 10u) << ip;
  EXPECT_NE(host >> 24, 127u) << ip;
  // The top 12 bits cover 172.16.x.x to 172.31.x.x: (172 << 4) | 1 = 2753 is shared by that whole
  // range.
  EXPECT_NE(host >> 20, (172u << 4) | 1u) << ip;
  EXPECT_NE(host >> 16, (192u << 8) | 168u) << ip;
}

}  // namespace
}  // namespace telemetry
