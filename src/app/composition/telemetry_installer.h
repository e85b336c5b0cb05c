#pragma once

#include <memory>

#include "app/composition/installers.h"
#include "player_data/config/configurations_controller.h"
#include "player_data/content/update_receiver.h"

namespace telemetry {
class FileLogger;
}

namespace app {

/// The telemetry services: the analytics manager, the rewarded-video service with its
/// placeholder videos and the profile sync's adapter.
void TelemetryInstaller(engine::Container& services, const CompositionContext& context);

/// The content and configuration passes' events, handed to the analytics manager of the moment:
/// what a pass downloads goes into the meta facts that the download events read.
class ContentTelemetry : public player_data::IContentDownloadTelemetry,
                         public player_data::IConfigurationTelemetry {
 public:
  void ContentDownloadStart(const player_data::DownloadContentData& download) override;
  void ContentDownloadSuccess(const player_data::DownloadContentData& download) override;
  void ContentDownloadFailed(const player_data::DownloadContentData& download) override;
  void MarkSynchronisedWithCdn() override;
  void ConfigurationServiceSuccess(const std::string& type, const std::string& url) override;
  void ConfigurationServiceError(const std::string& message) override;
};

/// What the entry component does for telemetry when it wakes: attribution and engagement start,
/// and the analytics session begins.
void StartTelemetry(engine::Container& services);

/// The last step of the entry's waking: the last run's client log ("log.data") is reported and
/// emptied, and the returned logger captures this run's errors into it for as long as it lives.
/// The entry holds it for the life of the app: a soft relaunch, which rebuilds the services,
/// does not end the capture.
std::unique_ptr<telemetry::FileLogger> StartClientLog();

/// What a soft relaunch does for telemetry: the engagement SDK hears the player through the new
/// container, and its analytics manager carries the running session on.
void ResumeTelemetry(engine::Container& services);

}  // namespace app
