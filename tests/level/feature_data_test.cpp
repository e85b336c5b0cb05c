/*
 * Checks level features beyond the rules of single elements: the colour bomb gauge, the price of
 * continuing, mission targets and the reading of damaged level files. Some tests work on plain
 * data objects; others create a BoardWorld first and then read or draw a level. The last test
 * compiles a small level to JSON and damages that text byte by byte.
 */
#include <gtest/gtest.h>

#include "drawn_level.h"
#include "level/economy/level_economy.h"
#include "level/level_file_error.h"

namespace level {
namespace {

using testing::BoardWorld;

// Repeats one tile, which is enough where just the number of units counts; static keeps the
// pointers valid after the return.
MatchForm Figure(int units, int chainRank) {
  static Tile tile;
  MatchForm figure;
  figure.AllTiles.assign(static_cast<size_t>(units), &tile);
  figure.ChainRank = chainRank;
  return figure;
}

TEST(FeatureData, TheColourBombGaugeFillsBySizeAndChain) {
  ColorBombConfigsData config;
  config._chainCascadeBonus = {0.5f, 1.5f};
  // The value adds up over the three calls. First, 4 units give 1 and 7 give 4, rank 0 adds 0.5
  // and rank 5 uses the last bonus, 1.5, together 7. The last call would reach 9 + 4 = 13 and
  // stops at 10; without a config there is no chain bonus.
  ColorBombData bomb;  // 0, 1, 2, 3, 4 points for 3 to 7 units, gauge of 10
  bomb.Combo = {Figure(4, 0), Figure(7, 5)};
  EXPECT_EQ(bomb.UpdateColorBombValue(&config), 1 + 0.5f + 4 + 1.5f);
  bomb.Combo = {Figure(2, 1), Figure(8, 0)};  // no size points, only the chain bonuses
  EXPECT_EQ(bomb.UpdateColorBombValue(&config), 7 + 1.5f + 0.5f);
  bomb.Combo = {Figure(7, 0)};
  EXPECT_EQ(bomb.UpdateColorBombValue(nullptr), 10);  // clamped by the gauge
}

TEST(FeatureData, EachContinueCostsTheNextOffer) {
  LooseByTurnsData moves;
  EXPECT_EQ(moves.GetMovesBuyData(1010), nullptr);
  LooseByTurnsData::Offers offers;
  for (int cost : {10, 20, 30}) {
    auto offer = std::make_shared<MovesBuyData>();
    offer->_cost = cost;
    offers.push_back(offer);
  }
  moves.SetMovesBuy(offers);
  moves.CountOfBuys = 3;
  EXPECT_EQ(moves.GetMovesBuyData(1009)->Cost(), 10);  // below 1010 always the first
  // From 1010 on, the count is a zero-based index: 1 gives the offer of 20, and 5 lies past the
  // end.
  moves.CountOfBuys = 1;
  EXPECT_EQ(moves.GetMovesBuyData(1010)->Cost(), 20);
  moves.CountOfBuys = 5;
  EXPECT_EQ(moves.GetMovesBuyData(1010)->Cost(), 30);  // the last one repeats
}

TEST(FeatureData, PresetsReplaceTheLevelsColourBomb) {
  BoardWorld world;
  ColorBombConfigsData presets;
  ColorBombData quick;
  quick.ConfigName = "Quick";
  quick.MaxValue = 4;
  quick.SetValue(3);
  quick.Match3 = 2;
  presets._colorBombDataPresets.push_back(quick);
  // Must be in place before ReconcileColorBombConfig looks a name up. A level without ConfigName
  // keeps its own numbers.
  world.Economy.Global->_colorBombConfigsData = std::make_shared<ColorBombConfigsData>(presets);

  auto manual = LevelFileReader::Read(R"({"cb_data": {"MaxValue": 20, "Value": 15}})");
  manual->ReconcileColorBombConfig();
  EXPECT_EQ(manual->ColorBombLevelData().MaxValue, 20);
  auto named = LevelFileReader::Read(R"({"cb_data": {"ConfigName": "Quick"}})");
  named->ReconcileColorBombConfig();
  EXPECT_EQ(named->ColorBombLevelData().MaxValue, 4);
  EXPECT_EQ(named->ColorBombLevelData().Value(), 3);
  EXPECT_EQ(named->ColorBombLevelData().Match3, 2);
  auto missing = LevelFileReader::Read(R"({"cb_data": {"ConfigName": "Slow", "MaxValue": 7}})");
  missing->ReconcileColorBombConfig();  // logged, the level's values stay
  EXPECT_EQ(missing->ColorBombLevelData().MaxValue, 7);
}

TEST(FeatureData, AFreshRuntimeContainer) {
  const TemporaryDataContainer data;
  EXPECT_TRUE(data.MatchForms.empty());
  EXPECT_TRUE(data.ExperienceData.empty());
  EXPECT_EQ(data.ConveyorState, ComponentState::Skipped);
  EXPECT_FALSE(data.ThiefTime);
  EXPECT_FALSE(data.SkipThief);
  EXPECT_EQ(data.ScoreCount, 0);
  EXPECT_EQ(data.LevelData, nullptr);
}

TEST(FeatureData, AMarkedTargetDecidesForItself) {
  BoardWorld world;
  auto model =
      testing::DrawLevel("mission DestroyElements target=Guardian global\nboard\n  g r\nend\n");
  model->InitializeMissions();
  const auto guardian = model->GetGeneralTile(0, 0)->CurrentItem->GetTarget();
  const auto ram = model->GetGeneralTile(0, 1)->CurrentItem->GetTarget();
  TargetsData target{.Target = guardian, .TargetTile = model->GetGeneralTile(0, 0)};
  EXPECT_TRUE(model->IsMissionTarget(target));
  TargetsData other{.Target = ram, .TargetTile = model->GetGeneralTile(0, 1)};
  EXPECT_FALSE(model->IsMissionTarget(other));
  // The flag on the target outweighs the mission, which names Guardian: the same ram is refused
  // before and accepted after.
  ram->SetIsMissionTarget(true);
  EXPECT_TRUE(model->IsMissionTarget(other));
}

TEST(FeatureData, NoCutOfALevelFileCrashes) {
  const auto text = LevelTextCompiler::Compile(
                        testing::LevelText("mission KillAllEnemies global\nbarricade 0 0 1 0\n"
                                           "board\n  Rs gb\n  Bi Ye\nend\n"),
                        "chapter.txt")
                        .at(0)
                        .Json;
  // The untouched text has to read, or the failures below would prove nothing.
  ASSERT_NO_THROW(LevelFileReader::Read(text));
  // Length 0 is included and the full length left out. This relies on the text ending in its
  // closing brace: with a trailing newline the longest cut would still read.
  for (size_t length = 0; length < text.size(); ++length) {
    EXPECT_THROW(LevelFileReader::Read(text.substr(0, length)), LevelFileError) << length;
  }
  // Every byte turned into another kind of value still fails cleanly, or reads.
  for (size_t at = 0; at < text.size(); ++at) {
    for (const char* replacement : {"\"", "9", "[", "-"}) {
      std::string mutated = text;
      mutated.replace(at, 1, replacement);
      // Reading and LevelFileError both pass; an exception of another type leaves the loop and
      // fails the test.
      try {
        LevelFileReader::Read(mutated);
      } catch (const LevelFileError&) {
      }
    }
  }
}

}  // namespace
}  // namespace level
