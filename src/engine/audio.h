#pragma once

// Sound and music on the mixer. Each channel (sound effects, music) has sources by layer; a source
// plays one clip at a time (looped or not) plus any number of one-shots on top.
//
//   AudioSource& music = Audio::Current().Source(AudioChannel::Music, 0);
//   music.SetClip(Audio::Current().LoadClip("music/music_action"));
//   music.SetLoop(true);
//   music.Play();
//   music.FadeVolume(0, 1.5).OnComplete([&music] { music.Stop(); });
//
// What plays is kept on the scheduler's unscaled clock, so a source reports the same IsPlaying
// with a sound device, without one, and windowless on a virtual clock; only a real device makes
// it heard. A loop's flag can change while it plays: clearing it lets the current round finish
// (a one-shot on a layer unloops it that way), setting it again keeps it going.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/owner.h"
#include "engine/tween.h"

namespace engine {

enum class AudioChannel { Sound = 0, Music = 1 };
inline constexpr int kAudioChannelCount = 2;

/// A decoded sound. Sources share it.
class AudioClip {
 public:
  struct Samples;
  AudioClip(std::string name, double seconds, std::shared_ptr<Samples> samples);
  ~AudioClip();

  /// The resource path it was loaded from ("sounds/click_1").
  const std::string& Name() const { return _name; }
  double Length() const { return _seconds; }
  Samples* GetSamples() const { return _samples.get(); }
  /// True for a long Ogg Vorbis clip, which keeps its encoded file and is decoded as it plays.
  bool Streamed() const;
  /// The bytes of decoded samples it holds, which the budget of kept clips counts; 0 when
  /// streamed. A clip whose channels are alike (a mono sound on a stereo device) keeps one.
  size_t DecodedBytes() const;

 private:
  std::string _name;
  double _seconds;
  std::shared_ptr<Samples> _samples;  // null when nothing can be heard
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class Audio;

/// One layer of one channel.
class AudioSource : public Owner {
 public:
  AudioSource(Audio& audio, AudioChannel channel, int layer);
  ~AudioSource() override;

  AudioChannel Channel() const { return _channel; }
  int Layer() const { return _layer; }

  const AudioClipPtr& Clip() const { return _clip; }
  /// Sets the clip that Play plays; a clip that plays goes on until stopped.
  void SetClip(AudioClipPtr clip) { _clip = std::move(clip); }
  bool Loop() const { return _loop; }
  void SetLoop(bool loop);
  float Volume() const { return _volume; }
  void SetVolume(float volume);
  /// A muted source goes on playing, unheard.
  void SetMute(bool mute);

  /// Plays the clip from its start, replacing what the source played (its one-shots go on).
  void Play();
  /// Plays `clip` once on top of whatever plays, at the source's volume times `volumeScale`.
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1);
  /// Stops the clip and the one-shots.
  void Stop();
  bool IsPlaying() const;

  /// Tweens the volume in unscaled time (a fade goes on while the game is paused).
  Tween FadeVolume(float to, double seconds);

 private:
  friend class Audio;
  struct Voice {
    double start = 0;
    double end = 0;  // for a loop: the end of the round in which it was unlooped
    float scale = 1;
    int mixerChannel = -1;
    uint64_t serial = 0;
    AudioClipPtr clip;  // a one-shot's own clip, kept while it may sound
  };
  void Refresh();
  /// Lets go of the clips of voices that have ended: a source met once keeps nothing it played.
  void ForgetEnded();
  bool IsSounding(const Voice& voice, double now) const;
  double Now() const;

  Audio& _audio;
  AudioChannel _channel;
  int _layer;
  AudioClipPtr _clip;
  bool _loop = false;
  float _volume = 1;
  bool _mute = false;
  std::optional<Voice> _main;
  AudioClipPtr _mainClip;
  std::vector<Voice> _oneShots;
};

/// The mixer: sources, clips and the channels' volume and mute. One lives for the app.
class Audio {
 public:
  struct Options {
    /// Never opens a sound device (windowless play, tests). Clips still load, for their lengths.
    bool Silent = false;
  };

  explicit Audio(Options options);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  /// The audio of the app: the last one made, or else a silent one without clips.
  static Audio& Current();
  /// The last one made that still exists; null when none.
  static Audio* CurrentOrNull();

  /// True when sound can be heard.
  bool IsAudible() const { return _audible; }

  /// The source of a layer of a channel, made on first use.
  AudioSource& Source(AudioChannel channel, int layer);
  /// Every source of a channel made so far, by layer.
  std::vector<AudioSource*> Sources(AudioChannel channel) const;

  /// The clip at a resource path ("sounds/click_1" for sounds/click_1.ogg, or .wav) from the
  /// current resources. A path that is not a plain resource path, or a clip that is missing or
  /// unreadable, is reported once as a missing asset and gives null.
  /// A clip is kept while someone holds it and while it is among the recent ones: short clips
  /// (sound effects) are decoded whole and kept, the last asked for first, up to
  /// kKeptClipBytes of samples, so a level's and the map's sounds are not decoded at each play
  /// and the sounds of screens left behind leave memory; one not asked for since the change of
  /// screens before the last (ScreensChanged) leaves then. A long one (music, ambience: longer than
  /// kKeptClipSeconds) stays while it is among the last kRecentLongClips long ones asked for, so
  /// the map's, the level's and the slots' music are not read again at each visit, and an earlier
  /// chapter's music leaves memory; a long Ogg Vorbis clip keeps only its encoded file and each
  /// voice decodes it as it plays.
  AudioClipPtr LoadClip(std::string_view path);
  static constexpr double kKeptClipSeconds = 10;
  static constexpr size_t kRecentLongClips = 4;
  /// About 24 seconds of decoded sound at 44.1 kHz stereo, or 48 of mono.
  static constexpr size_t kKeptClipBytes = 4 * 1024 * 1024;

  /// The screens changed (a level left for the map, say). The short clips that were not asked
  /// for on the screens just left nor on those before them leave the recent ones: the next
  /// screens are likeliest to need again what the last two did (the map's and a level's sounds),
  /// and a screen met once in a while (a bonus wheel, the first start's popups) should not keep
  /// its sounds until newer ones push them out. The sources let go of the clips that have ended
  /// on them (a one-shot long over, the last round of a stopped loop).
  void ScreensChanged();

  float ChannelVolume(AudioChannel channel) const;
  void SetChannelVolume(AudioChannel channel, float volume);
  bool IsChannelMuted(AudioChannel channel) const;
  void SetChannelMuted(AudioChannel channel, bool muted);
  /// Stops every source of the channel.
  void StopAll(AudioChannel channel);

 private:
  friend class AudioSource;
  struct Mixer;
  /// Starts a voice on the mixer; -1 when nothing can be heard or no mixer channel is free.
  /// A source's own clip may loop; a one-shot never does.
  int StartVoice(const AudioClip& clip, bool mainVoice, bool loop, uint64_t serial);
  /// Plays a stream of an encoded clip on a free voice for `ticks` ms (-1: until halted).
  int StartStream(const std::shared_ptr<const std::string>& encoded, int ticks);
  AudioClipPtr DecodeWhole(std::string_view path, const std::string& bytes,
                           std::shared_ptr<AudioClip::Samples> samples);
  void StopVoice(int mixerChannel, uint64_t serial);
  void SetVoiceVolume(int mixerChannel, uint64_t serial, float volume);
  void ExpireVoice(int mixerChannel, uint64_t serial, double seconds);
  uint64_t NextSerial() { return ++_serial; }
  void KeepRecent(const AudioClipPtr& clip);

  Options _options;
  bool _audible = false;
  std::unique_ptr<Mixer> _mixer;
  std::map<std::pair<int, int>, std::unique_ptr<AudioSource>> _sources;
  struct CachedClip {
    std::weak_ptr<const AudioClip> held;  // while held, by a source or the recent lists
    bool missing = false;                 // reported once, never looked for again
  };
  std::map<std::string, CachedClip, std::less<>> _clips;
  std::vector<AudioClipPtr> _recentLongClips;  // the last asked for first
  struct RecentClip {
    AudioClipPtr Clip;
    uint64_t AskedOn = 0;  // the screens, counted by their changes, that last asked for it
  };
  std::vector<RecentClip> _recentShortClips;  // the last asked for first
  size_t _recentShortBytes = 0;
  uint64_t _screens = 0;
  float _channelVolume[kAudioChannelCount] = {1, 1};
  bool _channelMuted[kAudioChannelCount] = {false, false};
  uint64_t _serial = 0;
};

}  // namespace engine
