// The slot machine's records: reel strips and configuration lists, the attempt lookup, the
// result tests, and the shipped file's promise that every result can be shown on its reel.

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "level/economy/economy_reader.h"
#include "level/economy/meta_economies.h"

namespace level {
namespace {

using E = ReelElement;

// Silences the log for one test. TearDown sets the level to info, not to whatever it was before,
// so a test that needs another level must set it itself. The two aliases below name the same
// class, which gives the suites separate names with one set-up.
class Quiet : public ::testing::Test {
 protected:
  void SetUp() override { spdlog::set_level(spdlog::level::off); }
  void TearDown() override { spdlog::set_level(spdlog::level::info); }
};

using SlotStrips = Quiet;
using SlotAttempts = Quiet;

// A strip is accepted with no brackets, one pair or two, and with blanks or a plus sign around its
// numbers. A number without a named symbol, such as 9, is kept as a raw E value, so code that
// handles symbols must expect values outside the enum's names.
TEST_F(SlotStrips, BracketsAreOptionalAndNumbersStayUnchecked) {
  const struct {
    const char* text;
    std::vector<E> parsed;
  } kCases[] = {
      {"[1;2;3]", {E::Coin, E::Energy, static_cast<E>(3)}},
      {"1;2;3", {E::Coin, E::Energy, static_cast<E>(3)}},
      {"[[1;2;3]]", {E::Coin, E::Energy, static_cast<E>(3)}},
      {"[1;9;1]", {E::Coin, static_cast<E>(9), E::Coin}},
      {"[ 777 ; +5; 555 ]", {E::Wild, E::Move, E::Jackpot}},
      // Malformed strips read as empty, so no spin is drawn from them.
      {"[1;;2]", {}},
      {"[]", {}},
      {"[1,2]", {}},
      {"", {}},
  };
  for (const auto& test : kCases) {
    // The text goes into the second strip and is read back as reel 2: reel numbers start at one
    // here.
    SlotReelArray reels{._reel2 = test.text};
    EXPECT_EQ(reels.GetReelArray(2), test.parsed) << test.text;
  }
  // Reels 1 to 3 exist. Reel 3 reads _reel3, while 0 and 4 fall just outside the range and give an
  // empty strip instead of an error.
  const SlotReelData display{._id = 1, ._reel1 = "[1]", ._reel2 = "[2]", ._reel3 = "[5]"};
  EXPECT_EQ(display.GetReelArray(3), std::vector<E>{E::Move});
  EXPECT_TRUE(display.GetReelArray(0).empty());
  EXPECT_TRUE(display.GetReelArray(4).empty());
}

// Configuration lists take both the semicolon and the comma as separators, where a reel strip with
// a comma reads as empty. The two parsers are therefore not interchangeable.
TEST_F(SlotStrips, ConfigurationListsGiveOneIdPerSpinAndRepeatTheLast) {
  EXPECT_EQ(LevelAttemptSlotParametersData::ParseReelArray("[3;4,4,7]"),
            (std::vector<int>{3, 4, 4, 7}));
  const int kExpected[] = {3, 4, 4, 7};
  for (int spin = 0; spin < 4; ++spin) {
    EXPECT_EQ(LevelAttemptSlotParametersData::GetReelId("[3;4,4,7]", spin), kExpected[spin]);
  }
  // Spins count from zero, so spin 9 lies past the four ids and gets the last one, 7.
  EXPECT_EQ(LevelAttemptSlotParametersData::GetReelId("[3;4,4,7]", 9), 7);
  EXPECT_EQ(LevelAttemptSlotParametersData::GetReelId("", 0), std::nullopt);
  // One unreadable item voids the whole list: spin 0 gets no id although its own item, 4, is a
  // number.
  EXPECT_EQ(LevelAttemptSlotParametersData::GetReelId("[4;x]", 0), std::nullopt);

  // The entry's own getter follows the same rule: with two ids, spin 2 is already past the end and
  // gives 9.
  LevelAttemptSlotParametersData entry;
  entry._freeSpinsReelConfig = "[4;9]";
  EXPECT_EQ(entry.GetFreeSpinReelConfig(2), 9);
}

// The lookup starts at the entry whose index is the attempt count and moves forward past
// unconfigured ones. Of the four entries only index 2 is unconfigured, so attempt 2 is served by
// entry 3, and attempt 7, past the end, by the last entry as well.
TEST_F(SlotAttempts, TheFirstConfiguredEntryAtOrAfterTheAttemptServes) {
  SlotLevelData level{._levelId = 1014};
  level._levelsAttempts.resize(4);
  level._levelsAttempts[2]._isConfigured = false;
  const struct {
    int attempts;
    int used;
  } kCases[] = {{0, 0}, {2, 3}, {7, 3}, {1, 1}};
  for (const auto& test : kCases) {
    // No case expects -5, so a lookup that forgets to write the index it used is caught.
    int used = -5;
    const LevelAttemptSlotParametersData* entry =
        level.GetLevelAttemptSlotParametersData(test.attempts, used);
    EXPECT_EQ(used, test.used) << test.attempts;
    // The result points into the level's own vector and is no copy, so it holds only while that
    // vector is neither resized nor destroyed.
    EXPECT_EQ(entry, &level._levelsAttempts[test.used]);
  }

  // With a single entry there is nothing to move on to: it serves every attempt, even though it is
  // marked unconfigured.
  SlotLevelData single{._levelId = 7, ._levelsAttempts = {{}}};
  single._levelsAttempts[0]._isConfigured = false;
  for (int attempts : {0, 1, 5}) {
    int used = -5;
    EXPECT_EQ(single.GetLevelAttemptSlotParametersData(attempts, used), &single._levelsAttempts[0]);
    EXPECT_EQ(used, 0);
  }

  // Without entries the result is null and the index is overwritten with -1, so a caller can't
  // mistake its old value, 3, for a valid one.
  int used = 3;
  EXPECT_EQ(SlotLevelData{}.GetLevelAttemptSlotParametersData(0, used), nullptr);
  EXPECT_EQ(used, -1);
}

TEST_F(SlotAttempts, AnAbsentConfiguredFlagMeansConfigured) {
  // The pointer cast makes no check at run time, so the table name passed to the reader must be
  // the one that yields a SlotsEconomy.
  const auto economy = std::static_pointer_cast<const SlotsEconomy>(
      ReadEconomy("SlotsEconomy",
                  R"({"_slotLevelConfigData": [{"_levelId": 5, "_levelsAttempts": [{}, {}]}],
          "_slotRewards": [{"_reelMatches": 3, "_reelElement": 777},
                           {"_reelMatches": 2, "_reelElement": "Coin"}]})"));
  int used = -1;
  economy->GetSlotLevelData(5)->GetLevelAttemptSlotParametersData(0, used);
  EXPECT_EQ(used, 0);
  // A reward row may name its symbol by number or by name: 777 and "Coin" both resolve to enum
  // values.
  EXPECT_EQ(economy->SlotRewards()[0].ReelElement(), E::Wild);
  EXPECT_EQ(economy->SlotRewards()[1].ReelElement(), E::Coin);
}

// The count is the unbroken run from reel one. Coin, Energy, Coin gives 1, because the third reel
// is not reached once the second differs. A wild continues another symbol's run, but a wild on
// reel one is not continued by a coin. A wild makes a hyper spin only inside the run: Coin,
// Energy, Wild makes none.
TEST(SlotResults, MatchesCountFromReelOneAndWildsMatch) {
  const struct {
    ReelsContainer result;
    int matches;
    bool jackpot;
    bool hyper;
  } kCases[] = {
      {{E::Coin, E::Wild, E::Coin}, 3, false, true},
      {{E::Coin, E::Energy, E::Coin}, 1, false, false},
      {{E::Wild, E::Coin, E::Coin}, 1, false, true},
      {{E::Wild, E::Wild, E::Jackpot}, 2, false, true},
      {{E::Jackpot, E::Wild, E::Jackpot}, 3, true, true},
      {{E::TutorialJackpot, E::TutorialJackpot, E::TutorialJackpot}, 3, true, false},
      {{E::Coin, E::Energy, E::Wild}, 1, false, false},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(test.result.GetMatchesCount(), test.matches);
    EXPECT_EQ(test.result.IsJackpot(0), test.jackpot);
    EXPECT_EQ(test.result.IsHyperSpin(), test.hyper);
  }
}

// Indexes into a result start at zero, unlike the reel numbers of the strips: Set(2) changes r3.
// This suite does not use the quiet fixture, so it switches the log off and on itself.
TEST(SlotResults, AnIndexPastTheReelsReadsReelOneAndWritesNothing) {
  spdlog::set_level(spdlog::level::off);
  ReelsContainer result{E::Move, E::Coin, E::Energy};
  EXPECT_EQ(result[3], E::Move);
  result.Set(5, E::Wild);
  EXPECT_EQ(result, (ReelsContainer{E::Move, E::Coin, E::Energy}));
  result.Set(2, E::Wild);
  EXPECT_EQ(result.r3(), E::Wild);
  spdlog::set_level(spdlog::level::info);
}

// Both rows ask for three matches. Coin has a row of its own and pays 50; Energy has none and
// falls back to the Any row, which pays 7.
TEST(SlotRewardRows, AnExactRowWinsOverTheAnyRow) {
  SlotsEconomy slots;
  slots._slotRewards.push_back({._id = 1, ._reelMatches = 3, ._reelElement = E::Coin});
  slots._slotRewards.back()._economyRewardArray._coins->SetRewardCount(50);
  slots._slotRewards.push_back({._id = 2, ._reelMatches = 3, ._reelElement = E::Any});
  slots._slotRewards.back()._economyRewardArray._coins->SetRewardCount(7);
  EXPECT_EQ(slots.GetRewardArrayForSlot(3, E::Coin).Coins()->RewardCount(), 50);
  EXPECT_EQ(slots.GetRewardArrayForSlot(3, E::Energy).Coins()->RewardCount(), 7);
}

// A file that can't be opened gives an empty text and no error here. The paths are relative, so
// the tests must run from the directory that holds content.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Display strips and configurations are tied by id. Each symbol that a configuration can draw for
// a reel must also stand on the display strip of that same reel.
TEST_F(SlotAttempts, EveryShippedResultStandsOnItsDisplayStrip) {
  const auto slots = std::static_pointer_cast<const SlotsEconomy>(
      ReadEconomy("SlotsEconomy", ReadFile("content/economy/SlotsEconomy.json")));
  ASSERT_NE(slots, nullptr);
  for (const SlotConfigData& config : slots->SlotConfigs()) {
    const auto display = std::find_if(slots->SlotReels().begin(), slots->SlotReels().end(),
                                      [&](const SlotReelData& r) { return r.Id() == config.ID(); });
    // Stops the test before the end iterator would be dereferenced below.
    ASSERT_NE(display, slots->SlotReels().end()) << config.ID();
    for (const SlotReelArray& set : config.Reels()) {
      for (int reel = 1; reel <= 3; ++reel) {
        const std::vector<E> shown = display->GetReelArray(reel);
        // A malformed strip reads as empty, and the loop below would then pass without checking a
        // single symbol.
        ASSERT_FALSE(set.GetReelArray(reel).empty()) << config.ID();
        for (E symbol : set.GetReelArray(reel)) {
          EXPECT_NE(std::find(shown.begin(), shown.end(), symbol), shown.end())
              << "configuration " << config.ID() << " reel " << reel;
        }
      }
    }
  }
  // An Any row for each count from 1 to 3 means that a result pays by a fallback row even when its
  // symbol has no row of its own.
  for (int matches = 1; matches <= 3; ++matches) {
    EXPECT_TRUE(std::any_of(slots->SlotRewards().begin(), slots->SlotRewards().end(),
                            [&](const SlotRewardData& row) {
                              return row.ReelMatches() == matches && row.ReelElement() == E::Any;
                            }));
  }
  // The first play of 1014 shows a wild on reel 2, of 1025 the jackpot: the tutorials explain them.
  const auto firstResult = [&](int levelId) {
    // Follows the records as a first play does: the entry for attempt 0, its id for free spin 0,
    // the configuration with that id, and that configuration's first set of strips.
    int used = -1;
    const auto* entry =
        slots->GetSlotLevelData(levelId)->GetLevelAttemptSlotParametersData(0, used);
    const int id = *entry->GetFreeSpinReelConfig(0);
    for (const SlotConfigData& config : slots->SlotConfigs()) {
      if (config.ID() == id) return config.Reels().front();
    }
    return SlotReelArray{};
  };
  // The whole strip is compared, not searched: with a single symbol on it, the reel has nothing
  // else to draw.
  EXPECT_EQ(firstResult(1014).GetReelArray(2), std::vector<E>{E::Wild});
  EXPECT_EQ(firstResult(1025).GetReelArray(1), std::vector<E>{E::TutorialJackpot});
}

}  // namespace
}  // namespace level
