#include "sound.h"

#include <gtest/gtest.h>

namespace content {
namespace {

TEST(Sound, ReadsTheOverallLevelsOfASoxReport) {
  const std::string report =
      "             Overall     Left      Right\n"
      "DC offset   0.000012  0.000012  0.000011\n"
      "Pk lev dB     -3.52     -3.52     -4.01\n"
      "RMS lev dB   -19.40    -19.10    -19.70\n";
  const std::optional<Loudness> loudness = ParseSoxStats(report);
  ASSERT_TRUE(loudness);
  EXPECT_DOUBLE_EQ(loudness->PeakDb, -3.52);
  EXPECT_DOUBLE_EQ(loudness->RmsDb, -19.40);
  EXPECT_FALSE(ParseSoxStats("Pk lev dB -inf\nRMS lev dB -inf\n"));  // silence
  EXPECT_FALSE(ParseSoxStats("sox FAIL formats"));
}

TEST(Sound, GainReachesTheTargetUnlessThePeakWouldClip) {
  EXPECT_DOUBLE_EQ(NormalisingGain({.RmsDb = -30, .PeakDb = -20}, -18), 12);
  // A spiky sound stops where its peak meets the ceiling.
  EXPECT_DOUBLE_EQ(NormalisingGain({.RmsDb = -30, .PeakDb = -6}, -18), kPeakCeilingDb + 6);
  EXPECT_DOUBLE_EQ(NormalisingGain({.RmsDb = -10, .PeakDb = -2}, -18), -8);
}

TEST(Sound, MusicDeclaresItsLoopLength) {
  EXPECT_EQ(LoopSeconds("X:1\n% loop-seconds: 32.5\nK:C\n"), 32.5);
  EXPECT_FALSE(LoopSeconds("X:1\nK:C\n"));
}

}  // namespace
}  // namespace content
