#pragma once

#include <string>
#include <string_view>

namespace core {

/// The two channels.
enum class PlaybackType { Sound = 0, Music = 1 };

/// How a one-shot treats sounds that already play.
enum class AudioPlayMode {
  Overlay = 0,          ///< plays on top
  StopSameLayer = 1,    ///< stops the layer's source first
  StopAll = 2,          ///< stops every sound source first
  SkipIfSameLayer = 3,  ///< does nothing while the layer's source plays
  SkipIfAny = 4,        ///< does nothing while any sound source plays
};

/// All sound and music of the game, by the string ids of the audio constants. Ids come from audio
/// databases ("Audio/DefaultAudioDatabase" at start, one per chapter page), each mapping an id to a
/// clip, the layer (which source of the channel plays it) and a volume scale. The sound and music
/// switches of the settings live here and in the stored preferences ("audio_mute0", "audio_mute1").
///
/// Missing ids and databases are reported as warnings and play nothing. Main thread only.
class AudioManager {
 public:
  static bool SoundIsMuted();
  static bool MusicIsMuted();

  /// Loads "Audio/<name>"; a non-additive load forgets every id loaded before. A database is
  /// loaded once; its linked databases come with it, depth first.
  static void LoadAudioDatabase(std::string_view dbName, bool additive);

  /// Plays a one-shot (nothing while sound is muted).
  static void PlayAudio(std::string_view id, AudioPlayMode playMode = AudioPlayMode::Overlay,
                        float volumeScale = 1, PlaybackType type = PlaybackType::Sound);
  /// The same, for voice lines.
  static void PlayVO(std::string_view id, AudioPlayMode playMode, float volumeScale,
                     PlaybackType type);
  /// Starts a looping clip on its layer, with a 1.5 s fade out of what played and in of the new
  /// one. False when nothing started (already playing it, music muted, unknown id).
  static bool PlayAudioLoop(std::string_view id, bool forceRestart, bool fadeInFadeOut,
                            PlaybackType type);
  static void FadeOutAudio(std::string_view name, PlaybackType playbackType, float duration);
  static void StopAudio(std::string_view name, PlaybackType playbackType);
  static void StopAll(PlaybackType playbackType);
  static void SetVolume(PlaybackType playbackType, float volume);
  /// Switches a channel, and stores the switch at once.
  static void SetMuted(PlaybackType playbackType, bool muted);
  /// Switches a channel for a moment (a video plays) without storing it as the player's choice.
  static void SetMutedForNow(PlaybackType playbackType, bool muted);

  /// Forgets every database and switch, so that the next use starts afresh (tests).
  static void Reset();
};

/// Vibrates the device unless the player switched vibration off ("vibration_mute").
class VibrationManager {
 public:
  static bool VibrationIsMuted();
  static void PlayVibration();
  /// Switching vibration on vibrates once, as feedback.
  static void SetMuteVibration(bool muted);
  static void Reset();
};

}  // namespace core
