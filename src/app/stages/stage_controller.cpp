#include "app/stages/stage_controller.h"

#include <spdlog/spdlog.h>

#include "app/popups_scene.h"
#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/events/stage_events.h"
#include "core/popups/popup_manager.h"
#include "core/scene_loader.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/scheduler.h"

namespace app {
namespace {

void Report(const std::exception& failure) {
  spdlog::error("Unhandled error while switching stages: {}", failure.what());
}

}  // namespace

StageController::StageController(StageSet stages, StageHost host, core::EventAggregator& bus,
                                 core::PopupManager& popups)
    : _stages(stages), _host(std::move(host)), _bus(bus), _popups(popups) {
  Subscribe(_stages.Setup, &StageController::HandleSetupFinished);
  Subscribe(_stages.Loading, &StageController::HandleLoadingLoaded);
  Subscribe(_stages.AP, &StageController::HandleMapLoaded);
  Subscribe(_stages.PVP, &StageController::HandleMapLoaded);
  Subscribe(_stages.Map, &StageController::HandleLevelSceneLoaded);
  _bus.Add(*this, &StageController::ReloadMapHandler);
  _bus.Add(*this, &StageController::SoftRelaunchingHandler);
}

StageController::~StageController() { Dispose(); }

void StageController::Subscribe(AbstractStageBase* stage,
                                void (StageController::*handler)(IStage*,
                                                                 const StageCallbackEventArgs&)) {
  if (stage) stage->OnStageLoaded.Add(*this, handler);
}

void StageController::Dispose() {
  if (_disposed) return;
  _disposed = true;
  if (_stage) _stage->Deinit();
  StageChanged.Clear();
  if (_stages.Setup)
    _stages.Setup->OnStageLoaded.Remove(*this, &StageController::HandleSetupFinished);
  if (_stages.Loading) {
    _stages.Loading->OnStageLoaded.Remove(*this, &StageController::HandleLoadingLoaded);
  }
  if (_stages.AP) _stages.AP->OnStageLoaded.Remove(*this, &StageController::HandleMapLoaded);
  if (_stages.PVP) _stages.PVP->OnStageLoaded.Remove(*this, &StageController::HandleMapLoaded);
  if (_stages.Map)
    _stages.Map->OnStageLoaded.Remove(*this, &StageController::HandleLevelSceneLoaded);
  _bus.Remove(*this, &StageController::ReloadMapHandler);
  _bus.Remove(*this, &StageController::SoftRelaunchingHandler);
}

void StageController::SetupGame() { Init(); }

engine::Task<> StageController::Init() {
  // A developer start opens the setup first; applying it starts the loading.
  co_await ShowStage(_stages.Setup ? _stages.Setup : _stages.Loading, nullptr);
}

engine::Task<> StageController::ShowStage(IStage* stage, std::shared_ptr<StageArgs> data) {
  if (!stage) {
    spdlog::warn("No stage of that kind to show");
    co_return;
  }
  _stage = stage;
  try {
    co_await stage->Init(std::move(data), [this](IStage* target, std::shared_ptr<StageArgs> next) {
      OnCloseStage(target, std::move(next));
    });
    co_await stage->Show();
  } catch (const std::exception& failure) {
    // Nothing is caught on the way: the failed stage stays current.
    Report(failure);
  }
}

void StageController::OnCloseStage(IStage* target, std::shared_ptr<StageArgs> data) {
  if (_stage) _stage->Deinit();
  ShowStage(target, std::move(data));
}

void StageController::HandleSetupFinished(IStage*, const StageCallbackEventArgs& args) {
  if (args.Callback) args.Callback(_stages.Loading, args.ObjArgs);
}

void StageController::HandleLoadingLoaded(IStage*, const StageCallbackEventArgs& args) {
  if (args.Callback) args.Callback(_stages.Map, args.ObjArgs);
  StageChanged.Invoke();
}

void StageController::HandleMapLoaded(IStage*, const StageCallbackEventArgs& args) {
  if (args.Callback) args.Callback(_stages.Map, args.ObjArgs);
  StageChanged.Invoke();
}

void StageController::HandleLevelSceneLoaded(IStage*, const StageCallbackEventArgs& args) {
  const bool level = std::dynamic_pointer_cast<APStageArgs>(args.ObjArgs) != nullptr;
  if (args.Callback) args.Callback(level ? _stages.AP : _stages.PVP, args.ObjArgs);
  StageChanged.Invoke();
}

level::LevelModel* StageController::GetLevelModel() const {
  auto* holder = dynamic_cast<ILevelModelHolder*>(_stages.AP);
  return holder ? holder->GetLevelModel() : nullptr;
}

void StageController::ReloadMapHandler(core::ReloadMapEvent&) { ReloadMap(); }

engine::Task<> StageController::ReloadMap() {
  if (core::SceneLoader::IsSceneLoaded(core::Scenes::Map)) {
    if (_stages.Map) _stages.Map->Deinit();
    core::SceneLoader::UnloadSceneAsync(core::Scenes::Map);
  }
  // The load completes on a later frame; the stage is shown once it has.
  co_await core::SceneLoader::LoadSceneAsync(core::Scenes::Map);
  co_await ShowStage(_stages.Map, nullptr);
}

void StageController::SoftRelaunchingHandler(core::SoftRelaunchingEvent& event) {
  if (!_host.ProcessOwner) {
    spdlog::error("A soft relaunch was asked for, but nothing outlives the services");
    return;
  }
  SoftRelaunch(*_host.ProcessOwner, _stages, _host, &_bus, &_popups, event.SyncProfile,
               event.LogoutAll);
}

engine::Task<> StageController::Relaunch() {
  core::AudioManager::StopAll(core::PlaybackType::Music);
  core::AudioManager::PlayAudioLoop(kRelaunchMusic, false, true, core::PlaybackType::Music);
  core::SceneLoader::SetActiveScene(core::Scenes::Popups);
  if (_host.OnGameLaunch) _host.OnGameLaunch();
  if (auto* launching = dynamic_cast<ILaunchingStage*>(_stages.Loading)) {
    try {
      co_await launching->Launch();
    } catch (const std::exception& failure) {
      Report(failure);
      co_return;
    }
  }
  co_await ReloadMap();
}

engine::Task<> SoftRelaunch(engine::Owner& owner, StageSet stages, StageHost host,
                            core::EventAggregator* bus, core::PopupManager* popups,
                            bool syncProfile, bool logoutAll) {
  // Begun at the next step, not inside the call that asked for it: the services about to be
  // disposed (a sign-in's failure handler switching profiles) are still on that call's stack.
  co_await engine::NextFrame();
  if (host.DisconnectMessaging) host.DisconnectMessaging();
  const bool wasMuted = core::AudioManager::SoundIsMuted();
  core::AudioManager::SetMuted(core::PlaybackType::Sound, true);
  popups->ShowPopupByType(core::PopupType::Wait);

  if (syncProfile && !popups->IsPopupShowed(core::PopupType::Login)) {
    // The profile sync answers every request with the synced event, also when it cannot upload.
    bool synced = false;
    engine::Owner listening;
    bus->Add<core::UserProfileSyncedEvent>(
        listening, std::function<void(core::UserProfileSyncedEvent&)>(
                       [&synced](core::UserProfileSyncedEvent&) { synced = true; }));
    bus->SendEvent(core::SyncUserProfileEvent{});
    co_await engine::Until([&synced] { return synced; });
  }
  if (logoutAll && host.LogoutAll) host.LogoutAll();

  // Recreate: the old stages let go, the scenes of the old services go, and the container is
  // built anew; the Popups scene is made again from the new services.
  // A match lets go of its board before the level scene, which holds the board's views, goes.
  if (stages.PVP) stages.PVP->Deinit();
  if (stages.AP) stages.AP->Deinit();
  if (stages.Map) stages.Map->Deinit();
  if (host.SetSplash) host.SetSplash(true);
  // The loader starts no unload of a scene that is not loaded; awaiting that is no wait.
  co_await core::SceneLoader::UnloadSceneAsync(core::Scenes::Level);
  co_await core::SceneLoader::UnloadSceneAsync(core::Scenes::Map);
  engine::Container& fresh = host.RebuildContainer();
  co_await core::SceneLoader::UnloadSceneAsync(core::Scenes::Popups);
  co_await LoadSceneWithCallback(owner, core::Scenes::Popups);

  auto& controller = fresh.Resolve<StageController>();
  controller.Relaunch();
  core::AudioManager::SetMuted(core::PlaybackType::Sound, wasMuted);
}

}  // namespace app
