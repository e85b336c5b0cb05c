#include "engine/audio.h"

#include <cstdlib>
#include <filesystem>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/spdlog.h>

#include "engine/audio_stream.h"
#include "engine/missing_assets.h"
#include "engine/resources.h"
#include "engine/scheduler.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkBytes = 1024;
/// Mixer voices: enough for a busy battle's overlapping effects.
constexpr int kMixerVoices = 32;
constexpr double kForever = std::numeric_limits<double>::infinity();
/// The silent chunk that carries a stream on a mixer voice: whole frames of every output format.
constexpr int kCarrierBytes = 4096;

Audio* gCurrent = nullptr;

/// The left channel of 16-bit stereo samples whose right channel is the same; null when the
/// channels differ anywhere.
std::shared_ptr<const std::vector<int16_t>> OneChannelOf(const Mix_Chunk& chunk) {
  int16_t frame[2];
  if (chunk.alen % sizeof(frame) != 0) return nullptr;
  const size_t frames = chunk.alen / sizeof(frame);
  for (size_t i = 0; i < frames; ++i) {
    std::memcpy(frame, chunk.abuf + i * sizeof(frame), sizeof(frame));
    if (frame[0] != frame[1]) return nullptr;
  }
  auto mono = std::make_shared<std::vector<int16_t>>(frames);
  for (size_t i = 0; i < frames; ++i) {
    std::memcpy(frame, chunk.abuf + i * sizeof(frame), sizeof(frame));
    (*mono)[i] = frame[0];
  }
  return mono;
}

/// A voice of a clip kept as one channel, which goes on both of the device's.
struct OneChannelVoice {
  std::shared_ptr<const std::vector<int16_t>> samples;
  size_t next = 0;
  bool goesRound = false;  // a source's own clip plays endlessly, until its expiry
};

void PlayOneChannel(int /*channel*/, void* stream, int bytes, void* voice) {
  auto& playing = *static_cast<OneChannelVoice*>(voice);
  const std::vector<int16_t>& samples = *playing.samples;
  auto* out = static_cast<uint8_t*>(stream);
  const int frames = bytes / static_cast<int>(2 * sizeof(int16_t));
  int16_t frame[2];
  int at = 0;
  for (; at < frames; ++at) {
    if (playing.next >= samples.size()) {
      if (!playing.goesRound || samples.empty()) break;
      playing.next = 0;
    }
    frame[0] = frame[1] = samples[playing.next++];
    std::memcpy(out + at * sizeof(frame), frame, sizeof(frame));
  }
  // After a one-shot's end, silence until the voice's expiry.
  std::memset(out + at * sizeof(frame), 0, static_cast<size_t>(bytes) - at * sizeof(frame));
}

void EndOneChannel(int /*channel*/, void* voice) { delete static_cast<OneChannelVoice*>(voice); }

int ToMixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The mixer device

struct Audio::Mixer {
  bool open = false;
  bool ownsSubsystem = false;
  int frequency = kFrequency;
  Uint16 format = MIX_DEFAULT_FORMAT;
  int channels = kOutputChannels;
  std::vector<uint64_t> voiceSerial = std::vector<uint64_t>(kMixerVoices, 0);
  /// A stream plays as this silent chunk, looped, which the stream's effect overwrites with its
  /// samples; halting the voice (or its expiry) removes the effect and frees the stream.
  std::vector<Uint8> carrierBytes = std::vector<Uint8>(kCarrierBytes, 0);
  Mix_Chunk* carrier = nullptr;

  /// Opens the device; `dummy` opens one that plays nothing, which still decodes clips.
  bool Open(bool dummy) {
    if (dummy && !SDL_WasInit(SDL_INIT_AUDIO)) {
      const char* previous = SDL_GetHint(SDL_HINT_AUDIODRIVER);
      const std::string kept = previous ? previous : "";
      SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
      ownsSubsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
      SDL_SetHint(SDL_HINT_AUDIODRIVER, previous ? kept.c_str() : nullptr);
    } else if (!SDL_WasInit(SDL_INIT_AUDIO)) {
      ownsSubsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return false;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkBytes) != 0) {
      Close();
      return false;
    }
    open = true;
    Mix_AllocateChannels(kMixerVoices);
    Mix_QuerySpec(&frequency, &format, &channels);
    carrier = Mix_QuickLoad_RAW(carrierBytes.data(), static_cast<Uint32>(carrierBytes.size()));
    return true;
  }

  void Close() {
    if (open) {
      Mix_HaltChannel(-1);
      if (carrier) Mix_FreeChunk(carrier);
      carrier = nullptr;
      Mix_CloseAudio();
      Mix_Quit();
      open = false;
    }
    if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem = false;
  }

  /// A voice that the carrier plays, whose effect `play` writes its samples; `done` frees `voice`
  /// once the voice ends (and also when it could not start, with -1 for its mixer channel).
  int PlayOnCarrier(Mix_EffectFunc_t play, Mix_EffectDone_t done, void* voice, int ticks) {
    // The effect goes on a free voice before the carrier starts, so no round plays without it.
    const int channel = carrier ? Mix_GroupAvailable(-1) : -1;
    if (channel < 0 || channel >= kMixerVoices) {
      done(-1, voice);
      return -1;
    }
    if (Mix_RegisterEffect(channel, play, done, voice) == 0) {
      done(-1, voice);
      return -1;
    }
    if (Mix_PlayChannelTimed(channel, carrier, -1, ticks) != channel) {
      Mix_UnregisterAllEffects(channel);  // frees the voice
      return -1;
    }
    return channel;
  }

  /// Whether a clip decoded for this device may keep one channel (the device plays 16-bit stereo).
  bool MayKeepOneChannel() const { return format == AUDIO_S16SYS && channels == 2; }

  double SecondsOf(const Mix_Chunk& chunk) const {
    const int bytesPerFrame = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    if (bytesPerFrame <= 0 || frequency <= 0) return 0;
    return static_cast<double>(chunk.alen) / bytesPerFrame / frequency;
  }
};

/// The samples of a clip: decoded whole, or the encoded file of a long one, decoded as it plays.
/// They outlive the device only at exit, and are then left alone.
struct AudioClip::Samples {
  Mix_Chunk* chunk = nullptr;
  /// A clip decoded whole whose two channels are alike (a mono sound, which is most of the
  /// effects) keeps one of them, half the bytes; each voice puts it on both as it plays.
  std::shared_ptr<const std::vector<int16_t>> mono;
  std::shared_ptr<const std::string> encoded;
  // Freed also once the mixer has closed: with no channels left, freeing touches nothing but the
  // chunk's own memory (a fade's callback can hold a clip past the mixer's end).
  ~Samples() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

AudioClip::AudioClip(std::string name, double seconds, std::shared_ptr<Samples> samples)
    : _name(std::move(name)), _seconds(seconds), _samples(std::move(samples)) {}
AudioClip::~AudioClip() = default;

bool AudioClip::Streamed() const { return _samples && _samples->encoded; }

size_t AudioClip::DecodedBytes() const {
  if (!_samples) return 0;
  if (_samples->chunk) return _samples->chunk->alen;
  return _samples->mono ? _samples->mono->size() * sizeof(int16_t) : 0;
}

// ---------------------------------------------------------------------------------------------
// Audio

namespace {

/// Whether this machine may have a sound device at all: a sound server or a sound card. Without
/// either, opening one only fills the terminal with the sound library's complaints.
bool MayHaveSoundDevice() {
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
  std::error_code error;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    const std::filesystem::path dir(runtime);
    if (std::filesystem::exists(dir / "pulse" / "native", error) ||
        std::filesystem::exists(dir / "pipewire-0", error)) {
      return true;
    }
  }
  return std::filesystem::exists("/dev/snd", error) &&
         !std::filesystem::is_empty("/dev/snd", error);
}

}  // namespace

Audio::Audio(Options options) : _options(options), _mixer(std::make_unique<Mixer>()) {
  if (!_options.Silent) {
    if (!MayHaveSoundDevice()) {
      spdlog::warn("No sound device: the game plays silent");
    } else {
      _audible = _mixer->Open(false);
      if (!_audible) spdlog::warn("No sound device ({}): the game plays silent", SDL_GetError());
    }
  }
  gCurrent = this;
}

Audio::~Audio() {
  _sources.clear();
  _recentLongClips.clear();
  _recentShortClips.clear();
  _clips.clear();
  _mixer->Close();
  if (gCurrent == this) gCurrent = nullptr;
}

Audio* Audio::CurrentOrNull() { return gCurrent; }

Audio& Audio::Current() {
  if (gCurrent) return *gCurrent;
  // Nothing made one (a tool, a test): a silent audio with no clips, kept to the end.
  static Audio* const kSilent = new Audio(Options{.Silent = true});
  gCurrent = kSilent;
  return *kSilent;
}

AudioSource& Audio::Source(AudioChannel channel, int layer) {
  auto& slot = _sources[{static_cast<int>(channel), layer}];
  if (!slot) slot = std::make_unique<AudioSource>(*this, channel, layer);
  return *slot;
}

std::vector<AudioSource*> Audio::Sources(AudioChannel channel) const {
  std::vector<AudioSource*> result;
  for (const auto& [key, source] : _sources) {
    if (key.first == static_cast<int>(channel)) result.push_back(source.get());
  }
  return result;
}

AudioClipPtr Audio::LoadClip(std::string_view path) {
  auto it = _clips.find(path);
  if (it != _clips.end()) {
    if (it->second.missing) return nullptr;
    if (AudioClipPtr held = it->second.held.lock()) {
      KeepRecent(held);
      return held;
    }
  }
  if (!IsResourcePath(path)) {
    // Not kept: a bad path must not grow the table, nor reach the log.
    ReportMissingAsset("sound", "(not a resource path)");
    return nullptr;
  }
  CachedClip& cached = it != _clips.end() ? it->second : _clips[std::string(path)];
  cached.missing = true;
  std::optional<std::string> bytes;
  try {
    bytes = Resources::Current().TryLoadBytes(path, {".ogg", ".wav"});
  } catch (const std::exception& error) {
    spdlog::error("Could not read sound \"{}\": {}", path, error.what());
  }
  if (!bytes) {
    ReportMissingAsset("sound", path);
    return nullptr;
  }
  auto samples = std::make_shared<AudioClip::Samples>();
  AudioClipPtr clip;
  // Music and ambience (Ogg Vorbis longer than kKeptClipSeconds) stream from their encoded file.
  if (bytes->starts_with("OggS")) {
    if (const auto seconds = AudioStream::Length(*bytes); seconds && *seconds > kKeptClipSeconds) {
      samples->encoded = std::make_shared<const std::string>(std::move(*bytes));
      clip = std::make_shared<AudioClip>(std::string(path), *seconds, std::move(samples));
    }
  }
  if (!clip) clip = DecodeWhole(path, *bytes, std::move(samples));
  if (!clip) return nullptr;
  cached.missing = false;
  cached.held = clip;
  KeepRecent(clip);
  return clip;
}

AudioClipPtr Audio::DecodeWhole(std::string_view path, const std::string& bytes,
                                std::shared_ptr<AudioClip::Samples> samples) {
  if (!_mixer->open && !_mixer->Open(true)) {
    ReportMissingAsset("sound (no mixer to decode it)", path);
    return nullptr;
  }
  // A mono Ogg Vorbis file at the device's rate, as most effects are, is decoded straight into
  // the one channel it keeps.
  if (_mixer->MayKeepOneChannel() && bytes.starts_with("OggS")) {
    if (auto mono = AudioStream::DecodeMono(bytes, _mixer->frequency)) {
      const double seconds = static_cast<double>(mono->size()) / _mixer->frequency;
      samples->mono = std::make_shared<const std::vector<int16_t>>(std::move(*mono));
      return std::make_shared<AudioClip>(std::string(path), seconds, std::move(samples));
    }
  }
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
  if (!chunk) {
    ReportMissingAsset("sound (unreadable)", path);
    return nullptr;
  }
  const double seconds = _mixer->SecondsOf(*chunk);
  if (auto mono = _mixer->MayKeepOneChannel() ? OneChannelOf(*chunk) : nullptr) {
    Mix_FreeChunk(chunk);
    samples->mono = std::move(mono);
  } else {
    samples->chunk = chunk;
  }
  return std::make_shared<AudioClip>(std::string(path), seconds, std::move(samples));
}

void Audio::KeepRecent(const AudioClipPtr& clip) {
  if (clip->Length() > kKeptClipSeconds) {
    std::erase(_recentLongClips, clip);
    _recentLongClips.insert(_recentLongClips.begin(), clip);
    if (_recentLongClips.size() > kRecentLongClips) _recentLongClips.resize(kRecentLongClips);
    return;
  }
  if (!_recentShortClips.empty() && _recentShortClips.front().Clip == clip) {
    _recentShortClips.front().AskedOn = _screens;  // a sound replayed
    return;
  }
  if (const auto found = std::ranges::find(_recentShortClips, clip, &RecentClip::Clip);
      found != _recentShortClips.end()) {
    _recentShortClips.erase(found);
  } else {
    _recentShortBytes += clip->DecodedBytes();
  }
  _recentShortClips.insert(_recentShortClips.begin(), {clip, _screens});
  // The oldest go first; the one just asked for stays whatever its size.
  while (_recentShortBytes > kKeptClipBytes && _recentShortClips.size() > 1) {
    _recentShortBytes -= _recentShortClips.back().Clip->DecodedBytes();
    _recentShortClips.pop_back();
  }
}

void Audio::ScreensChanged() {
  for (const auto& [key, source] : _sources) source->ForgetEnded();
  const uint64_t left = _screens++;
  std::erase_if(_recentShortClips, [&](const RecentClip& recent) {
    if (recent.AskedOn + 1 >= left) return false;
    _recentShortBytes -= recent.Clip->DecodedBytes();
    return true;
  });
}

float Audio::ChannelVolume(AudioChannel channel) const {
  return _channelVolume[static_cast<int>(channel)];
}

void Audio::SetChannelVolume(AudioChannel channel, float volume) {
  _channelVolume[static_cast<int>(channel)] = std::clamp(volume, 0.0f, 1.0f);
  for (AudioSource* source : Sources(channel)) source->Refresh();
}

bool Audio::IsChannelMuted(AudioChannel channel) const {
  return _channelMuted[static_cast<int>(channel)];
}

void Audio::SetChannelMuted(AudioChannel channel, bool muted) {
  _channelMuted[static_cast<int>(channel)] = muted;
  for (AudioSource* source : Sources(channel)) source->Refresh();
}

void Audio::StopAll(AudioChannel channel) {
  for (AudioSource* source : Sources(channel)) source->Stop();
}

namespace {

void PlayStream(int /*channel*/, void* samples, int bytes, void* stream) {
  static_cast<AudioStream*>(stream)->Read(static_cast<uint8_t*>(samples), bytes);
}

void EndStream(int /*channel*/, void* stream) { delete static_cast<AudioStream*>(stream); }

}  // namespace

int Audio::StartVoice(const AudioClip& clip, bool mainVoice, bool loop, uint64_t serial) {
  const AudioClip::Samples* samples = clip.GetSamples();
  if (!_audible || !_mixer->open || !samples) return -1;
  // A source's clip plays endlessly and is ended by an expiry, so that its loop flag can change
  // while it plays.
  const int ticks = mainVoice && !loop ? static_cast<int>(clip.Length() * 1000) : -1;
  int channel = -1;
  if (samples->chunk) {
    channel = Mix_PlayChannelTimed(-1, samples->chunk, mainVoice ? -1 : 0, ticks);
  } else if (samples->mono && _mixer->carrier) {
    auto* voice = new OneChannelVoice{.samples = samples->mono, .goesRound = mainVoice};
    channel = _mixer->PlayOnCarrier(PlayOneChannel, EndOneChannel, voice,
                                    mainVoice ? ticks : static_cast<int>(clip.Length() * 1000));
  } else if (samples->encoded && _mixer->carrier) {
    channel =
        StartStream(samples->encoded, mainVoice ? ticks : static_cast<int>(clip.Length() * 1000));
  }
  if (channel < 0 || channel >= kMixerVoices) return -1;
  _mixer->voiceSerial[channel] = serial;
  return channel;
}

int Audio::StartStream(const std::shared_ptr<const std::string>& encoded, int ticks) {
  auto stream =
      std::make_unique<AudioStream>(encoded, AudioStream::Output{.Frequency = _mixer->frequency,
                                                                 .Format = _mixer->format,
                                                                 .Channels = _mixer->channels});
  if (!stream->Good()) return -1;
  // A stream goes round at its end, like a looped chunk; the voice's expiry ends it.
  return _mixer->PlayOnCarrier(PlayStream, EndStream, stream.release(), ticks);
}

void Audio::StopVoice(int mixerChannel, uint64_t serial) {
  if (mixerChannel < 0 || _mixer->voiceSerial[mixerChannel] != serial) return;
  Mix_HaltChannel(mixerChannel);
  _mixer->voiceSerial[mixerChannel] = 0;
}

void Audio::SetVoiceVolume(int mixerChannel, uint64_t serial, float volume) {
  if (mixerChannel < 0 || _mixer->voiceSerial[mixerChannel] != serial) return;
  Mix_Volume(mixerChannel, ToMixerVolume(volume));
}

void Audio::ExpireVoice(int mixerChannel, uint64_t serial, double seconds) {
  if (mixerChannel < 0 || _mixer->voiceSerial[mixerChannel] != serial) return;
  Mix_ExpireChannel(mixerChannel, seconds < 0 ? -1 : std::max(1, static_cast<int>(seconds * 1000)));
}

// ---------------------------------------------------------------------------------------------
// AudioSource

AudioSource::AudioSource(Audio& audio, AudioChannel channel, int layer)
    : _audio(audio), _channel(channel), _layer(layer) {}

AudioSource::~AudioSource() {
  EndOwned();
  Stop();
}

double AudioSource::Now() const {
  const Scheduler* scheduler = Scheduler::CurrentOrNull();
  return scheduler ? scheduler->Seconds() : 0;
}

bool AudioSource::IsSounding(const Voice& voice, double now) const { return now < voice.end; }

bool AudioSource::IsPlaying() const {
  const double now = Now();
  if (_main && IsSounding(*_main, now)) return true;
  return std::ranges::any_of(_oneShots, [&](const Voice& voice) { return IsSounding(voice, now); });
}

void AudioSource::SetLoop(bool loop) {
  if (_loop == loop) return;
  _loop = loop;
  const double now = Now();
  if (!_main || !IsSounding(*_main, now) || !_mainClip) return;
  const double length = _mainClip->Length();
  if (loop) {
    _main->end = kForever;
    _audio.ExpireVoice(_main->mixerChannel, _main->serial, -1);
  } else if (length > 0) {
    // The round that plays now is the last.
    const double rounds = std::max(1.0, std::ceil((now - _main->start) / length));
    _main->end = _main->start + rounds * length;
    _audio.ExpireVoice(_main->mixerChannel, _main->serial, _main->end - now);
  } else {
    _main->end = now;
  }
}

void AudioSource::SetVolume(float volume) {
  _volume = std::clamp(volume, 0.0f, 1.0f);
  Refresh();
}

void AudioSource::SetMute(bool mute) {
  _mute = mute;
  Refresh();
}

void AudioSource::Play() {
  if (_main) _audio.StopVoice(_main->mixerChannel, _main->serial);
  _main.reset();
  _mainClip = _clip;
  if (!_clip) return;
  Voice voice;
  voice.start = Now();
  voice.end = _loop ? kForever : voice.start + _clip->Length();
  voice.serial = _audio.NextSerial();
  voice.mixerChannel = _audio.StartVoice(*_clip, true, _loop, voice.serial);
  _main = voice;
  Refresh();
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  if (!clip) return;
  const double now = Now();
  std::erase_if(_oneShots, [&](const Voice& voice) { return !IsSounding(voice, now); });
  Voice voice;
  voice.start = now;
  voice.end = now + clip->Length();
  voice.scale = std::max(0.0f, volumeScale);
  voice.serial = _audio.NextSerial();
  voice.mixerChannel = _audio.StartVoice(*clip, false, false, voice.serial);
  voice.clip = std::move(clip);
  _oneShots.push_back(std::move(voice));
  Refresh();
}

void AudioSource::Stop() {
  if (_main) _audio.StopVoice(_main->mixerChannel, _main->serial);
  _main.reset();
  _mainClip.reset();
  for (const Voice& voice : _oneShots) _audio.StopVoice(voice.mixerChannel, voice.serial);
  _oneShots.clear();
}

void AudioSource::ForgetEnded() {
  const double now = Now();
  std::erase_if(_oneShots, [&](const Voice& voice) { return !IsSounding(voice, now); });
  if (_main && !IsSounding(*_main, now)) {
    _main.reset();
    _mainClip.reset();
  }
}

void AudioSource::Refresh() {
  const bool silent = _mute || _audio.IsChannelMuted(_channel);
  const float base = silent ? 0 : _volume * _audio.ChannelVolume(_channel);
  if (_main) _audio.SetVoiceVolume(_main->mixerChannel, _main->serial, base * _main->scale);
  for (const Voice& voice : _oneShots) {
    _audio.SetVoiceVolume(voice.mixerChannel, voice.serial, base * voice.scale);
  }
}

Tween AudioSource::FadeVolume(float to, double seconds) {
  return TweenTo<float>(
             *this, [this] { return _volume; }, [this](const float& value) { SetVolume(value); },
             to, seconds)
      .SetEase(Ease::Linear)
      .SetUnscaled();
}

}  // namespace engine
