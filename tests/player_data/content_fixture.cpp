/*
 * Builds the environment for the content tests: a temporary data folder, a private copy of the
 * delivery tree, a backend process serving it, and the client objects wired together as in one run
 * of the app. `Restart` throws the client objects away and makes new ones, while the folders, the
 * server and the session stay, so a new start meets what the last one left on the disk. `Check`
 * then runs one content check to its end.
 */
#include "player_data/content_fixture.h"

#include <gtest/gtest.h>

#include <spdlog/spdlog.h>

#include <random>
#include <thread>

#include "core/save_utils.h"
#include "net/api/dto_formatter.h"
#include "net/backend_process.h"
#include "player_data/config/api_utils.h"

namespace player_data::testing {
bool RunUntilDone(engine::Scheduler& scheduler, const std::function<bool()>& done,
                  double wallSeconds) {
  return net::testing::RunUntil(scheduler, done, wallSeconds);
}

DataFolder::DataFolder() {
  std::random_device random;
  // The process id and a random number keep test processes that run side by side out of each
  // other's folders.
  path = std::filesystem::temp_directory_path() /
         ("tarnwick-content-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(path);
  core::SaveUtils::SetPersistentDataPath(path);
}

DataFolder::~DataFolder() {
  // With an error code `remove_all` reports a failed deletion instead of throwing, which in a
  // destructor would end the process.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

SessionAssets::SessionAssets(std::string baseUrl, std::string sessionToken)
    : _client(std::make_shared<net::assets::AssetsServiceClient>(
          std::move(baseUrl), net::testing::MakeSessionService(std::move(sessionToken)),
          std::make_shared<net::JsonDtoFormatter>())) {}

engine::Task<std::vector<net::assets::AssetDto>> SessionAssets::FetchAssetsByIds(
    std::vector<std::string> ids, engine::CancellationToken token, bool) {
  co_return co_await _client->GetAssetsAsync(ids, std::nullopt, std::nullopt, std::nullopt,
                                             std::nullopt, token);
}

Delivery::Delivery() {
  // The passes log every file they touch.
  spdlog::set_level(spdlog::level::warn);
  const std::filesystem::path built = TARNWICK_BUILT_CONTENT;
  // Beside the data folder and not inside it, so tests that walk the data folder do not meet the
  // served files. Tests edit this tree, hence a copy for each delivery.
  _cdn = data.path.parent_path() / (data.path.filename().string() + "-cdn");
  std::filesystem::copy(built / "cdn", _cdn, std::filesystem::copy_options::recursive);
  server = std::make_unique<net::testing::BackendProcess>(
      std::vector<std::string>{"--cdn-dir", _cdn.string()});
  // The address and the session token are kept as copies, because `Restart` needs them again and
  // must not depend on the server object still being there.
  _baseUrl = server->BaseUrl();
  ApiUtils::SetCdnEndpoint(_baseUrl + "cdn/");
  ApiUtils::SetStreamingAssetsPath(built);
  _token = server->NewSession();
  Restart();
}

Delivery::~Delivery() {
  // The manager holds a plain pointer to the configurations and goes first. The server reads from
  // the delivery folder, so it is stopped before that folder is deleted.
  manager.reset();
  configurations.reset();
  server.reset();
  std::error_code ignored;
  std::filesystem::remove_all(_cdn, ignored);
}

void Delivery::Restart() {
  // The two objects that use the bus and the loader are dropped before those are replaced. The
  // rest is then built from the bottom up, because each later object takes references to earlier
  // ones.
  manager.reset();
  configurations.reset();
  bus = std::make_unique<core::EventAggregator>();
  // Reads the flag at each call, so a test can go offline after the loader was made.
  loader = std::make_unique<ChapterLoader>([this] { return online; });
  manifests = std::make_unique<DefaultManifestReceiver>();
  updates = std::make_unique<UpdateReceiver>(*manifests, *loader);
  assets = std::make_unique<SessionAssets>(_baseUrl, _token);
  remoteList = std::make_unique<ConfigurationKIVDataSource>(*assets);
  localList = std::make_unique<ConfigurationLocalDataSource>();
  downloads = std::make_unique<RemoteFileDataSource>();
  folders = std::make_unique<DirectoryProvider>();
  files = std::make_unique<LocalFileDataSource>(*folders);
  repository =
      std::make_unique<ConfigurationRepository>(*remoteList, *localList, *downloads, *files);
  configurations = std::make_unique<ConfigurationsController>(*repository, *bus, *loader);
  manager = std::make_unique<ChapterUpdateManager>(*loader, *updates, *bus, nullptr,
                                                   configurations.get());
}

ContentLoadResult Delivery::Check(std::int32_t start, std::int32_t end) {
  core::LoadingArgs args;
  args.StartChapterId = start;
  args.EndChapterId = end;
  return Wait(manager->CheckUpdatesAsync(args));
}

void Delivery::Hook(const std::string& nameAndQuery) { server->Hook(nameAndQuery); }

int Delivery::Seen(const std::string& path) { return server->Seen(path); }

}  // namespace player_data::testing
