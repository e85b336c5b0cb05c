#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/stages/stage.h"
#include "app/stages/stage_controller.h"
#include "core/awaiter.h"
#include "engine/task.h"

namespace core {
class PopupManager;
}
namespace engine {
class Container;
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

  explicit LoadingStage(engine::Container& services);

  std::string TriggerBy() const override { return "loading"; }
  /// The whole loading run; completes once the hand-over to the map has begun.
  engine::Task<> Init(std::shared_ptr<StageArgs> data, StageCallback callback) override;
  engine::Task<> Show() override;
  /// Cancels the launch's waits.
  void Deinit() override;
  /// Runs the start-up sequence; a failure that escapes it shows the something-wrong message,
  /// whose button runs the launch again.
  engine::Task<> Launch() override;

  /// Whether the app's dotted version is at least `minimum` (components split at "." and ",",
  /// compared as integers from the left, a missing or empty one counting as 0).
  static bool IsVersionAtLeast(const std::string& version, const std::string& minimum);
  /// Whether the app must be updated before it may run: `appVersion` is below `forcedVersion`,
  /// both as the numbers of ApiUtils::ConvertVersionToLong, compared in 64 bits (in 32 they would
  /// wrap from major version 22 on, and an old app would pass as new).
  static bool IsUpdateForced(const std::string& appVersion, const std::string& forcedVersion);
  /// Sets the tracking pre-prompt's and the limited login's switches from the pre-login
  /// document (JSON text): each is on only when both of its keys are there, it is enabled and
  /// this app is at least its version.
  static void ReadPreloginSwitches(const std::string& document);

 private:
  engine::Task<> SceneStep();
  engine::Task<> LaunchOnce();
  engine::Task<> EnterMainGameSequence();
  /// Reads the anonymous pre-login switches; an empty answer leaves them as they are, a failed
  /// fetch fails the task.
  engine::Task<> GetNonAuthConfig();
  engine::Task<> TryShowPolicyPopup();
  engine::Task<> TryShowIDFAPopup();
  /// Renews the stored session, else logs in with the last vendor; then reads the user info.
  /// Completes when that has succeeded (failures ask the player to retry).
  engine::Task<> LoginKIV();
  void StartLogin(std::shared_ptr<core::Awaiter<>> awaiter);
  void LoginWithLastVendor(std::shared_ptr<core::Awaiter<>> awaiter);
  void OnLoginSucceeded(std::shared_ptr<core::Awaiter<>> awaiter);
  void ShowLoginFailPopup(std::shared_ptr<core::Awaiter<>> awaiter);
  /// Loads the player segments, retried without limit; every third failure waits for the
  /// player's retry.
  engine::Task<> InitSegmentationService();
  /// Waits for good when the global economy forces an update of this app.
  engine::Task<> TryShowForceUpdatePopup();
  engine::Task<> InitDocumentService();
  /// Makes sure the chapters around the player's position are installed (two tries, then a
  /// chapter lower), talking to the player when the app is outdated or nothing can be had.
  engine::Task<> DownloadCDNAndConfigs();
  engine::Task<> TryLoadContent();
  void ShowNoContentPopup();
  void ReleaseContentGate();
  engine::Task<> ReleaseContentGateSoon();
  engine::Task<> ProcessLaunchables();
  // The social sign-in's part: wait for its layer, offer the login, give up a social account
  // that keeps failing, log out of switched-off vendors, link vendors signed in before.
  engine::Task<> WaitForSignInLayer();
  engine::Task<> TryShowLoginPopup();
  bool GiveUpSocialLogin();
  void CheckSignInFeatures();
  void ConnectSignInVendors();
  void RunPreLaunchables();
  void GotoNextScene();

  engine::Container& _services;
  /// The Map scene's load, started once the Popups scene has come.
  engine::Task<> _sceneLoadAsync;
  core::PopupManager& _popups;
  IDFAPopupController& _idfa;
  StageCallback _callback;
  std::optional<engine::CancellationSource> _cancellationTokenSource;
  /// The content step's gate: the first release lets the whole step finish.
  std::shared_ptr<core::Awaiter<>> _awaiter;
  int _launchTries = 0;
  /// Failures of the login and segment steps together; never reset while the stage exists.
  int currentRetry = 0;
  /// The ad-tracking pre-prompt was opened in this process; its telemetry goes at the sequence's
  /// end.
  static bool _shouldSendIDFATelemetry;
};

}  // namespace app
