#include "app/stages/loading_stage.h"

#include <spdlog/spdlog.h>

#include "app/popups_scene.h"
#include "app/dialogs/consent_popups.h"
#include "core/launchables.h"
#include "core/save_utils.h"
#include "engine/preferences.h"
#include "player_data/save/user_model.h"
#include "core/popups/popup_manager.h"
#include "engine/container.h"
#include "engine/scene.h"

namespace app {

bool LoadingStage::_shouldSendIDFATelemetry = false;
bool LoadingStage::IDFAEnabled = false;

LoadingStage::LoadingStage(engine::Container& services, engine::SceneManager& scenes)
    : _services(services),
      _scenes(scenes),
      _popups(services.Resolve<core::PopupManager>()),
      _idfa(services.Resolve<IDFAPopupController>()) {}

engine::Task<> LoadingStage::Init(std::shared_ptr<StageArgs>, StageCallback callback) {
  _launchTries = 0;
  _callback = std::move(callback);
  co_await _scenes.LoadAsync(std::string(kPopupsScene));
  co_await SceneStep();
}

engine::Task<> LoadingStage::SceneStep() {
  _scenes.SetActive(kPopupsScene);
  co_await _scenes.LoadAsync(StageController::kMapScene);
  try {
    co_await Launch();
    GotoNextScene();
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& failure) {
    // The game stays behind the Loading popup.
    spdlog::error("{}", failure.what());
  }
}

engine::Task<> LoadingStage::Show() { co_return; }

void LoadingStage::Deinit() {
  if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
}

void LoadingStage::RunPreLaunchables() {
  try {
    for (core::IPreLaunchable* service : _services.ResolveAll<core::IPreLaunchable>()) {
      service->OnPreLaunch();
    }
  } catch (const std::exception& failure) {
    spdlog::error("Cannot process pre-launchbles correctly: {}", failure.what());
  }
}

engine::Task<> LoadingStage::Launch() {
  _services.Resolve<player_data::UserModel>().Load();
  RunPreLaunchables();
  _popups.CloseAllPopups();
  _popups.ShowPopupByType(core::PopupType::Loading);
  if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
  _cancellationTokenSource.emplace();
  co_await EnterMainGameSequence();
}

engine::Task<> LoadingStage::EnterMainGameSequence() {
  co_await TryShowPolicyPopup();
  co_await TryShowIDFAPopup();
  co_await ProcessLaunchables();
  if (_shouldSendIDFATelemetry) {
    _idfa.SendNativeIDFATelemetry();
    _shouldSendIDFATelemetry = false;
  }
}

engine::Task<> LoadingStage::TryShowPolicyPopup() {
  if (engine::Preferences::Current().HasKey(core::prefs::PolicyPopup)) co_return;
  co_await _popups.ShowAndWait(core::PopupType::Policy, {});
}

engine::Task<> LoadingStage::TryShowIDFAPopup() {
  if (!_idfa.CanShowPopup() || !IDFAEnabled) co_return;
  auto* popup = _popups.GetPopupByType(core::PopupType::IDFA);
  if (!popup) co_return;
  auto closed = std::make_shared<core::Awaiter<>>();
  closed->AddRef();
  popup->OnClosePopup.Add(closed, &core::Awaiter<>::Release);
  popup->OnClosePopupAutoCleanupOnce();
  _idfa.OpenIDFAPopup();
  _shouldSendIDFATelemetry = true;
  co_await *closed;
}

engine::Task<> LoadingStage::ProcessLaunchables() {
  std::vector<engine::Task<>> launches;
  try {
    // Each runs until its first wait; then all are awaited together.
    for (core::ILaunchable* service : _services.ResolveAll<core::ILaunchable>()) {
      launches.push_back(service->OnLaunch());
    }
    co_await engine::WhenAll(*this, std::move(launches));
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& failure) {
    spdlog::error("Cannot process launchbles correctly: {}", failure.what());
  }
}

void LoadingStage::GotoNextScene() {
  _scenes.SetActive(StageController::kMapScene);
  StageLoaded(this, StageCallbackEventArgs{_callback, nullptr});
}

}  // namespace app
