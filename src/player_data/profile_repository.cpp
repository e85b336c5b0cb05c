/*
 * Moves the player's profile between its local files and the document service, and keeps the last
 * known server version in a file of its own. For an upload, the parts read from disk become one
 * JSON tree sent under a version; a received profile goes back part by part over the same files.
 * No PUT or GET here changes the stored version: the caller does that through UpdateVersion, which
 * has an effect only after Init has loaded the version file.
 */
#include "player_data/profile_repository.h"

#include "core/save_utils.h"
#include "engine/files.h"
#include "engine/json.h"
#include "player_data/save/user_record_io.h"

namespace player_data {

using engine::json::Json;

UserProfileDto UserProfileGameData::Get() const {
  UserProfileDto profile;
  if (const auto text = engine::files::Read(core::SaveUtils::UserModelPath())) {
    profile.userData = std::make_shared<User>(ReadUserText(*text));
  }
  if (const auto text = engine::files::Read(core::SaveUtils::LevelProgressFilePath())) {
    profile.progressData = ReadProgressText(*text);
  }
  if (const auto text = engine::files::Read(core::SaveUtils::ActiveEffectsFilePath())) {
    profile.activeEffects = std::make_shared<Json>(engine::json::Parse(*text));
  }
  return profile;
}

Json UserProfileGameData::GetJToken() const { return WriteProfile(Get()); }

void UserProfileGameData::Put(const UserProfileDto& profile) const {
  // The text is made inside the try, so a part that fails to serialise is reported like one that
  // fails to write, and the parts after it still get their turn.
  const auto write = [this](const std::filesystem::path& path, auto makeText) {
    try {
      engine::files::WriteAtomically(path, makeText());
    } catch (const std::exception& error) {
      ReportError(_telemetry, "e", Feature, error.what());
    }
  };
  if (profile.userData) {
    write(core::SaveUtils::UserModelPath(),
          [&] { return WriteUserText(*profile.userData, BoosterTags::Written); });
  }
  if (profile.progressData) {
    write(core::SaveUtils::LevelProgressFilePath(),
          [&] { return WriteProgressText(*profile.progressData); });
  }
  if (profile.activeEffects) {
    write(core::SaveUtils::ActiveEffectsFilePath(), [&] { return profile.activeEffects->dump(); });
  }
}

// The flag is set only after Load returns, so a Load that throws leaves the next Init free to try
// again.
void DocumentServiceData::Init() {
  if (_initialised) return;
  Load();
  _initialised = true;
}

void DocumentServiceData::Load() {
  const auto text = engine::files::Read(core::SaveUtils::DocumentServicePath());
  if (!text) {
    _version = 0;
    _loaded = true;
    Save();
    return;
  }
  // A file holding {"profile":{"version":7}} gives 7.
  _version = engine::json::FromText<DocumentServiceSaveFileData>(*text).profile.version;
  _loaded = true;
}

void DocumentServiceData::Save() const {
  engine::files::WriteAtomically(
      core::SaveUtils::DocumentServicePath(),
      engine::json::ToText(DocumentServiceSaveFileData{{_version}},
                           core::SaveUtils::SerializerSettingsMinimal()));
}

// Any version is taken, a lower one too: the launch sequence goes back to 0 when the server has no
// document. Before the load the call is ignored, so an early update cannot overwrite a file not
// yet read.
void DocumentServiceData::UpdateProfileVersion(std::uint64_t version) {
  if (!_loaded) return;
  _version = version;
  Save();
}

// The version goes into the payload as given and is not stored.
DocumentServiceJsonDto UserProfileRepository::GetPayload(std::uint64_t version) const {
  return {version, std::make_shared<Json>(_gameData.GetJToken())};
}

DocumentServiceDto UserProfileRepository::GetGameFileDocumentService() const {
  return {GetGameProfileVersion(), std::make_shared<UserProfileDto>(_gameData.Get())};
}

DocumentServiceJsonDto UserProfileRepository::GetGameFileDocumentServiceJToken() const {
  return GetPayload(GetGameProfileVersion());
}

engine::Task<std::shared_ptr<UserProfilePutResult>> UserProfileRepository::PushProfileData() {
  return Put(GetGameProfileVersion());
}

engine::Task<std::shared_ptr<UserProfilePutResult>> UserProfileRepository::Put(
    std::uint64_t version) {
  // Each upload reads the files afresh, so that it carries the latest saved state.
  Json profile = _gameData.GetJToken();
  co_return co_await _serviceData.Put(version, std::move(profile));
}

engine::Task<std::shared_ptr<UserProfileTypedGetResult>> UserProfileRepository::GetProfileData() {
  return _serviceData.Get();
}

engine::Task<std::shared_ptr<UserProfileJsonGetResult>>
UserProfileRepository::GetProfileJsonData() {
  return _serviceData.GetJToken();
}

}  // namespace player_data
