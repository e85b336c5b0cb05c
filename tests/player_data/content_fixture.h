#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/event_aggregator.h"
#include "engine/scheduler.h"
#include "net/backend_process.h"
#include "player_data/config/assets_service.h"
#include "player_data/config/configurations_controller.h"
#include "player_data/content/chapter_loader.h"
#include "player_data/content/chapter_update_manager.h"
#include "player_data/content/update_receiver.h"

namespace player_data::testing {

/// A fresh persistent data folder for one test, removed afterwards.
struct DataFolder {
  DataFolder();
  ~DataFolder();
  std::filesystem::path path;
};

/// The assets service over the signed-in client.
class SessionAssets : public IAssetsService, public engine::Owner {
 public:
  SessionAssets(std::string baseUrl, std::string sessionToken);
  ~SessionAssets() override { EndOwned(); }
  engine::Task<std::vector<net::assets::AssetDto>> FetchAssetsByIds(std::vector<std::string> ids,
                                                                    engine::CancellationToken token,
                                                                    bool authorized) override;

 private:
  std::shared_ptr<net::assets::AssetsServiceClient> _client;
};

/// One installation of the game against the local backend serving a copy of the built delivery
/// tree; Restart() builds the services anew over the same data folder.
class Delivery {
 public:
  Delivery();
  ~Delivery();

  void Restart();
  /// The first chapters' check as the loading stage asks for it, then nothing else.
  ContentLoadResult Check(std::int32_t start, std::int32_t end);
  /// Calls a test hook of the backend (POST /_test/NAME?QUERY).
  void Hook(const std::string& nameAndQuery);
  int Seen(const std::string& path);
  /// The served copy of the delivery tree, which a test may edit.
  const std::filesystem::path& Cdn() const { return _cdn; }
  std::filesystem::path Data() const { return data.path; }

  template <class T>
  T Wait(const engine::Task<T>& task, double wallSeconds = 20);

  engine::Scheduler scheduler;
  DataFolder data;
  bool online = true;
  std::unique_ptr<net::testing::BackendProcess> server;
  std::unique_ptr<core::EventAggregator> bus;
  std::unique_ptr<ChapterLoader> loader;
  std::unique_ptr<DefaultManifestReceiver> manifests;
  std::unique_ptr<UpdateReceiver> updates;
  std::unique_ptr<SessionAssets> assets;
  std::unique_ptr<ConfigurationKIVDataSource> remoteList;
  std::unique_ptr<ConfigurationLocalDataSource> localList;
  std::unique_ptr<RemoteFileDataSource> downloads;
  std::unique_ptr<DirectoryProvider> folders;
  std::unique_ptr<LocalFileDataSource> files;
  std::unique_ptr<ConfigurationRepository> repository;
  std::unique_ptr<ConfigurationsController> configurations;
  std::unique_ptr<ChapterUpdateManager> manager;

 private:
  std::filesystem::path _cdn;
  std::string _token;
  std::string _baseUrl;
};

bool RunUntilDone(engine::Scheduler& scheduler, const std::function<bool()>& done,
                  double wallSeconds);

template <class T>
T Delivery::Wait(const engine::Task<T>& task, double wallSeconds) {
  if (!RunUntilDone(scheduler, [&] { return task.IsDone(); }, wallSeconds)) {
    throw std::runtime_error("the task did not end in time");
  }
  if constexpr (std::is_void_v<T>) {
    task.Result();
  } else {
    return task.Result();
  }
}

}  // namespace player_data::testing
