/*
 * Checks sound building at two levels. The plain tests feed literal text and numbers to the report
 * parser, the gain calculation and the loop-length reader, while the fixture tests run the
 * external audio programs on small recipes written to a scratch folder. Built files are then
 * measured with sox, whose report goes back through the same parser, so a parsing error would
 * upset the loudness checks as well.
 */
#include "sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "files.h"
#include "process.h"

namespace content {
namespace {

TEST(Sound, ReadsTheOverallLevelsOfASoxReport) {
  // The RMS figures differ in each column, so reading Left or Right instead of Overall would fail
  // here.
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
  // Going from -30 to -18 takes 12 dB, which lifts the peak only from -20 to -8.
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

namespace content {
namespace {

namespace fs = std::filesystem;

// The whole road through the real programs: a recipe in, a normalised Ogg out.
class SoundBuild : public ::testing::Test {
 protected:
  // The process id and test name keep tests that run at the same time out of each other's folders.
  void SetUp() override {
    _root = fs::temp_directory_path() /
            ("content_sound_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_root);
    fs::create_directories(_root);
    _tools = {.Abc2Midi = CONTENT_TEST_ABC2MIDI,
              .FluidSynth = CONTENT_TEST_FLUIDSYNTH,
              .Sox = CONTENT_TEST_SOX,
              .SoundFont = CONTENT_TEST_SOUNDFONT};
  }
  void TearDown() override { fs::remove_all(_root); }

  // An ASSERT cannot be used in a function that returns a value, so a missing report is recorded
  // as a failure and a default Loudness is returned.
  Loudness Measure(const fs::path& file) {
    const std::optional<Loudness> loudness =
        ParseSoxStats(RunChecked(_tools.Sox, {file.string(), "-n", "stats"}));
    EXPECT_TRUE(loudness);
    return loudness.value_or(Loudness{});
  }
  double Seconds(const fs::path& file) {
    return std::stod(RunChecked(_tools.Sox, {"--i", "-D", file.string()}));
  }

  fs::path _root;
  AudioTools _tools;
};

TEST_F(SoundBuild, ASoxRecipeMixesItsLayersAndReachesTheTargetLoudness) {
  WriteFileAtomically(_root / "beep.sox",
                      "# two layers\nsynth 0.2 sine 440 vol 0.05\nsynth 0.1 sine 660 vol 0.05\n");
  BuildSound(_root / "beep.sox", _root / "out/beep.ogg", SoundKind::Effect, _tools, _root / "w");
  // Layers of 0.2 and 0.1 seconds sound together, so the longer sets the length; played in turn
  // they would last 0.3.
  EXPECT_NEAR(Seconds(_root / "out/beep.ogg"), 0.2, 0.01);
  EXPECT_NEAR(Measure(_root / "out/beep.ogg").RmsDb, kEffectRmsDb, 0.6);
  EXPECT_FALSE(fs::exists(_root / "w"));  // intermediate files are cleared
}

TEST_F(SoundBuild, AMusicLoopIsCutToItsDeclaredLength) {
  // Four quarter notes at 120 a minute last 4 x 0.5 = 2 seconds, the declared loop.
  WriteFileAtomically(_root / "tune.abc",
                      "X:1\n% loop-seconds: 2\nM:4/4\nL:1/4\nQ:1/4=120\nK:C\nCEGc|\n");
  BuildSound(_root / "tune.abc", _root / "tune.ogg", SoundKind::Music, _tools, _root / "w");
  EXPECT_NEAR(Seconds(_root / "tune.ogg"), 2.0, 0.01);
  const Loudness loudness = Measure(_root / "tune.ogg");
  // Only an upper bound, with a margin because lossy encoding can shift peaks slightly.
  EXPECT_LE(loudness.PeakDb, kPeakCeilingDb + 0.3);
}

TEST_F(SoundBuild, ABrokenRecipeNamesItsFileAndLayer) {
  // The first layer is valid, so the error has to count layers from one.
  WriteFileAtomically(_root / "bad.sox", "synth 0.1 sine 440\nnot-an-effect 3\n");
  try {
    BuildSound(_root / "bad.sox", _root / "bad.ogg", SoundKind::Effect, _tools, _root / "w");
    FAIL() << "accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("bad.sox: layer 2"), std::string::npos)
        << error.what();
  }
  EXPECT_FALSE(fs::exists(_root / "bad.ogg"));
}

}  // namespace
}  // namespace content
