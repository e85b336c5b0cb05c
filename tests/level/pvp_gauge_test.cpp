/*
 * Checks how PVP gauges turn figures into points and hold them between 0 and their maximum. A
 * figure's tile count is looked up in the match table and its chain rank in the chain table, and
 * UpdatePts adds both for one figure after another.
 */
#include <gtest/gtest.h>

#include "level/model/match_form.h"
#include "level/pvp/pvp_gauge_models.h"

namespace level {
namespace {

MatchForm Figure(int tiles, int chainRank = 0) {
  MatchForm figure;
  // Null tiles are enough, as the points depend on how many there are.
  figure.AllTiles.assign(static_cast<size_t>(tiles), nullptr);
  figure.ChainRank = chainRank;
  return figure;
}

TEST(PVPGauges, TablesAnswerByStoredFirstAndLastEntries) {
  // Stored order, not numeric order, picks the ends: "5" comes first here.
  const PvpBoosterGaugeModel unordered(0, 100, {{"5", 40}, {"3", 10}, {"4", 20}},
                                       BoosterType::ArrowsRain);
  EXPECT_EQ(unordered.CalcMatchPts(2), 40);  // below the first key (5)
  EXPECT_EQ(unordered.CalcMatchPts(7), 20);  // above the last key (4)

  const PvpColorBombGaugeModel bomb(0, 100, {{"3", 10}, {"4", 20}, {"5", 40}},
                                    {{"1", 2.5f}, {"2", 5.9f}});
  const struct {
    // Fractions are cut, not rounded: 2.5 gives 2 and 5.9 gives 5. An argument of 0 lies below
    // both first keys, 9 above both last ones.
    int argument, match, chain;
  } kCases[] = {{2, 10, 5}, {3, 10, 5}, {4, 20, 5}, {7, 40, 5}, {0, 10, 2}, {1, 10, 2}, {9, 40, 5}};
  for (const auto& c : kCases) {
    EXPECT_EQ(bomb.CalcMatchPts(c.argument), c.match) << c.argument;
    EXPECT_EQ(bomb.CalcChainPts(c.argument), c.chain) << c.argument;
  }
  // Empty tables, a key inside the range without its entry, and keys that are no number: 0.
  const PvpColorBombGaugeModel empty(0, 10, {}, {});
  EXPECT_EQ(empty.CalcMatchPts(3), 0);
  EXPECT_EQ(empty.CalcChainPts(0), 0);
  const PvpColorBombGaugeModel gappy(0, 10, {{"3", 1}, {"6", 9}}, {{"x", 1.0f}});
  EXPECT_EQ(gappy.CalcMatchPts(4), 0);
  EXPECT_EQ(gappy.CalcChainPts(0), 0);
  EXPECT_EQ(PvpBoosterGaugeModel(0, 1, {}, BoosterType::ArrowsRain).CalcChainPts(5), 0);
}

TEST(PVPGauges, FiguresAddInOrderAndClampAtTheTop) {
  PvpColorBombGaugeModel gauge(0, 50, {{"3", 10}, {"4", 20}}, {{"0", 0.0f}, {"1", 3.7f}});
  EXPECT_EQ(gauge.UpdatePts({Figure(3), Figure(4, 1)}), 33);  // 10 + 0, then 20 + 3
  EXPECT_FALSE(gauge.IsFull());
  // 33 + 20 + 20 would be 73; the maximum of 50 holds.
  EXPECT_EQ(gauge.UpdatePts({Figure(4), Figure(4)}), 50);
  EXPECT_TRUE(gauge.IsFull());
  // A plain number replaces the points instead of adding to them, since 50 - 4 would leave 46. It
  // is held to 0..50 as well.
  EXPECT_EQ(gauge.UpdatePts(-4), 0);
  EXPECT_EQ(gauge.UpdatePts(80), 50);
  gauge.DrainPts();
  EXPECT_EQ(gauge.CurrentPts(), 0);
  EXPECT_EQ(PvpBoosterGaugeModel(70, 40, {}, BoosterType::ArrowsRain).CurrentPts(), 40);
}

}  // namespace
}  // namespace level
