#include "engine/audio.h"

#include "engine/resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace engine {
namespace {

/// Writes a silent 16-bit mono WAV of `seconds` under `dir/<path>.wav`.
void WriteWav(const std::filesystem::path& dir, const std::string& path, double seconds) {
  const uint32_t rate = 44100;
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  const uint32_t bytes = frames * 2;
  std::filesystem::create_directories((dir / path).parent_path());
  std::ofstream out(dir / (path + ".wav"), std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  std::vector<char> silence(bytes, 0);
  out.write(silence.data(), bytes);
}

class AudioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::filesystem::temp_directory_path() / "tarnwick_audio_test";
    std::filesystem::remove_all(dir);
    WriteWav(dir, "sounds/click", 0.5);
    WriteWav(dir, "music/theme", 1.0);
    for (int i = 0; i <= static_cast<int>(Audio::kRecentLongClips); ++i) {
      WriteWav(dir, "music/long_" + std::to_string(i), Audio::kKeptClipSeconds + 1);
    }
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir); }
  void Seconds(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * kStepsPerSecond + 0.5); ++i) scheduler.Step();
  }

  static inline std::filesystem::path dir;
  Scheduler scheduler;
  Resources resources{dir};
  Audio audio{{.Silent = true}};
};

TEST_F(AudioTest, LoadsClipsOnceAndRefusesMissingOrUnsafePaths) {
  AudioClipPtr click = audio.LoadClip("sounds/click");
  ASSERT_TRUE(click);
  EXPECT_NEAR(click->Length(), 0.5, 1e-3);
  EXPECT_EQ(audio.LoadClip("sounds/click"), click);
  for (const char* bad : {"sounds/nothing", "../sounds/click", "/etc/passwd", "sounds//click",
                          "sounds/click.wav", ""}) {
    EXPECT_FALSE(audio.LoadClip(bad)) << bad;
  }
  EXPECT_FALSE(audio.IsAudible());
}

// A chapter's music must leave memory after the chapter, yet the few pieces in use must not be
// decoded again at every visit.
TEST_F(AudioTest, LongClipsStayWhileHeldOrRecentShortOnesForGood) {
  const int recent = static_cast<int>(Audio::kRecentLongClips);
  std::weak_ptr<const AudioClip> first = audio.LoadClip("music/long_0");
  AudioClipPtr held = audio.LoadClip("music/long_1");
  std::weak_ptr<const AudioClip> click = audio.LoadClip("sounds/click");
  for (int i = 2; i < recent; ++i) audio.LoadClip("music/long_" + std::to_string(i));
  // Asked for again, the first is the most recent once more.
  EXPECT_EQ(audio.LoadClip("music/long_0"), first.lock());
  audio.LoadClip("music/long_" + std::to_string(recent));
  EXPECT_FALSE(first.expired());
  for (int i = 1; i < recent; ++i) audio.LoadClip("music/long_" + std::to_string(i));
  // Pushed out by newer long clips and held by no one: gone, and decoded anew when asked for.
  EXPECT_TRUE(first.expired());
  AudioClipPtr again = audio.LoadClip("music/long_0");
  ASSERT_TRUE(again);
  EXPECT_NEAR(again->Length(), Audio::kKeptClipSeconds + 1, 1e-3);
  // Held clips and short ones stay.
  EXPECT_EQ(audio.LoadClip("music/long_1"), held);
  EXPECT_FALSE(click.expired());
}

TEST_F(AudioTest, AClipPlaysForItsLengthAndALoopUntilUnlooped) {
  AudioSource& sound = audio.Source(AudioChannel::Sound, 0);
  sound.SetClip(audio.LoadClip("sounds/click"));
  sound.Play();
  Seconds(0.45);
  EXPECT_TRUE(sound.IsPlaying());
  Seconds(0.1);
  EXPECT_FALSE(sound.IsPlaying());

  AudioSource& music = audio.Source(AudioChannel::Music, 0);
  music.SetClip(audio.LoadClip("music/theme"));
  music.SetLoop(true);
  music.Play();
  Seconds(2.2);
  EXPECT_TRUE(music.IsPlaying());
  music.SetLoop(false);  // the third round is the last
  Seconds(0.75);
  EXPECT_TRUE(music.IsPlaying());
  Seconds(0.1);
  EXPECT_FALSE(music.IsPlaying());
}

TEST_F(AudioTest, OneShotsPlayOnTopAndStopEndsThemAll) {
  AudioSource& source = audio.Source(AudioChannel::Sound, 2);
  source.SetClip(audio.LoadClip("music/theme"));
  source.SetLoop(true);
  source.Play();
  source.PlayOneShot(audio.LoadClip("sounds/click"), 0.5f);
  source.PlayOneShot(nullptr);  // a missing clip plays nothing
  Seconds(0.3);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.Clip(), audio.LoadClip("music/theme"));  // kept for the next Play
  source.PlayOneShot(audio.LoadClip("sounds/click"));
  EXPECT_TRUE(source.IsPlaying());
  Seconds(0.55);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, SourcesByChannelAndLayerFadesAndMutes) {
  AudioSource& a = audio.Source(AudioChannel::Sound, 1);
  AudioSource& b = audio.Source(AudioChannel::Sound, 0);
  audio.Source(AudioChannel::Music, 0);
  EXPECT_EQ(&audio.Source(AudioChannel::Sound, 1), &a);
  EXPECT_EQ(audio.Sources(AudioChannel::Sound), (std::vector<AudioSource*>{&b, &a}));
  EXPECT_EQ(&Audio::Current(), &audio);

  scheduler.SetTimeScale(0);  // the game is paused: fades go on
  a.SetVolume(0.8f);
  bool faded = false;
  a.FadeVolume(0, 1.0).OnComplete([&] { faded = true; });
  Seconds(0.5);
  EXPECT_NEAR(a.Volume(), 0.4f, 1e-4);
  Seconds(0.5);
  EXPECT_TRUE(faded);
  EXPECT_EQ(a.Volume(), 0);

  audio.SetChannelMuted(AudioChannel::Sound, true);
  EXPECT_TRUE(audio.IsChannelMuted(AudioChannel::Sound));
  EXPECT_FALSE(audio.IsChannelMuted(AudioChannel::Music));
  b.SetMute(true);
  b.SetClip(audio.LoadClip("sounds/click"));
  b.Play();
  EXPECT_TRUE(b.IsPlaying());  // a muted source goes on playing, unheard
  audio.SetChannelVolume(AudioChannel::Music, 3);
  EXPECT_EQ(audio.ChannelVolume(AudioChannel::Music), 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(AudioDevice, WithoutASoundDeviceTheGamePlaysSilentAndKeepsTime) {
  Scheduler scheduler;
  Audio audio({.Silent = false});  // no device here: says so, plays silent
  AudioSource& source = audio.Source(AudioChannel::Music, 0);
  source.SetClip(audio.LoadClip("music/absent"));
  source.Play();
  source.SetLoop(false);
  EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
}  // namespace engine
