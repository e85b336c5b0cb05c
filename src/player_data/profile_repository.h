#pragma once

#include <cstdint>
#include <memory>

#include "engine/json_fwd.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "player_data/error_telemetry.h"
#include "player_data/profile_client.h"
#include "player_data/profile_document.h"

namespace player_data {

/// The profile as the device holds it, in the order Put, Get, GetJToken.
class IUserProfileGameData {
 public:
  virtual ~IUserProfileGameData() = default;
  virtual void Put(const UserProfileDto& profile) const = 0;
  virtual UserProfileDto Get() const = 0;
  virtual engine::json::Json GetJToken() const = 0;
};

/// "userData.data", "progressData.data" and "activeEffects.data"; a file that does not exist is
/// a missing part.
class UserProfileGameData : public IUserProfileGameData {
 public:
  static constexpr const char* Feature = "UserProfileGameData";
  explicit UserProfileGameData(IErrorTelemetry* telemetry = nullptr) : _telemetry(telemetry) {}

  /// Throws for a file that exists but cannot be read as its record.
  /// Writes each part that is present over its file (as the local writers do); a missing part
  /// leaves its file. A failed write is reported and the other parts are still written.
  void Put(const UserProfileDto& profile) const override;
  UserProfileDto Get() const override;
  engine::json::Json GetJToken() const override;

 private:
  IErrorTelemetry* _telemetry;
};

/// The last known version of the cloud profile, "documentData.data": {"profile":{"version":N}}.
class DocumentServiceData {
 public:
  /// Loads once.
  void Init();
  /// Creates the file with version 0 when there is none; throws for a file that cannot be read.
  void Load();
  void Save() const;
  /// Stores and saves, once the file is loaded.
  void UpdateProfileVersion(std::uint64_t version);
  /// 0 before the file is loaded.
  std::uint64_t GetProfileVersion() const { return _loaded ? _version : 0; }

 private:
  bool _initialised = false;
  bool _loaded = false;
  std::uint64_t _version = 0;
};

/// Assembles the cloud document from the local files and the known version, and spreads a
/// received one back over the files.
class UserProfileRepository : public engine::Owner {
 public:
  UserProfileRepository(IUserProfileGameData& gameData, IUserProfileServiceData& serviceData,
                        DocumentServiceData& versionFile)
      : _gameData(gameData), _serviceData(serviceData), _versionFile(versionFile) {}

  void Init() { _versionFile.Init(); }
  /// PUT of the local profile under the stored version. The caller stores the new version.
  engine::Task<std::shared_ptr<UserProfilePutResult>> PushProfileData();
  engine::Task<std::shared_ptr<UserProfilePutResult>> Put(std::uint64_t version);
  /// The local profile over the server's: a PUT under the version the server named in its
  /// conflict answer.
  engine::Task<std::shared_ptr<UserProfilePutResult>> ForcePushProfileData(std::uint64_t version) {
    return Put(version);
  }
  engine::Task<std::shared_ptr<UserProfileTypedGetResult>> GetProfileData();
  engine::Task<std::shared_ptr<UserProfileJsonGetResult>> GetProfileJsonData();
  void UpdateVersion(std::uint64_t version) { _versionFile.UpdateProfileVersion(version); }
  std::uint64_t GetGameProfileVersion() const { return _versionFile.GetProfileVersion(); }
  void SaveToDisk(const UserProfileDto& profile) { _gameData.Put(profile); }
  /// The local document {stored version, local profile}.
  DocumentServiceDto GetGameFileDocumentService() const;
  DocumentServiceJsonDto GetGameFileDocumentServiceJToken() const;
  DocumentServiceJsonDto GetPayload(std::uint64_t version) const;

 private:
  IUserProfileGameData& _gameData;
  IUserProfileServiceData& _serviceData;
  DocumentServiceData& _versionFile;
};

}  // namespace player_data
