#include "app/stages/loading_stage.h"

#include <spdlog/spdlog.h>

#include "app/app_links.h"
#include "app/dialogs/consent_popups.h"
#include "app/popups_scene.h"
#include "core/launchables.h"
#include "telemetry/analytics/analytics_manager.h"
#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "engine/app.h"
#include "engine/container.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "platform/browser/browser.h"
#include "player_data/content/chapter_loader.h"
#include "player_data/content/chapter_update_manager.h"
#include "player_data/error_popups.h"
#include "player_data/save/user_model.h"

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
  co_await DownloadCDNAndConfigs();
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

engine::Task<> LoadingStage::DownloadCDNAndConfigs() {
  _awaiter = std::make_shared<core::Awaiter<>>();
  _awaiter->AddRef();
  auto gate = _awaiter;
  TryLoadContent();
  co_await *gate;
}

void LoadingStage::ReleaseContentGate() {
  if (_awaiter) _awaiter->Release();
}

engine::Task<> LoadingStage::TryLoadContent() {
  ++_launchTries;
  auto& user = _services.Resolve<player_data::UserModel>();
  auto& loader = _services.Resolve<player_data::ChapterLoader>();
  const int current = user.GetCurrentOpenedChapter();
  const int last = user.GetLastOpennedChapter();
  core::LoadingArgs args;
  args.StartChapterId = current;
  args.EndChapterId = std::max(last, current + 1);
  args.UsePreload = false;
  if (_cancellationTokenSource) args.CancelToken = _cancellationTokenSource->Token();
  const player_data::ContentLoadResult result =
      co_await _services.Resolve<player_data::ChapterUpdateManager>().CheckUpdatesAsync(args);
  using Reason = player_data::ContentLoadResult::ErrorReason;
  if (result.Result == player_data::ContentLoadResult::LoadResult::Success) {
    if (user.WasUpdatePressed()) {
      user.WasUpdatePressed(false);
      user.Save();
    }
    ReleaseContentGate();
    co_return;
  }
  if (result.Reason == Reason::WrongAppVersion) {
    auto popupArgs = player_data::ErrorPopupUtils::WrongAppVersionArgs(
        [this, player = &user] {
          player->WasUpdatePressed(true);
          player->Save();
          platform::OpenUrl(AppLinks::Store);
          ReleaseContentGate();
        },
        [this] {
          _popups.HidePopupByType(core::PopupType::Simple);
          ReleaseContentGateSoon();
        });
    popupArgs.SwitchButtonPosition = true;
    _popups.ShowPopupByTypeAndArgs(core::PopupType::Simple, popupArgs);
    co_return;
  }
  if (result.Reason == Reason::Unknown) {
    _popups.ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                   player_data::ErrorPopupUtils::ErrorSomethingWrongArgs({}));
    co_return;
  }
  // No connection, a failed download or nothing to load.
  if (loader.ChapterIsInstalled(current)) {
    if (loader.IsNextChapterNeeded(last, user.GetLastLevelPassedId())) {
      _popups.ShowPopupByTypeAndArgs(
          core::PopupType::Simple,
          player_data::ErrorPopupUtils::AllLevelsCompletedArgs([this] { ReleaseContentGate(); },
                                                               [this] { ReleaseContentGate(); }));
    } else {
      ReleaseContentGate();
    }
    co_return;
  }
  co_await engine::DelayMs(1);
  if (_launchTries < 2) {
    spdlog::info("Retry loading chapter {}. Try: {}", current, _launchTries);
    TryLoadContent();
    co_return;
  }
  _launchTries = 0;
  if (current >= 1) {
    spdlog::info("Setting chapter id to {}", current - 1);
    user.SetCurrentOpenedChapter(current - 1);
    TryLoadContent();
  } else {
    spdlog::info("Restore chapter id to {}", last);
    user.SetCurrentOpenedChapter(last);
    ShowNoContentPopup();
  }
}

engine::Task<> LoadingStage::ReleaseContentGateSoon() {
  co_await engine::DelayMs(10);
  ReleaseContentGate();
}

void LoadingStage::ShowNoContentPopup() {
  auto args =
      player_data::ErrorPopupUtils::NoContentArgs([this] { TryLoadContent(); },
                                                  [] {
                                                    spdlog::info("Exit clicked");
                                                    if (auto* app = engine::App::CurrentOrNull()) {
                                                      app->Quit();
                                                    }
                                                  });
  args.AllowCloseFromBackground = false;
  _popups.ShowPopupByTypeAndArgs(core::PopupType::Simple, args);
}

void LoadingStage::GotoNextScene() {
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->TryEnableAnalyticsHandlers();
  }
  _scenes.SetActive(StageController::kMapScene);
  StageLoaded(this, StageCallbackEventArgs{_callback, nullptr});
}

}  // namespace app
