#pragma once

#include "core/dialogs/loading_popup.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "player_data/content/chapter_loader.h"

namespace core {
class EventAggregator;
class FeatureUtils;
}  // namespace core

namespace player_data {

class ConfigurationsController;
class IContentDownloadTelemetry;
class IUpdateReceiver;

/// Brings the installed content up to date for a range of chapters: a pass over the copy packed
/// with the app, a pass over the delivery network, then the remote economy files. The loading
/// screens hear the network pass's progress on the bus.
class ChapterUpdateManager : public engine::Owner {
 public:
  ChapterUpdateManager(ChapterLoader& loader, IUpdateReceiver& updateReceiver,
                       core::EventAggregator& bus, core::FeatureUtils* features,
                       ConfigurationsController* configurations,
                       IContentDownloadTelemetry* telemetry = nullptr);
  ~ChapterUpdateManager() override { EndOwned(); }

  /// Success when either pass succeeded; else the network pass's reason.
  engine::Task<ContentLoadResult> CheckUpdatesAsync(core::LoadingArgs loadingArgs);

  void UpdateProgress(float progress);
  void UpdateFilesProgress(int currentFileNumber, int filesCount);
  engine::Task<> UpdateConfigs(engine::CancellationToken token);

  /// Whether the last check's economy files failed to come and the game has no copy of one it
  /// needs: the start must not go on without them (the check's result does not say so).
  bool EconomyIsMissing() const;

 private:
  ChapterLoader& _loader;
  IUpdateReceiver& _updateReceiver;
  core::EventAggregator& _bus;
  core::FeatureUtils* _features;
  ConfigurationsController* _configurations;
  IContentDownloadTelemetry* _telemetry;
};

}  // namespace player_data
