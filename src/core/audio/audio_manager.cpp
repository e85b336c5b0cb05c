/*
 * Plays sounds and music by string id. State() creates the shared state on first use, loading the
 * default database and the stored mute switches; the playing methods then look the id up with
 * Find, take the source of its layer from GetAudioSource and load the clip. Mute switches live
 * both in that state and on the engine's sources, and SetMutedForNow changes the two together.
 */
#include "core/audio/audio_manager.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "core/audio/audio_database.h"
#include "core/save_utils.h"
#include "engine/audio.h"
#include "engine/missing_assets.h"

namespace core {
namespace {

constexpr std::string_view kDefaultDatabase = "DefaultAudioDatabase";
constexpr std::string_view kDatabaseFolder = "Audio/";
constexpr double kLoopFadeSeconds = 1.5;

engine::AudioChannel ChannelOf(PlaybackType type) {
  return type == PlaybackType::Music ? engine::AudioChannel::Music : engine::AudioChannel::Sound;
}

// Built from the enum's number, so renumbering PlaybackType would make a stored switch apply to
// the wrong channel.
std::string MuteKey(PlaybackType type) {
  return "audio_mute" + std::to_string(static_cast<int>(type));
}

struct AudioState {
  bool soundMuted = false;
  bool musicMuted = false;
  // The transparent comparator lets Find search with a string_view without building a string.
  std::map<std::string, AudioClipMetadata, std::less<>> clips;
  // Holds the paths asked for directly, not those of linked databases, so a database that came in
  // as a link can still be loaded by its own name.
  std::vector<std::string> loadedPaths;
  // The layers each channel has used, so that its sources can be reached again.
  std::map<int, bool> soundLayers;
  std::map<int, bool> musicLayers;
};

std::unique_ptr<AudioState>& StatePointer() {
  static std::unique_ptr<AudioState> state;
  return state;
}

// Later entries overwrite earlier ones with the same id, and links are stored after their parent:
// if the parent gives an id the scale 1 and a linked database gives it 0.5, 0.5 stays.
void CacheDatabase(AudioState& state, const AudioDatabase& database) {
  for (const AudioClipMetadata& entry : database.AudioData) state.clips[entry.ID] = entry;
  for (const AudioDatabase& linked : database.LinkedDatabases) CacheDatabase(state, linked);
}

// A non-additive load clears the ids before it reads, so if the database is not found no ids
// remain. A failed path is not recorded, so the next request tries it again.
void LoadInto(AudioState& state, std::string_view dbName, bool additive) {
  const std::string path = std::string(kDatabaseFolder) + std::string(dbName);
  if (!additive) {
    state.loadedPaths.clear();
    state.clips.clear();
  }
  for (const std::string& loaded : state.loadedPaths) {
    if (loaded == path) return;
  }
  std::optional<AudioDatabase> database = LoadAudioDatabaseResource(path);
  if (!database) {
    spdlog::warn("Audio Database with the name '{}' is not found", path);
    return;
  }
  CacheDatabase(state, *database);
  state.loadedPaths.push_back(path);
}

// The stored switches are read here once; later changes must go through SetMuted or SetMutedForNow
// to be noticed.
AudioState& State() {
  auto& state = StatePointer();
  if (!state) {
    state = std::make_unique<AudioState>();
    LoadInto(*state, kDefaultDatabase, true);
    state->soundMuted = SaveUtils::PlayerPrefs::GetInt(MuteKey(PlaybackType::Sound), 0) == 1;
    state->musicMuted = SaveUtils::PlayerPrefs::GetInt(MuteKey(PlaybackType::Music), 0) == 1;
  }
  return *state;
}

// The pointer leads into the clip map. It survives additive loads, but not a non-additive load or
// Reset, so don't keep it beyond the call.
const AudioClipMetadata* Find(std::string_view id) {
  AudioState& state = State();
  auto it = state.clips.find(id);
  if (it == state.clips.end()) {
    spdlog::warn("Audio with the name {} is not found in the database", id);
    // A sound that the game asks for and nobody made is a fault of the content: reported once.
    engine::ReportMissingAsset("sound", id);
    return nullptr;
  }
  return &it->second;
}

bool IsMuted(PlaybackType type) {
  return type == PlaybackType::Music ? State().musicMuted : State().soundMuted;
}

/// The source of a layer of a channel, configured afresh on every call.
engine::AudioSource& GetAudioSource(int layer, PlaybackType type, bool looped) {
  AudioState& state = State();
  (type == PlaybackType::Music ? state.musicLayers : state.soundLayers)[layer] = true;
  engine::AudioSource& source = engine::Audio::Current().Source(ChannelOf(type), layer);
  // The stopping and fading methods fetch their source here too, which turns its loop flag off;
  // PlayAudioLoop turns it on again.
  source.SetLoop(looped);
  source.SetMute(IsMuted(type == PlaybackType::Music ? PlaybackType::Music : PlaybackType::Sound));
  return source;
}

std::vector<engine::AudioSource*> SourcesOf(PlaybackType type) {
  return engine::Audio::Current().Sources(ChannelOf(type));
}

}  // namespace

bool AudioManager::SoundIsMuted() { return State().soundMuted; }
bool AudioManager::MusicIsMuted() { return State().musicMuted; }

void AudioManager::LoadAudioDatabase(std::string_view dbName, bool additive) {
  LoadInto(State(), dbName, additive);
}

void AudioManager::PlayAudio(std::string_view id, AudioPlayMode playMode, float volumeScale,
                             PlaybackType type) {
  // The sound switch gates one-shots whatever `type` says; the music switch acts on them through
  // the source's own mute.
  if (id.empty() || State().soundMuted) return;
  const AudioClipMetadata* entry = Find(id);
  if (!entry) return;
  engine::AudioSource& source = GetAudioSource(entry->Layer, type, false);
  // StopAll and SkipIfAny look at the sound channel even when `type` is Music. Stopping comes
  // before the clip is loaded, so other sounds end even if there turns out to be no clip.
  switch (playMode) {
    case AudioPlayMode::StopSameLayer:
      source.Stop();
      break;
    case AudioPlayMode::StopAll:
      for (engine::AudioSource* other : SourcesOf(PlaybackType::Sound)) other->Stop();
      break;
    case AudioPlayMode::SkipIfSameLayer:
      if (source.IsPlaying()) return;
      break;
    case AudioPlayMode::SkipIfAny:
      for (engine::AudioSource* other : SourcesOf(PlaybackType::Sound)) {
        if (other->IsPlaying()) return;
      }
      break;
    case AudioPlayMode::Overlay:
      break;
  }
  engine::AudioClipPtr clip = engine::Audio::Current().LoadClip(entry->Clip);
  // The two scales multiply: an entry at 0.5 played with 0.8 sounds at 0.4.
  if (clip) source.PlayOneShot(std::move(clip), entry->VolumeScale * volumeScale);
}

void AudioManager::PlayVO(std::string_view id, AudioPlayMode playMode, float volumeScale,
                          PlaybackType type) {
  PlayAudio(id, playMode, volumeScale, type);
}

bool AudioManager::PlayAudioLoop(std::string_view id, bool forceRestart, bool fadeInFadeOut,
                                 PlaybackType type) {
  // Muted music is refused outright, so it has to be started again after unmuting. A loop on the
  // muted sound channel does start, silently, and is heard once the mute is lifted.
  if (id.empty() || (type == PlaybackType::Music && State().musicMuted)) return false;
  const AudioClipMetadata* entry = Find(id);
  if (!entry) return false;
  engine::AudioSource& source = GetAudioSource(entry->Layer, type, true);
  engine::AudioClipPtr clip = engine::Audio::Current().LoadClip(entry->Clip);
  if (!clip) return false;
  // Compares with the clip still set on the source. StopAudio, StopAll and FadeOutAudio clear that
  // clip, which lets the same loop start again afterwards.
  if (source.Clip() == clip && !forceRestart) return false;
  // Copied because the fade's callback runs later, when the entry may already be gone from the
  // map.
  const float volume = entry->VolumeScale;
  if (fadeInFadeOut) {
    engine::AudioSource* target = &source;
    // The clip is swapped once the old one is silent, and the volume is set to 0 before Play so
    // that the new one starts unheard. With 1.5 s each way, the change takes 3 s.
    source.FadeVolume(0, kLoopFadeSeconds).OnComplete([target, clip, volume] {
      target->Stop();
      target->SetClip(clip);
      target->SetVolume(0);
      target->Play();
      target->FadeVolume(volume, kLoopFadeSeconds);
    });
  } else {
    source.Stop();
    source.SetClip(clip);
    source.SetVolume(volume);
    source.Play();
    spdlog::debug("<b><color=#FF00CC>!!! </color></b> Sound Force {}", clip->Name());
  }
  return true;
}

// The name serves to find the layer: whatever plays on that layer's source fades, even if another
// id started it.
void AudioManager::FadeOutAudio(std::string_view name, PlaybackType playbackType, float duration) {
  const AudioClipMetadata* entry = Find(name);
  if (!entry) return;
  engine::AudioSource* source = &GetAudioSource(entry->Layer, playbackType, false);
  source->FadeVolume(0, duration).OnComplete([source] {
    source->Stop();
    // PlayAudio does not set the source's volume, so a layer left at 0 would keep that volume for
    // later one-shots.
    source->SetVolume(1);
    source->SetClip(nullptr);
  });
}

// Like FadeOutAudio, stops whatever holds the layer of this id, not just this id's clip.
void AudioManager::StopAudio(std::string_view name, PlaybackType playbackType) {
  const AudioClipMetadata* entry = Find(name);
  if (!entry) return;
  engine::AudioSource& source = GetAudioSource(entry->Layer, playbackType, false);
  source.Stop();
  source.SetClip(nullptr);
}

void AudioManager::StopAll(PlaybackType playbackType) {
  for (engine::AudioSource* source : SourcesOf(playbackType)) {
    source->Stop();
    source->SetClip(nullptr);
  }
}

// Reaches the sources that exist now and is not remembered; a loop started later takes its entry's
// own scale.
void AudioManager::SetVolume(PlaybackType playbackType, float volume) {
  spdlog::debug("<b><color=#FF00CC>!!! </color></b>For {} Set volume {}",
                playbackType == PlaybackType::Music ? "Music" : "Sound", volume);
  for (engine::AudioSource* source : SourcesOf(playbackType)) source->SetVolume(volume);
}

void AudioManager::SetMuted(PlaybackType playbackType, bool muted) {
  SetMutedForNow(playbackType, muted);
  SaveUtils::PlayerPrefs::SetInt(MuteKey(playbackType), muted ? 1 : 0);
  SaveUtils::PlayerPrefs::Save();
}

// The sources that exist are switched directly, and the flag is kept for GetAudioSource, which
// applies it to sources fetched later. SoundIsMuted and MusicIsMuted report this momentary value
// too.
void AudioManager::SetMutedForNow(PlaybackType playbackType, bool muted) {
  for (engine::AudioSource* source : SourcesOf(playbackType)) source->SetMute(muted);
  (playbackType == PlaybackType::Music ? State().musicMuted : State().soundMuted) = muted;
}

// Drops the state without stopping the sources; the next State() call loads the default database
// and the stored switches again.
void AudioManager::Reset() { StatePointer().reset(); }

namespace {
// Empty means that the preference has not been read yet; VibrationIsMuted fills it on first use.
std::optional<bool>& VibrationMuted() {
  static std::optional<bool> muted;
  return muted;
}
int gVibrations = 0;
}  // namespace

bool VibrationManager::VibrationIsMuted() {
  auto& muted = VibrationMuted();
  if (!muted) muted = SaveUtils::PlayerPrefs::GetInt("vibration_mute", 0) == 1;
  return *muted;
}

void VibrationManager::PlayVibration() {
  if (VibrationIsMuted()) return;
  ++gVibrations;
}

void VibrationManager::SetMuteVibration(bool muted) {
  // The flag must change before PlayVibration, which checks it: switching on gives the feedback,
  // switching off stays still.
  VibrationMuted() = muted;
  PlayVibration();
  SaveUtils::PlayerPrefs::SetInt("vibration_mute", muted ? 1 : 0);
  SaveUtils::PlayerPrefs::Save();
}

void VibrationManager::Reset() { VibrationMuted().reset(); }

}  // namespace core
