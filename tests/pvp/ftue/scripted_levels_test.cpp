// The boards of the scripted first-time matches, played by the engine against the scripted
// server: the lessons of matches A and B wait for figures of exact sizes from the rival's hinted
// swaps, whatever the seed, and match C is the player's to win.
#include <gtest/gtest.h>

#include "battle/attacks/attack_events.h"
#include "pvp/ftue/scripted_match_fixture.h"

namespace pvp::testing {
namespace {

using player_data::PVPFtueStep;

struct FiguresCase {
  const char* name;
  PVPFtueStep step;
  std::vector<int> rivalsFirstFigures;
};

const FiguresCase kFigures[] = {
    {"match A: three, then four", PVPFtueStep::PVPMatchA, {3, 4}},
    {"match B: three, then three", PVPFtueStep::PVPMatchB, {3, 3}},
};

TEST(ScriptedBoards, TheRivalsFirstFiguresAreTheOnesTheLessonsWaitFor) {
  for (const FiguresCase& c : kFigures) {
    for (int32_t seed : {1, 7, 1234, 99991, 2147483646}) {
      ScriptedMatch match;
      match.Create(c.step, seed);
      auto figures = match.World.Record<battle::UnitMatchedEventData>();
      match.Start();
      match.Advance(30);
      ASSERT_GE(figures->size(), c.rivalsFirstFigures.size()) << c.name << ", seed " << seed;
      std::vector<int> first;
      for (size_t i = 0; i < c.rivalsFirstFigures.size(); ++i) first.push_back((*figures)[i].Count);
      EXPECT_EQ(first, c.rivalsFirstFigures) << c.name << ", seed " << seed;
    }
  }
}

// The rival fires every full gauge, as in the game, and each of its extra moves; the player only
// swipes the hint.
TEST(ScriptedBoards, MatchCIsWonByAPlayerWhoPlaysTheHint) {
  for (int32_t seed : {1, 7, 1234, 99991, 31337, 1554188656}) {
    ScriptedMatch match;
    match.Create(PVPFtueStep::PVPMatchC, seed);
    auto finished = match.World.Record<level::PVPGameFinishedMessagePayload>();
    match.PlayByHint(true);
    match.Start();
    match.Advance(400);
    ASSERT_EQ(finished->size(), 1u) << "seed " << seed;
    EXPECT_EQ(finished->front().Outcome.OutcomeType, level::GameOutcomeType::Win)
        << "seed " << seed;
  }
}

}  // namespace
}  // namespace pvp::testing
