#pragma once

#include <optional>

#include "app/stages/stage.h"
#include "app/stages/stage_controller.h"
#include "core/awaiter.h"
#include "engine/task.h"

namespace core {
class PopupManager;
}
namespace engine {
class Container;
class SceneManager;
}  // namespace engine

namespace app {

class IDFAPopupController;

/// The first stage: loads the Popups scene and, in the background, the Map scene; runs the
/// start-up sequence behind the Loading popup, then hands over to the map. Its Launch is also the
/// body of every soft relaunch.
class LoadingStage : public AbstractStageBase, public ILaunchingStage {
 public:
  /// How long the launch waits for the sign-in layer, and how often it looks.
  static constexpr int maxTimeout = 5000;
  static constexpr int waitTimeSpan = 50;
  static constexpr int maxRetry = 3;
  /// The pre-login switch that allows the ad-tracking pre-prompt.
  static bool IDFAEnabled;

  LoadingStage(engine::Container& services, engine::SceneManager& scenes);

  std::string TriggerBy() const override { return "loading"; }
  /// The whole loading run; completes once the hand-over to the map has begun.
  engine::Task<> Init(std::shared_ptr<StageArgs> data, StageCallback callback) override;
  engine::Task<> Show() override;
  /// Cancels the launch's waits.
  void Deinit() override;
  engine::Task<> Launch() override;

 private:
  engine::Task<> SceneStep();
  engine::Task<> EnterMainGameSequence();
  engine::Task<> TryShowPolicyPopup();
  engine::Task<> TryShowIDFAPopup();
  /// Makes sure the chapters around the player's position are installed (two tries, then a
  /// chapter lower), talking to the player when the app is outdated or nothing can be had.
  engine::Task<> DownloadCDNAndConfigs();
  engine::Task<> TryLoadContent();
  void ShowNoContentPopup();
  void ReleaseContentGate();
  engine::Task<> ReleaseContentGateSoon();
  engine::Task<> ProcessLaunchables();
  void RunPreLaunchables();
  void GotoNextScene();

  engine::Container& _services;
  engine::SceneManager& _scenes;
  core::PopupManager& _popups;
  IDFAPopupController& _idfa;
  StageCallback _callback;
  std::optional<engine::CancellationSource> _cancellationTokenSource;
  /// The content step's gate: the first release lets the whole step finish.
  std::shared_ptr<core::Awaiter<>> _awaiter;
  int _launchTries = 0;
  /// The ad-tracking pre-prompt was opened in this process; its telemetry goes at the sequence's
  /// end.
  static bool _shouldSendIDFATelemetry;
};

}  // namespace app
