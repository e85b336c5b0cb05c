/*
 * Turns file names and preference keys into the ones really used, by joining them with two
 * process-wide values: the data folder and the key prefix. Both are read anew on each call, so a
 * path fetched earlier does not follow a later change, and a preference written under one prefix
 * is not found under another. Set both before the first read or write. The path functions only
 * build names; they touch no file and create no folder.
 */
#include "core/save_utils.h"

#include "engine/json.h"
#include "engine/preferences.h"

namespace core {
namespace {

// Empty until SetPersistentDataPath is called; until then the paths built from it are relative to
// the working directory.
std::filesystem::path gDataPath;
std::string gPrefix;

// Joins without a separator: prefix "qa_" and key "audio_mute" give "qa_audio_mute", while an
// empty prefix leaves the key as it is.
std::string Key(std::string_view key) { return gPrefix + std::string(key); }
engine::Preferences& Prefs() { return engine::Preferences::Current(); }

std::filesystem::path InData(std::string_view name) {
  // The path operator drops its left side when the right side is absolute, so a prefix that starts
  // at a root would lead out of the data folder.
  return gDataPath / SaveUtils::GetSaveFilePath(name);
}
std::filesystem::path InAnalytics(std::string_view name) {
  return gDataPath / SaveUtils::_analyticsDirectoryName / SaveUtils::GetSaveFilePath(name);
}

}  // namespace

engine::json::WriteOptions SaveUtils::SerializerSettings() { return {.indent = 2}; }
engine::json::WriteOptions SaveUtils::SerializerSettingsMinimal() { return {.indent = -1}; }

void SaveUtils::SetPersistentDataPath(std::filesystem::path folder) {
  gDataPath = std::move(folder);
}
// Refers to the stored value itself, so a held reference shows a later SetPersistentDataPath.
const std::filesystem::path& SaveUtils::PersistentDataPath() { return gDataPath; }

void SaveUtils::SetSaveKeyPrefix(std::string prefix) { gPrefix = std::move(prefix); }
const std::string& SaveUtils::GetSaveKeyPrefix() { return gPrefix; }

std::string SaveUtils::GetSaveFilePath(std::string_view fileName) { return Key(fileName); }

std::filesystem::path SaveUtils::UserModelPath() { return InData(_userModelFileName); }
std::filesystem::path SaveUtils::DocumentServicePath() { return InData(_documentServiceFileName); }
std::filesystem::path SaveUtils::LevelProgressFilePath() { return InData(_levelProgressFileName); }
std::filesystem::path SaveUtils::ActiveEffectsFilePath() { return InData(_activeEffectsFileName); }
std::filesystem::path SaveUtils::WonLevelFilePath() { return InData("wonLevel.data"); }
std::filesystem::path SaveUtils::UnseenWheelPrizeFilePath() { return InData("wheelPrize.data"); }
std::filesystem::path SaveUtils::UnfinishedMatchFilePath() {
  return InData("matchUnfinished.data");
}
std::filesystem::path SaveUtils::RaffleChosenFilePath() { return InData("raffleChosen.data"); }
std::filesystem::path SaveUtils::AnalyticsDirectorySavePath() {
  return InData(_analyticsDirectoryName);
}
std::filesystem::path SaveUtils::AnalyticsLogVerticaFilePath() {
  return InAnalytics(_analyticsVerticaLogFileName);
}
std::filesystem::path SaveUtils::AnalyticsDataVerticaFilePath() {
  return InAnalytics(_analyticsDataVerticaFileName);
}
std::filesystem::path SaveUtils::AnalyticsDataAppsFlyerFilePath() {
  return InAnalytics(_analyticsDataAppsFlyerFileName);
}
std::filesystem::path SaveUtils::LevelProgressObsoleteFilePath() {
  return InData(_levelProgressObsoleteFileName);
}

int SaveUtils::PlayerPrefs::GetInt(std::string_view key, int fallback) {
  return Prefs().GetInt(Key(key), fallback);
}
float SaveUtils::PlayerPrefs::GetFloat(std::string_view key, float fallback) {
  return Prefs().GetFloat(Key(key), fallback);
}
std::string SaveUtils::PlayerPrefs::GetString(std::string_view key, std::string_view fallback) {
  return Prefs().GetString(Key(key), fallback);
}
void SaveUtils::PlayerPrefs::SetInt(std::string_view key, int value) {
  Prefs().SetInt(Key(key), value);
}
void SaveUtils::PlayerPrefs::SetFloat(std::string_view key, float value) {
  Prefs().SetFloat(Key(key), value);
}
void SaveUtils::PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Prefs().SetString(Key(key), value);
}
bool SaveUtils::PlayerPrefs::HasKey(std::string_view key) { return Prefs().HasKey(Key(key)); }
void SaveUtils::PlayerPrefs::DeleteKey(std::string_view key) { Prefs().DeleteKey(Key(key)); }
void SaveUtils::PlayerPrefs::Save() { Prefs().Save(); }
// No key is passed, so the prefix does not narrow this: entries stored under other prefixes, or
// without one, go too.
void SaveUtils::PlayerPrefs::DeleteAll() { Prefs().DeleteAll(); }

}  // namespace core
