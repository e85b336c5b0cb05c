#include "engine/audio.h"

#include "engine/audio_stream.h"
#include "engine/resources.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace engine {
namespace {

/// Writes a near-silent 16-bit WAV of `seconds` under `dir/<path>.wav`: mono, or stereo whose
/// channels differ (a device keeps both of such a clip).
void WriteWav(const std::filesystem::path& dir, const std::string& path, double seconds,
              uint16_t channels = 1) {
  const uint32_t rate = 44100;
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  const uint32_t bytes = frames * 2 * channels;
  std::filesystem::create_directories((dir / path).parent_path());
  std::ofstream out(dir / (path + ".wav"), std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(channels);
  u32(rate);
  u32(rate * 2 * channels);
  u16(2 * channels);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  std::vector<int16_t> samples(bytes / 2, 0);
  for (size_t i = 1; channels == 2 && i < samples.size(); i += 2) samples[i] = 1;
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

/// Writes `seconds` of a 440 Hz tone under `dir/<path>.ogg`, in Ogg Vorbis at 22.05 kHz mono unless
/// told otherwise (the device plays 44.1 kHz stereo, so a stream converts it). True when written.
bool WriteOgg(const std::filesystem::path& dir, const std::string& path, double seconds,
              int rate = 22050, int channels = 1) {
  const std::filesystem::path file = dir / (path + ".ogg");
  std::filesystem::create_directories(file.parent_path());
  const std::string command = "sox -q -n -r " + std::to_string(rate) + " -c " +
                              std::to_string(channels) + " '" + file.string() + "' synth " +
                              std::to_string(seconds) + " sine 440 vol 0.5 2>/dev/null";
  return std::system(command.c_str()) == 0 && std::filesystem::exists(file);
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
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
    for (int i = 0; i < 3; ++i) WriteWav(dir, "sounds/big_" + std::to_string(i), 9, 2);
    ASSERT_TRUE(WriteOgg(dir, "music/tone", 12));
    ASSERT_TRUE(WriteOgg(dir, "sounds/beep", 1));
    ASSERT_TRUE(WriteOgg(dir, "sounds/chime", 1, 44100));
    ASSERT_TRUE(WriteOgg(dir, "sounds/chord", 1, 44100, 2));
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
TEST_F(AudioTest, LongClipsStayWhileHeldOrAmongTheLastFew) {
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
  // Held clips and recent short ones stay.
  EXPECT_EQ(audio.LoadClip("music/long_1"), held);
  EXPECT_FALSE(click.expired());
}

// The sounds of screens left behind leave memory too: short clips stay, the last asked for first,
// up to a budget of decoded bytes (a 9 s clip is about 1.6 MB of it), and are decoded again when
// asked for after that.
TEST_F(AudioTest, ShortClipsStayUpToTheirBudgetTheLastAskedForFirst) {
  std::weak_ptr<const AudioClip> click = audio.LoadClip("sounds/click");
  std::weak_ptr<const AudioClip> first = audio.LoadClip("sounds/big_0");
  std::weak_ptr<const AudioClip> second = audio.LoadClip("sounds/big_1");
  EXPECT_FALSE(click.expired());   // held by no one, but within the budget
  audio.LoadClip("sounds/big_0");  // played again: the most recent
  std::weak_ptr<const AudioClip> third = audio.LoadClip("sounds/big_2");
  EXPECT_TRUE(click.expired());
  EXPECT_TRUE(second.expired());
  EXPECT_FALSE(first.expired());
  EXPECT_FALSE(third.expired());
  AudioClipPtr again = audio.LoadClip("sounds/click");
  ASSERT_TRUE(again);
  EXPECT_NEAR(again->Length(), 0.5, 1e-3);
}

// A screen met once in a while (a bonus wheel, the first start's popups) does not keep its sounds
// until newer ones push them out: a short clip that neither of the last two screens asked for
// leaves at the next change, and what stays is all the budget counts.
TEST_F(AudioTest, ShortClipsOfScreensLeftBehindLeaveAtTheChangeAfterNext) {
  std::weak_ptr<const AudioClip> once = audio.LoadClip("sounds/big_0");
  std::weak_ptr<const AudioClip> everywhere = audio.LoadClip("sounds/click");
  AudioClipPtr held = audio.LoadClip("sounds/beep");
  audio.ScreensChanged();
  audio.LoadClip("sounds/click");
  audio.ScreensChanged();
  EXPECT_FALSE(once.expired());  // asked for on the screens before the last
  audio.LoadClip("sounds/click");
  audio.ScreensChanged();
  EXPECT_TRUE(once.expired());
  EXPECT_FALSE(everywhere.expired());
  EXPECT_EQ(audio.LoadClip("sounds/beep"), held);  // its holder keeps it
  // Two 9 s clips and the click fit the budget once the first has left.
  std::weak_ptr<const AudioClip> second = audio.LoadClip("sounds/big_1");
  std::weak_ptr<const AudioClip> third = audio.LoadClip("sounds/big_2");
  EXPECT_FALSE(second.expired());
  EXPECT_FALSE(everywhere.expired());
}

// A source keeps no clip that has ended on it: a one-shot long over and a stopped loop (its clip
// cleared, as the game's stops do) leave memory once the recent ones let them go, while a one-shot
// that still sounds at a change of screens stays.
TEST_F(AudioTest, SourcesLetGoOfTheClipsThatHaveEndedOnThem) {
  AudioSource& shots = audio.Source(AudioChannel::Sound, 5);
  AudioSource& loops = audio.Source(AudioChannel::Sound, 6);
  std::weak_ptr<const AudioClip> over = audio.LoadClip("sounds/click");
  shots.PlayOneShot(over.lock());
  std::weak_ptr<const AudioClip> stopped = audio.LoadClip("sounds/big_0");
  loops.SetClip(stopped.lock());
  loops.SetLoop(true);
  loops.Play();
  Seconds(1);
  loops.Stop();
  loops.SetClip(nullptr);
  std::weak_ptr<const AudioClip> sounding = audio.LoadClip("sounds/big_1");
  shots.PlayOneShot(sounding.lock());
  for (int i = 0; i < 3; ++i) audio.ScreensChanged();
  EXPECT_TRUE(over.expired());
  EXPECT_TRUE(stopped.expired());
  EXPECT_FALSE(sounding.expired());  // 9 s long, still playing
  Seconds(9);
  EXPECT_FALSE(shots.IsPlaying());
  audio.ScreensChanged();
  EXPECT_TRUE(sounding.expired());
}

// Music is not decoded whole: a long piece keeps its encoded file and is decoded as it plays.
TEST_F(AudioTest, LongOggClipsStreamAndTheRestIsDecodedWhole) {
  AudioClipPtr tone = audio.LoadClip("music/tone");
  ASSERT_TRUE(tone);
  EXPECT_TRUE(tone->Streamed());
  EXPECT_NEAR(tone->Length(), 12, 0.01);
  AudioClipPtr beep = audio.LoadClip("sounds/beep");
  ASSERT_TRUE(beep);
  EXPECT_FALSE(beep->Streamed());
  EXPECT_NEAR(beep->Length(), 1, 0.01);
  AudioClipPtr wav = audio.LoadClip("music/long_0");
  ASSERT_TRUE(wav);
  EXPECT_FALSE(wav->Streamed());
}

// Most effects are mono: decoded whole for a stereo device, such a clip keeps its channel once.
TEST_F(AudioTest, AClipDecodedWholeKeepsOneOfTwoChannelsThatAreAlike) {
  AudioClipPtr chime = audio.LoadClip("sounds/chime");  // mono at the device's 44.1 kHz
  AudioClipPtr beep = audio.LoadClip("sounds/beep");    // mono at 22.05 kHz, made 44.1 kHz stereo
  AudioClipPtr big = audio.LoadClip("sounds/big_0");    // stereo, its channels unlike
  AudioClipPtr tone = audio.LoadClip("music/tone");
  ASSERT_TRUE(chime && beep && big && tone);
  EXPECT_EQ(chime->DecodedBytes(), size_t{44100 * 2});
  EXPECT_NEAR(chime->Length(), 1, 1e-3);
  EXPECT_NEAR(static_cast<double>(beep->DecodedBytes()), 44100 * 2, 64);
  EXPECT_NEAR(beep->Length(), 1, 0.01);
  EXPECT_EQ(big->DecodedBytes(), size_t{9 * 44100 * 4});
  EXPECT_NEAR(big->Length(), 9, 1e-3);
  EXPECT_EQ(tone->DecodedBytes(), 0U);
}

TEST_F(AudioTest, AStreamDecodesToTheDeviceFormatAndGoesRoundAtTheEnd) {
  const auto encoded = std::make_shared<const std::string>(ReadBytes(dir / "music/tone.ogg"));
  ASSERT_NEAR(AudioStream::Length(*encoded).value_or(0), 12, 0.01);
  const AudioStream::Output output{.Frequency = 44100, .Format = AUDIO_S16SYS, .Channels = 2};

  // 13 seconds of output: the tone's 12, then its start again.
  AudioStream stream(encoded, output);
  ASSERT_TRUE(stream.Good());
  std::vector<int16_t> samples(13 * 44100 * 2);
  const int bytes = static_cast<int>(samples.size() * sizeof(int16_t));
  for (int at = 0; at < bytes; at += 4096) {
    stream.Read(reinterpret_cast<uint8_t*>(samples.data()) + at, std::min(4096, bytes - at));
  }
  // In each window, both channels carry the tone at its pitch: 880 zero crossings a second.
  for (const double from : {1.0, 10.5, 12.3}) {
    const size_t first = static_cast<size_t>(from * 44100) * 2;
    int crossings = 0;
    int unlike = 0;
    double power = 0;
    for (size_t i = first; i < first + 44100 * 2 / 2; i += 2) {
      if (samples[i] != samples[i + 1]) ++unlike;
      if ((samples[i] < 0) != (samples[i + 2] < 0)) ++crossings;
      power += static_cast<double>(samples[i]) * samples[i];
    }
    EXPECT_EQ(unlike, 0) << from;
    EXPECT_NEAR(crossings, 440, 6) << from;  // half a second
    EXPECT_GT(std::sqrt(power / 22050), 5000) << from;
  }

  // A mono file at the device's rate decodes whole into its one channel: the tone at its pitch.
  const auto chime = AudioStream::DecodeMono(ReadBytes(dir / "sounds/chime.ogg"), 44100);
  ASSERT_TRUE(chime);
  ASSERT_EQ(chime->size(), size_t{44100});
  int chimeCrossings = 0;
  for (size_t i = 0; i + 1 < chime->size(); ++i) {
    if (((*chime)[i] < 0) != ((*chime)[i + 1] < 0)) ++chimeCrossings;
  }
  EXPECT_NEAR(chimeCrossings, 880, 6);
  // Another rate, two channels or what is not Ogg Vorbis are not decoded there.
  EXPECT_FALSE(AudioStream::DecodeMono(ReadBytes(dir / "sounds/beep.ogg"), 44100));
  EXPECT_FALSE(AudioStream::DecodeMono(ReadBytes(dir / "sounds/chord.ogg"), 44100));
  EXPECT_FALSE(AudioStream::DecodeMono("OggS, and then nothing", 44100));

  // What is not Ogg Vorbis gives no length, and a stream of it gives silence.
  EXPECT_FALSE(AudioStream::Length("OggS, and then nothing"));
  EXPECT_FALSE(AudioStream::Length(ReadBytes(dir / "sounds/click.wav")));
  AudioStream broken(std::make_shared<const std::string>("OggS, and then nothing"), output);
  EXPECT_FALSE(broken.Good());
  std::vector<uint8_t> out(64, 0x55);
  broken.Read(out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(out, std::vector<uint8_t>(64, 0));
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

std::atomic<int> gLoudest{0};
std::atomic<int> gUnlikeFrames{0};

/// The loudest sample the device has been given since gLoudest was last cleared, and the frames
/// whose two channels differed.
void ListenToTheDevice(void*, Uint8* stream, int bytes) {
  const auto* samples = reinterpret_cast<const int16_t*>(stream);
  int loudest = 0;
  for (int i = 0; i < bytes / 2; ++i) loudest = std::max(loudest, std::abs(int{samples[i]}));
  if (loudest > gLoudest.load()) gLoudest.store(loudest);
  for (int i = 0; i + 1 < bytes / 2; i += 2) {
    if (samples[i] != samples[i + 1]) ++gUnlikeFrames;
  }
}

bool HeardWithin(double seconds) {
  for (int waited = 0; waited < seconds * 1000; waited += 10) {
    if (gLoudest.load() > 1000) return true;
    SDL_Delay(10);
  }
  return false;
}

/// Plays `play` on SDL's dummy device with the files that `write` put in a fresh folder; the
/// device closes before the folder goes.
void OnTheDummyDevice(const std::string& folder,
                      const std::function<bool(const std::filesystem::path&)>& write,
                      const std::function<void(Audio&)>& play) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / folder;
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(write(dir));
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    Scheduler scheduler;
    Resources resources{dir};
    Audio audio({.Silent = false});
    EXPECT_TRUE(audio.IsAudible());
    if (audio.IsAudible()) {
      play(audio);
      Mix_SetPostMix(nullptr, nullptr);
    }
  }  // a sound still playing: closing the device frees it
  unsetenv("SDL_AUDIODRIVER");
  std::filesystem::remove_all(dir);
}

/// After a stop the device hears nothing once what it had mixed has played out.
void ExpectSilenceAfterAStop() {
  SDL_Delay(150);
  gLoudest = 0;
  SDL_Delay(150);
  EXPECT_EQ(gLoudest.load(), 0);
}

// On a sound device (SDL's dummy one, which mixes but plays nothing), a streamed piece reaches the
// device from its source, as a loop and as a one-shot, and stops with it.
TEST(AudioDevice, StreamedMusicIsMixedAndStopsWithItsSource) {
  OnTheDummyDevice(
      "tarnwick_stream_test",
      [](const std::filesystem::path& dir) { return WriteOgg(dir, "music/tone", 11); },
      [](Audio& audio) {
        Mix_SetPostMix(ListenToTheDevice, nullptr);
        AudioSource& music = audio.Source(AudioChannel::Music, 0);
        music.SetClip(audio.LoadClip("music/tone"));
        ASSERT_TRUE(music.Clip() && music.Clip()->Streamed());
        music.SetLoop(true);
        music.Play();
        EXPECT_TRUE(HeardWithin(3));
        music.Stop();
        ExpectSilenceAfterAStop();
        music.PlayOneShot(music.Clip(), 0.5f);
        EXPECT_TRUE(HeardWithin(3));
      });
}

// A mono effect, kept as one channel, reaches both of the device's alike: as a one-shot that ends
// with its length, and as a source's loop that goes round until stopped.
TEST(AudioDevice, AMonoEffectIsMixedOnBothChannels) {
  OnTheDummyDevice(
      "tarnwick_mono_test",
      [](const std::filesystem::path& dir) { return WriteOgg(dir, "sounds/beep", 0.3, 44100); },
      [](Audio& audio) {
        AudioClipPtr beep = audio.LoadClip("sounds/beep");
        ASSERT_TRUE(beep);
        EXPECT_NEAR(static_cast<double>(beep->DecodedBytes()), 0.3 * 44100 * 2, 64);
        Mix_SetPostMix(ListenToTheDevice, nullptr);
        gLoudest = 0;
        gUnlikeFrames = 0;
        AudioSource& sound = audio.Source(AudioChannel::Sound, 0);
        sound.PlayOneShot(beep);
        EXPECT_TRUE(HeardWithin(3));
        SDL_Delay(600);
        gLoudest = 0;
        SDL_Delay(150);
        EXPECT_EQ(gLoudest.load(), 0);  // its 0.3 s are over
        sound.SetClip(beep);
        sound.SetLoop(true);
        sound.Play();
        EXPECT_TRUE(HeardWithin(3));
        SDL_Delay(700);
        gLoudest = 0;
        EXPECT_TRUE(HeardWithin(3));  // rounds after the first
        sound.Stop();
        ExpectSilenceAfterAStop();
        EXPECT_EQ(gUnlikeFrames.load(), 0);
      });
}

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
