#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// One entry of an audio database: a sound id, the layer whose source plays it, a volume scale,
/// and the clip's resource path ("sounds/popup_open").
struct AudioClipMetadata {
  std::string ID;
  int Layer = 0;
  float VolumeScale = 1;
  std::string Clip;
};

/// A resource under "Audio/" (JSON): `{"audioData": [{"id", "layer", "volumeScale", "clip"}],
/// "linkedDatabases": ["<name>"]}`. Linked databases load together with it.
struct AudioDatabase {
  std::vector<AudioClipMetadata> AudioData;
  std::vector<AudioDatabase> LinkedDatabases;
};

/// Loads the database at a resource path ("Audio/DefaultAudioDatabase") with its linked ones;
/// nothing when it is missing or unreadable (reported).
std::optional<AudioDatabase> LoadAudioDatabaseResource(std::string_view path);

}  // namespace core
