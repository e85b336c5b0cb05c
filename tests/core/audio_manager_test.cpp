/*
 * Checks the stored mute switches for sound, music and vibration, and the playback requests that
 * must start nothing. The managers are called statically and keep their state between calls, so
 * the fixture resets them around every test. A reset in the middle of a test plays the part of a
 * restart, because the preferences object lives on through it.
 */
#include "core/audio/audio_manager.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "core/save_utils.h"
#include "engine/preferences.h"
#include "engine/scheduler.h"

namespace core {
namespace {

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    spdlog::set_level(spdlog::level::err);
    AudioManager::Reset();
    VibrationManager::Reset();
  }
  void TearDown() override {
    AudioManager::Reset();
    VibrationManager::Reset();
    spdlog::set_level(spdlog::level::info);
  }
  engine::Scheduler scheduler;
  engine::Preferences prefs{""};
};

TEST_F(AudioManagerTest, AFreshInstallStartsWithEverythingOn) {
  EXPECT_FALSE(AudioManager::SoundIsMuted());
  EXPECT_FALSE(AudioManager::MusicIsMuted());
  EXPECT_FALSE(VibrationManager::VibrationIsMuted());
}

TEST_F(AudioManagerTest, SwitchesAreStoredAtOnceAndReadAtTheNextStart) {
  AudioManager::SetMuted(PlaybackType::Music, true);
  VibrationManager::SetMuteVibration(true);
  // The key ends in 1 for music and in 0 for sound, so muting music must leave the other key
  // reading 0.
  EXPECT_EQ(prefs.GetInt("audio_mute1"), 1);
  EXPECT_EQ(prefs.GetInt("audio_mute0"), 0);
  EXPECT_EQ(prefs.GetInt("vibration_mute"), 1);

  // With the state in memory gone, the answers below have to come from the preferences.
  AudioManager::Reset();
  VibrationManager::Reset();
  EXPECT_TRUE(AudioManager::MusicIsMuted());
  EXPECT_FALSE(AudioManager::SoundIsMuted());
  EXPECT_TRUE(VibrationManager::VibrationIsMuted());
}

TEST_F(AudioManagerTest, MutedMusicStartsNoLoopAndUnknownIdsPlayNothing) {
  AudioManager::SetMuted(PlaybackType::Music, true);
  EXPECT_FALSE(AudioManager::PlayAudioLoop("music_action", false, true, PlaybackType::Music));
  // Music is switched on again first, or the mute alone would explain the next refusal.
  AudioManager::SetMuted(PlaybackType::Music, false);
  EXPECT_FALSE(AudioManager::PlayAudioLoop("no_such_id", false, true, PlaybackType::Music));
  EXPECT_FALSE(AudioManager::PlayAudioLoop("", false, true, PlaybackType::Sound));
  AudioManager::PlayAudio("no_such_id");  // a warning, nothing else
}

}  // namespace
}  // namespace core
