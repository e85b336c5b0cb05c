/*
 * Holds the random generator to exact sequences, so that a change in its mixing steps or in the
 * samples a call uses shows up as a different number. Draws are compared either with literal
 * values or with a second generator of the same seed, whose next draw reveals how far the first
 * has advanced.
 */
#include "level/random/deterministic_random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace level {
namespace {

std::vector<int32_t> FirstDraws(int32_t seed, int count = 4) {
  DeterministicRandom random(seed);
  std::vector<int32_t> draws;
  for (int i = 0; i < count; ++i) draws.push_back(random.Next());
  return draws;
}

TEST(DeterministicRandom, GivesTheFixedSequencesOfItsSeeds) {
  struct Case {
    int32_t seed;
    std::vector<int32_t> draws;
  };
  const Case kCases[] = {
      {0, {1559595546, 1755192844, 1649316166, 1198642031}},
      {1, {534011718, 237820880, 1002897798, 1657007234}},
      {42, {1434747710, 302596119, 269548474, 1122627734}},
      {123456789, {1091672793, 381850644, 1335622286, 865414785}},
      // The largest seed and the smallest both wrap in the mixing steps.
      {INT_MAX, {1559595546, 1755192844, 1649316172, 1198642031}},
  };
  for (const Case& c : kCases) EXPECT_EQ(FirstDraws(c.seed), c.draws) << "seed " << c.seed;
}

TEST(DeterministicRandom, SeedsThatMeanTheSameGiveTheSameSequence) {
  EXPECT_EQ(FirstDraws(-42, 20), FirstDraws(42, 20));
  EXPECT_EQ(FirstDraws(INT_MIN, 20), FirstDraws(INT_MAX, 20));
  // Among the first four draws these two seeds differ only in the third, 1649316166 against
  // 1649316172, so a shorter comparison could miss the difference.
  EXPECT_NE(FirstDraws(0, 20), FirstDraws(INT_MAX, 20));
}

TEST(DeterministicRandom, CountsCallsNotSamples) {
  DeterministicRandom a(7);
  DeterministicRandom b(7);
  EXPECT_EQ(a.Range(3, 13), 6);
  EXPECT_EQ(a.Range(5, 5), 5);  // still one sample
  EXPECT_EQ(a.Next(0), 0);      // and one more
  a.Range(INT_MIN, INT_MAX);    // two samples, one call
  EXPECT_EQ(a.CurrentRandomCount(), 4);
  // The four calls on the other generator used 1 + 1 + 1 + 2 = 5 samples, so five draws bring this
  // one level with it.
  for (int i = 0; i < 5; ++i) b.Next();
  EXPECT_EQ(a.Next(), b.Next());
  a.Initialize(7);
  EXPECT_EQ(a.CurrentRandomCount(), 0);
  EXPECT_EQ(a.Range(3, 13), 6);
}

TEST(DeterministicRandom, ARangeWiderThanOneSampleTakesTwo) {
  DeterministicRandom random(7);
  EXPECT_EQ(random.Range(INT_MIN, INT_MAX), 822959690);
  DeterministicRandom narrow(7);
  // The width of this range still fits in an int32_t, so one sample is enough, unlike the full
  // range from INT_MIN.
  narrow.Range(0, INT_MAX);
  DeterministicRandom one(7);
  one.Next();
  EXPECT_EQ(narrow.Next(), one.Next());
}

TEST(DeterministicRandom, FloatsHaveTwoDecimalsAndReachTheBounds) {
  DeterministicRandom random(7);
  const float kExpected[] = {0.38f, 0.87f, 0.66f, 0.05f, 0.37f, 0.68f};
  for (float expected : kExpected) EXPECT_EQ(random.Range(0.0f, 1.0f), expected);
  bool sawZero = false;
  bool sawOne = false;
  // Steps of 0.01 from 0 to 1 give 101 possible values, and the fixed seed makes the result of
  // these 2000 draws repeatable.
  for (int i = 0; i < 2000; ++i) {
    const float value = random.Range(0.0f, 1.0f);
    EXPECT_NEAR(value * 100.0f, std::round(value * 100.0f), 1e-3);
    sawZero = sawZero || value == 0.0f;
    sawOne = sawOne || value == 1.0f;
  }
  EXPECT_TRUE(sawZero);
  EXPECT_TRUE(sawOne);
}

TEST(DeterministicRandom, RefusesBadBoundsAfterCountingTheCall) {
  DeterministicRandom random(3);
  EXPECT_THROW(random.Next(-1), std::out_of_range);
  EXPECT_THROW(random.Range(5, 4), std::out_of_range);
  EXPECT_EQ(random.CurrentRandomCount(), 2);
  // The two refused calls raised the count but used no sample, so this is still the seed's first
  // draw.
  EXPECT_EQ(random.Next(), FirstDraws(3, 1)[0]);
}

}  // namespace
}  // namespace level
