#include "player_data/content/chapter_update_manager.h"

#include <spdlog/spdlog.h>

#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "player_data/config/configurations_controller.h"
#include "player_data/content/update_receiver.h"

namespace player_data {

ChapterUpdateManager::ChapterUpdateManager(ChapterLoader& loader, IUpdateReceiver& updateReceiver,
                                           core::EventAggregator& bus, core::FeatureUtils* features,
                                           ConfigurationsController* configurations,
                                           IContentDownloadTelemetry* telemetry)
    : _loader(loader),
      _updateReceiver(updateReceiver),
      _bus(bus),
      _features(features),
      _configurations(configurations),
      _telemetry(telemetry) {}

void ChapterUpdateManager::UpdateProgress(float progress) {
  core::LoadingProgressChanged event;
  event.Progress = progress;
  _bus.SendEvent(event);
}

void ChapterUpdateManager::UpdateFilesProgress(int currentFileNumber, int filesCount) {
  core::LoadingFilesProgressChanged event;
  event.CurrentFileNumber = currentFileNumber;
  event.FilesCount = filesCount;
  _bus.SendEvent(event);
}

engine::Task<> ChapterUpdateManager::UpdateConfigs(engine::CancellationToken token) {
  if (!_configurations) co_return;
  co_await _configurations->LoadGameConfigurations(
      nullptr,
      [](const std::exception& error) { spdlog::error("OnGetConfigError: {}", error.what()); },
      token);
}

bool ChapterUpdateManager::EconomyIsMissing() const {
  return _configurations && _configurations->EconomyIsMissing();
}

engine::Task<ContentLoadResult> ChapterUpdateManager::CheckUpdatesAsync(
    core::LoadingArgs loadingArgs) {
  _loader.ClearCachedConfigs();
  loadingArgs.UsePreload = true;
  const ContentLoadResult preloadResult =
      co_await _loader.LoadChapters(&_updateReceiver, loadingArgs);

  // The loading screen hears the network pass only, and stops hearing it even when the pass
  // fails with an error: a later check would otherwise report every step twice.
  struct Listening {
    IUpdateReceiver& Receiver;
    engine::SubscriptionId Progress;
    engine::SubscriptionId Files;
    ~Listening() {
      Receiver.OnProgressChanged.Remove(Progress);
      Receiver.OnFilesProgressChanged.Remove(Files);
    }
  };
  ContentLoadResult cdnResult;
  {
    const Listening listening{
        _updateReceiver,
        _updateReceiver.OnProgressChanged.Add(*this,
                                              [this](float value) { UpdateProgress(value); }),
        _updateReceiver.OnFilesProgressChanged.Add(
            *this, [this](int current, int count) { UpdateFilesProgress(current, count); })};
    loadingArgs.UsePreload = false;
    cdnResult = co_await _loader.LoadChapters(&_updateReceiver, loadingArgs);
  }

  co_await UpdateConfigs(loadingArgs.CancelToken);
  const bool failed = cdnResult.Result == ContentLoadResult::LoadResult::Error;
  spdlog::info("[CheckUpdatesAsync] Result: {} {}", LoadResultName(cdnResult.Result),
               failed ? ErrorReasonName(cdnResult.Reason) : "");
  if (_features) _features->UpdateFeatureStatus();
  if (!failed && _telemetry) _telemetry->MarkSynchronisedWithCdn();
  if (failed && preloadResult.Result == ContentLoadResult::LoadResult::Success) {
    co_return preloadResult;
  }
  co_return cdnResult;
}

}  // namespace player_data
