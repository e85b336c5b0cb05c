#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/owner.h"
#include "engine/task.h"
#include "player_data/config/configuration_sources.h"

namespace core {
class EventAggregator;
}

namespace player_data {

class ChapterLoader;

/// A configuration file that could not be brought up to date; names the error, the address and
/// the file.
class ConfigurationUpdateException : public std::runtime_error {
 public:
  ConfigurationUpdateException(const std::string& message, std::exception_ptr inner)
      : std::runtime_error(message), Inner(std::move(inner)) {}
  std::exception_ptr Inner;
};

/// Where the configuration events of the telemetry go.
class IConfigurationTelemetry {
 public:
  virtual ~IConfigurationTelemetry() = default;
  /// "ConfigurationServiceSuccess" with "Type" and "Url".
  virtual void ConfigurationServiceSuccess(const std::string& type, const std::string& url) = 0;
  /// "ConfigurationServiceError" with "ConfigurationServiceErrorMessage".
  virtual void ConfigurationServiceError(const std::string& message) = 0;
};

/// The comparison rules of the configuration files and the reach of their sources.
class IConfigurationRepository {
 public:
  virtual ~IConfigurationRepository() = default;
  virtual engine::Task<std::shared_ptr<ConfigurationInfoManifest>> GetLatestConfigurations(
      engine::CancellationToken token) = 0;
  virtual engine::Task<> UpdateLocalConfigurationDict(ConfigurationInfoManifest list) = 0;
  virtual engine::Task<std::shared_ptr<ConfigurationInfoManifest>> GetCurrentConfigurations(
      engine::CancellationToken token) = 0;
  virtual engine::Task<> SaveConfiguration(ConfigurationInfo entry, std::string content) = 0;
  virtual engine::Task<std::string> GetRemoteContent(ConfigurationInfo entry,
                                                     engine::CancellationToken token,
                                                     ByteProgressSink progress) = 0;
  /// The server's entries that are new, changed, or whose file is gone.
  virtual ConfigurationInfoManifest GetConfigToUpdate(const ConfigurationInfoManifest& local,
                                                      const ConfigurationInfoManifest& server) = 0;
  /// Adds the server entry of every local file that is gone, never downloaded here, or whose
  /// bytes no longer match the digest recorded when it was saved.
  virtual engine::Task<ConfigurationInfoManifest> AddLocalTemperedFile(
      ConfigurationInfoManifest local, ConfigurationInfoManifest server,
      ConfigurationInfoManifest toUpdate, engine::CancellationToken token) = 0;
};

class ConfigurationRepository : public IConfigurationRepository, public engine::Owner {
 public:
  ConfigurationRepository(IConfigurationDataSource& remote, IConfigurationDataSource& local,
                          IRemoteFileDataSource& downloads, ILocalFileDataSource& files);
  ~ConfigurationRepository() override { EndOwned(); }

  engine::Task<std::shared_ptr<ConfigurationInfoManifest>> GetLatestConfigurations(
      engine::CancellationToken token) override;
  engine::Task<> UpdateLocalConfigurationDict(ConfigurationInfoManifest list) override;
  engine::Task<std::shared_ptr<ConfigurationInfoManifest>> GetCurrentConfigurations(
      engine::CancellationToken token) override;
  engine::Task<> SaveConfiguration(ConfigurationInfo entry, std::string content) override;
  engine::Task<std::string> GetRemoteContent(ConfigurationInfo entry,
                                             engine::CancellationToken token,
                                             ByteProgressSink progress) override;
  ConfigurationInfoManifest GetConfigToUpdate(const ConfigurationInfoManifest& local,
                                              const ConfigurationInfoManifest& server) override;
  engine::Task<ConfigurationInfoManifest> AddLocalTemperedFile(
      ConfigurationInfoManifest local, ConfigurationInfoManifest server,
      ConfigurationInfoManifest toUpdate, engine::CancellationToken token) override;

 private:
  bool ShallUpdate(const ConfigurationInfo& local, const ConfigurationInfo& server);

  IConfigurationDataSource& _remote;
  IConfigurationDataSource& _local;
  IRemoteFileDataSource& _downloads;
  ILocalFileDataSource& _files;
};

/// Turns the byte counts of one run's downloads into the loading screens' events.
class ProgressManager {
 public:
  /// Events still queued when `alive` has expired are dropped.
  ProgressManager(core::EventAggregator& bus, const ConfigurationInfoManifest& toUpdate,
                  std::weak_ptr<void> alive);
  ByteProgressSink GetProgressListener(const ConfigurationInfo& entry);
  void UpdateProgress(float value);
  void UpdateFilesProgress(int currentFileNumber, int filesCount);

 private:
  struct State;
  std::shared_ptr<State> _state;
};

/// Brings the remote configuration files up to date after the content check.
class ConfigurationsController : public engine::Owner {
 public:
  ConfigurationsController(IConfigurationRepository& repository, core::EventAggregator& bus,
                           ChapterLoader& loader, IConfigurationTelemetry* telemetry = nullptr);
  ~ConfigurationsController() override { EndOwned(); }

  /// Never fails: the outcome goes to one of the callbacks.
  engine::Task<> LoadGameConfigurations(std::function<void()> onSucceed,
                                        std::function<void(const std::exception&)> onFailed,
                                        engine::CancellationToken token);

  /// Checks that a downloaded file reads as the economy record of its name.
  static void ThrowIfInvalid(const ConfigurationInfo& entry, const std::string& content);

  /// After a failed run: whether an economy file that the game needs is still not readable
  /// (one the server lists, or any when the server's list could not be had), so that the game
  /// cannot run on what is installed. False after a run that succeeded.
  bool EconomyIsMissing() const { return _economyMissing; }

 private:
  engine::Task<> Load(engine::CancellationToken token);
  bool FindMissingEconomy();

  IConfigurationRepository& _repository;
  core::EventAggregator& _bus;
  ChapterLoader& _loader;
  IConfigurationTelemetry* _telemetry;
  /// The server's list of the current run, once it has come.
  std::shared_ptr<ConfigurationInfoManifest> _serverList;
  bool _economyMissing = false;
  std::shared_ptr<void> _alive = std::make_shared<int>(0);
};

}  // namespace player_data
