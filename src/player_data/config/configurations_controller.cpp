/*
 * Brings the local configuration files up to the server's list. The repository works out which
 * files are new, changed, absent or altered on disk; the controller then downloads, validates,
 * saves and digests them one at a time. The stored list is rewritten only after the last file
 * succeeds, and the loader's cached configurations are dropped at the end. Progress travels from
 * the download callbacks through a shared state to the event bus. A failure is caught at the top,
 * where the economy files on disk are checked before the caller is told.
 */
#include "player_data/config/configurations_controller.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "core/dialogs/loading_popup.h"
#include "core/event_aggregator.h"
#include "engine/scheduler.h"
#include "engine/type_name.h"
#include "level/economy/economy_reader.h"
#include "player_data/content/chapter_loader.h"

namespace player_data {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Rethrowing is how the stored exception's type and message are reached; typeid on the caught
// reference gives the thrown type, not the base. Something not derived from std::exception yields
// a fixed word.
std::string KindAndMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return engine::ShortTypeName(typeid(failure)) + " " + failure.what();
  } catch (...) {
    return "Exception";
  }
}

}  // namespace

ConfigurationRepository::ConfigurationRepository(IConfigurationDataSource& remote,
                                                 IConfigurationDataSource& local,
                                                 IRemoteFileDataSource& downloads,
                                                 ILocalFileDataSource& files)
    : _remote(remote), _local(local), _downloads(downloads), _files(files) {}

engine::Task<std::shared_ptr<ConfigurationInfoManifest>>
ConfigurationRepository::GetLatestConfigurations(engine::CancellationToken token) {
  co_return co_await _remote.GetConfigurations(token);
}

engine::Task<> ConfigurationRepository::UpdateLocalConfigurationDict(
    ConfigurationInfoManifest list) {
  co_await _local.UpdateConfigurations(std::move(list));
}

engine::Task<std::shared_ptr<ConfigurationInfoManifest>>
ConfigurationRepository::GetCurrentConfigurations(engine::CancellationToken token) {
  co_return co_await _local.GetConfigurations(token);
}

engine::Task<> ConfigurationRepository::SaveConfiguration(ConfigurationInfo entry,
                                                          std::string content) {
  co_await _files.Save(std::move(content), entry.GetResourceFileName());
}

engine::Task<std::string> ConfigurationRepository::GetRemoteContent(ConfigurationInfo entry,
                                                                    engine::CancellationToken token,
                                                                    ByteProgressSink progress) {
  co_return co_await _downloads.Get(entry.Url, token, std::move(progress));
}

// Matching entries are not enough: the file must also exist under the server's file name. A new
// extension in the address therefore causes a download even when name, size and checksum are
// unchanged.
bool ConfigurationRepository::ShallUpdate(const ConfigurationInfo& local,
                                          const ConfigurationInfo& server) {
  if (!local.IsSame(server)) return true;
  return !_files.IsInstalled(server.GetResourceFileName());
}

// Copies the server's entries, which carry the download address and an empty Hash. If the server
// lists A and B and the local list has an unchanged, installed A, only B is returned. Names known
// only locally are ignored.
ConfigurationInfoManifest ConfigurationRepository::GetConfigToUpdate(
    const ConfigurationInfoManifest& local, const ConfigurationInfoManifest& server) {
  ConfigurationInfoManifest toUpdate;
  for (const auto& [name, entry] : server.ConfigurationInfos) {
    const auto found = local.ConfigurationInfos.Find(name);
    if (found == local.ConfigurationInfos.end() || ShallUpdate(found->second, entry)) {
      toUpdate.Add(name, entry);
    }
  }
  return toUpdate;
}

// Extends the result of GetConfigToUpdate with files whose list entry is current but whose content
// is not. The lists are taken by value because the coroutine can suspend while it still iterates
// over them.
engine::Task<ConfigurationInfoManifest> ConfigurationRepository::AddLocalTemperedFile(
    ConfigurationInfoManifest local, ConfigurationInfoManifest server,
    ConfigurationInfoManifest toUpdate, engine::CancellationToken token) {
  for (const auto& [name, entry] : local.ConfigurationInfos) {
    if (token.IsCancelled()) throw engine::Cancelled();
    if (toUpdate.ConfigurationInfos.Contains(name)) continue;
    const auto fromServer = server.ConfigurationInfos.Find(name);
    // A name the server no longer lists has no address to download from, so its file is left as it
    // is.
    if (fromServer == server.ConfigurationInfos.end()) continue;
    const std::string file = entry.GetResourceFileName();
    // Without a stored digest there is nothing to compare the content with, so the file is fetched
    // again.
    if (entry.Hash.empty() || !_files.IsInstalled(file)) {
      toUpdate.Add(name, fromServer->second);
      continue;
    }
    // The tamper check: the bytes on the disk against the digest taken when they were saved.
    const std::string content = co_await _files.GetStream(file, token, nullptr);
    if (StreamUtils::GetMD5String(content) != entry.Hash) toUpdate.Add(name, fromServer->second);
  }
  co_return toUpdate;
}

// Held by shared pointer in each progress listener, so a listener can still run after its
// ProgressManager has gone.
struct ProgressManager::State {
  core::EventAggregator& Bus;
  engine::Scheduler& Scheduler;
  /// Empty once the bus's owner has gone: queued events are then dropped.
  std::weak_ptr<void> Alive;
  int FilesToUpdate = 0;
  int CurrentIndex = 0;
  std::int64_t TotalSize = 1;
  std::int64_t CurrentBytes = 0;
  std::int64_t DoneBytes = 0;

  /// The events are published on the main thread at its next step, in the order sent.
  template <class E>
  void Queue(E event) {
    // A failed post is logged and dropped, so that a progress display cannot make a download fail.
    try {
      Scheduler.Post([&bus = Bus, alive = Alive, event]() mutable {
        if (!alive.expired()) bus.SendEvent(event);
      });
    } catch (const std::exception& error) {
      spdlog::error("Progress Manager: {}", error.what());
    }
  }
  void SendProgress() {
    core::LoadingProgressChanged event;
    // With 400 bytes in total, 100 in finished files and 50 of the current one, the value is 150 /
    // 400 = 0.375.
    event.Progress = static_cast<float>(DoneBytes + CurrentBytes) / static_cast<float>(TotalSize);
    Queue(event);
  }
  void SendFiles(int current, int count) {
    if (count < current) return;
    core::LoadingFilesProgressChanged event;
    event.CurrentFileNumber = current;
    event.FilesCount = count;
    Queue(event);
  }
};

ProgressManager::ProgressManager(core::EventAggregator& bus,
                                 const ConfigurationInfoManifest& toUpdate,
                                 std::weak_ptr<void> alive)
    : _state(std::make_shared<State>(State{
          .Bus = bus, .Scheduler = engine::Scheduler::Current(), .Alive = std::move(alive)})) {
  _state->FilesToUpdate = static_cast<int>(toUpdate.ConfigurationInfos.Size());
  // At least 1, because the total is a divisor and the stated sizes may add up to 0.
  _state->TotalSize = std::max<std::int64_t>(1, toUpdate.GetTotalSizeByte());
}

// Takes cumulative counts for one file and moves them to the finished total when they reach the
// stated size. For files of 100 and 300 bytes, the first file's last report sends 100 / 400, then
// DoneBytes becomes 100 and 0.25 is sent again, followed by file 1 of 2.
ByteProgressSink ProgressManager::GetProgressListener(const ConfigurationInfo& entry) {
  // Shared rather than captured by value, because each download try copies the listener and all
  // copies must agree that the file was already counted.
  auto completed = std::make_shared<bool>(false);
  return [state = _state, size = entry.Size, completed](std::int64_t bytes) {
    state->CurrentBytes = bytes;
    state->SendProgress();
    if (bytes != size || *completed) return;
    *completed = true;
    ++state->CurrentIndex;
    state->DoneBytes += bytes;
    // Cleared before the next event; otherwise the finished file would be counted twice, in the
    // example above as 200 / 400.
    state->CurrentBytes = 0;
    state->SendProgress();
    state->SendFiles(state->CurrentIndex, state->FilesToUpdate);
  };
}

void ProgressManager::UpdateProgress(float value) {
  core::LoadingProgressChanged event;
  event.Progress = value;
  _state->Queue(event);
}

void ProgressManager::UpdateFilesProgress(int currentFileNumber, int filesCount) {
  _state->SendFiles(currentFileNumber, filesCount);
}

ConfigurationsController::ConfigurationsController(IConfigurationRepository& repository,
                                                   core::EventAggregator& bus,
                                                   ChapterLoader& loader,
                                                   IConfigurationTelemetry* telemetry)
    : _repository(repository), _bus(bus), _loader(loader), _telemetry(telemetry) {}

// Economy types must parse into a data object. EventsEconomy is accepted unparsed, and any other
// name is logged but also accepted, so a name unknown to this client does not stop the update.
void ConfigurationsController::ThrowIfInvalid(const ConfigurationInfo& entry,
                                              const std::string& content) {
  const auto& names = level::kEconomyTypeNames;
  if (std::find(std::begin(names), std::end(names), entry.Name) != std::end(names)) {
    std::string_view text = content;
    // The mark is removed only from the view that is parsed; the saved bytes and their digest keep
    // it.
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    if (!ChapterLoader::GetDataObject(entry.Name, text)) {
      throw std::runtime_error("Cant read configuration form " + entry.Name);
    }
    return;
  }
  if (entry.Name == "EventsEconomy") return;
  spdlog::error("ConfigurationCtrl: ThrowIfInvalid Error msg: Validation not supported {}",
                entry.Name);
}

// Failures, cancellation included, do not leave through the task but go to the log, the telemetry
// and onFailed. The success callback runs outside the try block, so an exception it throws is not
// mistaken for a failed load.
engine::Task<> ConfigurationsController::LoadGameConfigurations(
    std::function<void()> onSucceed, std::function<void(const std::exception&)> onFailed,
    engine::CancellationToken token) {
  std::exception_ptr failure;
  // Results of an earlier call must not survive: the check for missing economies would otherwise
  // judge this failure by an old server list.
  _serverList = nullptr;
  _economyMissing = false;
  try {
    co_await Load(token);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    if (onSucceed) onSucceed();
    co_return;
  }
  const std::string text = "LoadGameConfigurations " + KindAndMessage(failure);
  spdlog::error("ConfigurationCtrl: {}", text);
  // Set before onFailed runs, so the flag is already up to date during the callback.
  _economyMissing = FindMissingEconomy();
  if (_telemetry) _telemetry->ConfigurationServiceError(text);
  if (!onFailed) co_return;
  try {
    // Rethrown to hand the callback the original exception object; anything not derived from
    // std::exception is wrapped in a runtime_error with the logged text.
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    onFailed(error);
  } catch (...) {
    onFailed(std::runtime_error(text));
  }
}

// With a server list, only the economy types it names are required. If the failure came before the
// list arrived, the pointer is null and every type is checked. A record that throws while being
// read counts as missing, and the first missing one ends the search.
bool ConfigurationsController::FindMissingEconomy() {
  const auto& names = level::kEconomyTypeNames;
  for (std::string_view name : names) {
    if (_serverList && !_serverList->ConfigurationInfos.Contains(std::string(name))) continue;
    bool readable = false;
    try {
      readable = _loader.GetEconomyRecord(name) != nullptr;
    } catch (const std::exception& error) {
      spdlog::error("ConfigurationCtrl: {} does not read: {}", name, error.what());
    }
    if (!readable) {
      spdlog::error("ConfigurationCtrl: {} is not installed; the game cannot run without it", name);
      return true;
    }
  }
  return false;
}

// The order matters: GetConfigToUpdate compares list entries, then AddLocalTemperedFile checks the
// contents of files not already selected.
engine::Task<> ConfigurationsController::Load(engine::CancellationToken token) {
  if (token.IsCancelled()) throw engine::Cancelled();
  const auto server = co_await _repository.GetLatestConfigurations(token);
  if (!server) throw std::runtime_error("Fail to get from asset service");
  // Kept before any further step, so that a later failure can be judged against the list the
  // server offered.
  _serverList = server;
  const auto local = co_await _repository.GetCurrentConfigurations(token);
  ConfigurationInfoManifest toUpdate = _repository.GetConfigToUpdate(*local, *server);
  toUpdate = co_await _repository.AddLocalTemperedFile(*local, *server, std::move(toUpdate), token);

  if (!toUpdate.ConfigurationInfos.IsEmpty()) {
    ProgressManager progress(_bus, toUpdate, _alive);
    progress.UpdateProgress(0);
    progress.UpdateFilesProgress(0, static_cast<int>(toUpdate.ConfigurationInfos.Size()));
    // Iterates by mutable reference because the digest is written into the entry, which is later
    // merged into the stored list.
    for (auto& [name, entry] : toUpdate.ConfigurationInfos) {
      if (token.IsCancelled()) throw engine::Cancelled();
      std::exception_ptr failure;
      try {
        std::string content = co_await _repository.GetRemoteContent(
            entry, token, progress.GetProgressListener(entry));
        // Checked before saving, so a download that does not parse leaves the previous file in
        // place.
        ThrowIfInvalid(entry, content);
        co_await _repository.SaveConfiguration(entry, content);
        entry.Hash = StreamUtils::GetMD5String(content);
        if (_telemetry) _telemetry->ConfigurationServiceSuccess(entry.Name, entry.Url);
      } catch (...) {
        failure = std::current_exception();
      }
      // Wraps the cause with address and name. A cancellation raised inside the download is
      // wrapped too, whereas one noticed at the top of the loop passes on unchanged.
      if (failure) {
        throw ConfigurationUpdateException(
            KindAndMessage(failure) + " " + entry.Url + " " + entry.Name, failure);
      }
    }
    // Reached only when all files succeeded. If file 2 of 3 fails, file 1 is already on disk but
    // the stored list still has its old entry, so a changed file 1 is downloaded again next time.
    // Entries known only locally stay in the list.
    local->Override(&toUpdate);
    co_await _repository.UpdateLocalConfigurationDict(*local);
  }
  // Runs even when nothing was downloaded, but not after a failure, which leaves by exception
  // before this point.
  _loader.ClearCachedConfigs();
}

}  // namespace player_data
