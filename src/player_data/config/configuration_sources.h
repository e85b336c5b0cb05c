#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/owner.h"
#include "engine/task.h"
#include "player_data/config/assets_service.h"
#include "player_data/config/configuration_info.h"

namespace player_data {

/// Receives cumulative byte counts on the main thread.
using ByteProgressSink = std::function<void(std::int64_t)>;

/// A list of configuration files: the server's (read-only) or the local one.
class IConfigurationDataSource {
 public:
  virtual ~IConfigurationDataSource() = default;
  virtual engine::Task<std::shared_ptr<ConfigurationInfoManifest>> GetConfigurations(
      engine::CancellationToken token) = 0;
  virtual engine::Task<> UpdateConfigurations(ConfigurationInfoManifest list) = 0;
};

/// The asset "ClientConfigs" of the assets service, as the signed-in player.
class ConfigurationKIVDataSource : public IConfigurationDataSource, public engine::Owner {
 public:
  static constexpr const char* kAssetId = "ClientConfigs";
  explicit ConfigurationKIVDataSource(IAssetsService& assets) : _assets(assets) {}
  ~ConfigurationKIVDataSource() override { EndOwned(); }
  /// One entry per data item whose data is an object ({url, fileSize, checkSum}); a name given
  /// twice fails.
  engine::Task<std::shared_ptr<ConfigurationInfoManifest>> GetConfigurations(
      engine::CancellationToken token) override;
  /// The server's list cannot be written: always fails.
  engine::Task<> UpdateConfigurations(ConfigurationInfoManifest list) override;

 private:
  IAssetsService& _assets;
};

/// "configInfoManifest.data" in the persistent data folder.
class ConfigurationLocalDataSource : public IConfigurationDataSource, public engine::Owner {
 public:
  static constexpr const char* kFileName = "configInfoManifest.data";
  ~ConfigurationLocalDataSource() override { EndOwned(); }
  /// An empty list when there is no file or it holds no readable list (the fault is logged).
  engine::Task<std::shared_ptr<ConfigurationInfoManifest>> GetConfigurations(
      engine::CancellationToken token) override;
  engine::Task<> UpdateConfigurations(ConfigurationInfoManifest list) override;
};

/// Where each configuration file lies: the persistent data folder joined with its name.
class IDirectoryProvider {
 public:
  virtual ~IDirectoryProvider() = default;
  virtual std::filesystem::path GetConfigurationPathFor(const std::string& name) = 0;
};

class DirectoryProvider : public IDirectoryProvider {
 public:
  /// Reads the persistent data folder once, now.
  DirectoryProvider();
  /// A name that is not a plain file name throws std::invalid_argument.
  std::filesystem::path GetConfigurationPathFor(const std::string& name) override;

 private:
  std::filesystem::path _folder;
};

/// The configuration files on the disk.
class ILocalFileDataSource {
 public:
  virtual ~ILocalFileDataSource() = default;
  virtual engine::Task<std::string> Get(std::string name) = 0;
  /// The whole file; a missing one fails.
  virtual engine::Task<std::string> GetStream(std::string name, engine::CancellationToken token,
                                              ByteProgressSink progress) = 0;
  virtual engine::Task<bool> Delete(std::string name) = 0;
  /// Replaces the file as one step (written aside, then renamed).
  virtual engine::Task<bool> Save(std::string content, std::string name) = 0;
  virtual bool IsInstalled(const std::string& name) = 0;
};

class LocalFileDataSource : public ILocalFileDataSource, public engine::Owner {
 public:
  explicit LocalFileDataSource(IDirectoryProvider& folders) : _folders(folders) {}
  ~LocalFileDataSource() override { EndOwned(); }
  /// Not offered: fails.
  engine::Task<std::string> Get(std::string name) override;
  engine::Task<std::string> GetStream(std::string name, engine::CancellationToken token,
                                      ByteProgressSink progress) override;
  /// Not offered: fails.
  engine::Task<bool> Delete(std::string name) override;
  engine::Task<bool> Save(std::string content, std::string name) override;
  bool IsInstalled(const std::string& name) override;

 private:
  IDirectoryProvider& _folders;
};

/// Downloads one configuration file into memory.
class IRemoteFileDataSource {
 public:
  virtual ~IRemoteFileDataSource() = default;
  virtual engine::Task<std::string> Get(std::string url, engine::CancellationToken token,
                                        ByteProgressSink progress) = 0;
};

/// Waits up to 10 s for the answer and fails when the body stops for as long.
class RemoteFileDataSource : public IRemoteFileDataSource, public engine::Owner {
 public:
  ~RemoteFileDataSource() override { EndOwned(); }
  engine::Task<std::string> Get(std::string url, engine::CancellationToken token,
                                ByteProgressSink progress) override;
};

struct StreamUtils {
  /// 32 lower-case hexadecimal digits.
  static std::string GetMD5String(std::string_view bytes);
};

}  // namespace player_data
