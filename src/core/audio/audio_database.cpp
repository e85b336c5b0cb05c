/*
 * Reads an audio database from JSON and, recursively, the databases it links to, giving back a
 * tree. One set of visited paths is shared by the whole load, so a cycle ends, and a database
 * linked from two places appears once, under the parent that reached it first. A linked database
 * that fails to load is left out and its parent still loads.
 */
#include "core/audio/audio_database.h"

#include <set>

#include <spdlog/spdlog.h>
#include <boost/describe/class.hpp>

#include "engine/json.h"
#include "engine/resources.h"

namespace core {
namespace {

constexpr std::string_view kFolder = "Audio/";
// Linked databases may link back; a chain deeper than this is a mistake in the content.
constexpr int kMaxLinkDepth = 8;

struct StoredEntry {
  std::string id;
  int layer = 0;
  float volumeScale = 1;
  std::string clip;
};
BOOST_DESCRIBE_STRUCT(StoredEntry, (), (id, layer, volumeScale, clip))

struct StoredDatabase {
  std::vector<StoredEntry> audioData;
  std::vector<std::string> linkedDatabases;
};
BOOST_DESCRIBE_STRUCT(StoredDatabase, (), (audioData, linkedDatabases))

std::optional<AudioDatabase> Load(std::string_view path, std::set<std::string>& seen, int depth) {
  // The root has depth 0, so links are followed up to depth 8. A path is marked before it is read,
  // so one that fails is not tried again in the same load.
  if (depth > kMaxLinkDepth || !seen.insert(std::string(path)).second) return std::nullopt;
  std::optional<std::string> text = engine::Resources::Current().LoadText(path, {".json"});
  if (!text) return std::nullopt;
  StoredDatabase stored;
  try {
    engine::json::ReadText(*text, stored);
  } catch (const std::exception& error) {
    spdlog::error("Audio database {} cannot be read: {}", path, error.what());
    return std::nullopt;
  }
  AudioDatabase database;
  for (const StoredEntry& entry : stored.audioData) {
    database.AudioData.push_back({entry.id, entry.layer, entry.volumeScale, entry.clip});
  }
  for (const std::string& name : stored.linkedDatabases) {
    // Links hold bare names, whereas the root comes as a full path: a link "X" loads "Audio/X".
    if (auto linked = Load(std::string(kFolder) + name, seen, depth + 1)) {
      database.LinkedDatabases.push_back(std::move(*linked));
    }
  }
  return database;
}

}  // namespace

std::optional<AudioDatabase> LoadAudioDatabaseResource(std::string_view path) {
  std::set<std::string> seen;
  return Load(path, seen, 0);
}

}  // namespace core
