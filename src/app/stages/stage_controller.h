#pragma once

#include <functional>
#include <memory>

#include "app/stages/stage.h"
#include "engine/container.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "level/constants/audio_constants.h"

namespace core {
class EventAggregator;
class PopupManager;
class ReloadMapEvent;
class SoftRelaunchingEvent;
}  // namespace core
namespace engine {
class SceneManager;
}  // namespace engine
namespace level {
class LevelModel;
}

namespace app {

/// The loading stage's start-up sequence, which a soft relaunch runs again on the new
/// container's loading stage (without showing that stage).
class ILaunchingStage {
 public:
  virtual ~ILaunchingStage() = default;
  virtual engine::Task<> Launch() = 0;
};

/// The level stage's running level, for the board and telemetry code that needs it.
class ILevelModelHolder {
 public:
  virtual ~ILevelModelHolder() = default;
  virtual level::LevelModel* GetLevelModel() const = 0;
};

/// The stages as the composition binds them. A stage this build does not have is null, and a
/// switch to it is refused with an error in the log. The setup stage exists only in a developer
/// start.
struct StageSet {
  AbstractStageBase* Setup = nullptr;
  AbstractStageBase* Loading = nullptr;
  AbstractStageBase* AP = nullptr;
  AbstractStageBase* PVP = nullptr;
  AbstractStageBase* Map = nullptr;
};

/// What the controller needs of the app around it: the entry component's splash
/// and game-launch hooks (the entry lives for the whole process, so the soft relaunch runs in
/// its lifetime rather than in the container it tears down).
struct StageHost {
  /// Lives for the process; the soft relaunch runs as one of its tasks.
  engine::Owner* ProcessOwner = nullptr;
  std::function<void(bool)> SetSplash;
  std::function<void()> OnGameLaunch;
  /// Builds the project container anew (the old one is disposed now, destroyed at frame end)
  /// and answers the new one.
  std::function<engine::Container&()> RebuildContainer;
  /// Disconnects the messaging client; empty while the game has none.
  std::function<void()> DisconnectMessaging;
  /// Logs out of every sign-in vendor without asking for a relaunch; empty while none exist.
  std::function<void()> LogoutAll;
};

/// Switches the app's stages: Loading at start, then Map; from the map a level or a match, each
/// of which returns to the map; Setup leads to Loading. Also reloads the map on
/// `ReloadMapEvent` and performs the soft relaunch on `SoftRelaunchingEvent`: the whole project
/// container is built again and the new controller runs the start-up sequence to a fresh map.
class StageController : public engine::Owner, public engine::IDisposable {
 public:
  /// The scene names the stages load.
  static constexpr const char* kMapScene = "Map";
  static constexpr const char* kLevelScene = "Level";
  static constexpr std::string_view kRelaunchMusic = level::AudioConstants::APMusic;

  StageController(StageSet stages, StageHost host, core::EventAggregator& bus,
                  core::PopupManager& popups);
  ~StageController() override;

  /// Starts the stage flow; returns at the loading stage's first wait.
  void SetupGame();
  /// Shows the setup stage when there is one (a developer start), else the loading stage; with no
  /// argument record.
  engine::Task<> Init();
  /// Makes `stage` current, awaits its Init (with OnCloseStage as the callback), then its Show.
  engine::Task<> ShowStage(IStage* stage, std::shared_ptr<StageArgs> data);
  /// The close callback: deinitialises the current stage and shows `target`.
  void OnCloseStage(IStage* target, std::shared_ptr<StageArgs> data);
  /// Run on the new controller by a soft relaunch: the start-up sequence, then the map.
  engine::Task<> Relaunch();

  IStage* Stage() const { return _stage; }
  /// A PVP match's stage is the current one (also while it loads and while it leaves).
  bool IsPVPStageShown() const { return _stage != nullptr && _stage == _stages.PVP; }
  /// The level stage's level; null when there is none.
  level::LevelModel* GetLevelModel() const;
  /// Deinitialises the current stage and lets go of every subscription. Run by the container's
  /// tear-down; harmless twice.
  void Dispose() override;

  /// Raised when a switch to Map, a level or a match has begun (the new stage is already
  /// current; its Init may still run).
  engine::Signal<> StageChanged;

 private:
  void HandleSetupFinished(IStage* sender, const StageCallbackEventArgs& args);
  void HandleLoadingLoaded(IStage* sender, const StageCallbackEventArgs& args);
  void HandleMapLoaded(IStage* sender, const StageCallbackEventArgs& args);
  void HandleLevelSceneLoaded(IStage* sender, const StageCallbackEventArgs& args);
  void ReloadMapHandler(core::ReloadMapEvent& event);
  void SoftRelaunchingHandler(core::SoftRelaunchingEvent& event);
  engine::Task<> ReloadMap();
  void Subscribe(AbstractStageBase* stage,
                 void (StageController::*handler)(IStage*, const StageCallbackEventArgs&));

  StageSet _stages;
  StageHost _host;
  core::EventAggregator& _bus;
  core::PopupManager& _popups;
  IStage* _stage = nullptr;
  bool _disposed = false;
};

/// The soft relaunch's steps after the bus event; runs in the process owner's lifetime, since
/// it destroys the container that holds the controller which started it.
engine::Task<> SoftRelaunch(engine::Owner& owner, StageSet stages, StageHost host,
                            core::EventAggregator* bus, core::PopupManager* popups,
                            bool syncProfile, bool logoutAll);

}  // namespace app
