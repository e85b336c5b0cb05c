#pragma once
// The stages of the app: exactly one is current, from the loading stage at start to the map, and
// from the map to a level or a match and back. A stage that has loaded the scene of the next phase
// reports itself loaded with the next stage's argument record; the stage controller then closes it
// and opens the next.

#include <functional>
#include <memory>
#include <string>

#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine
namespace level {
class LevelData;
}
namespace core {
enum class Scenes;
}

namespace app {

/// Base of the records that pass from one stage to the next.
struct StageArgs {
  virtual ~StageArgs() = default;
};

class IStage;

/// The controller's close callback: the next stage and its argument record (or none).
using StageCallback = std::function<void(IStage*, std::shared_ptr<StageArgs>)>;

/// What every stage does.
class IStage {
 public:
  virtual ~IStage() = default;
  /// Where an action was triggered, for telemetry: "loading", "on map", "in game", "setup".
  virtual std::string TriggerBy() const = 0;
  /// Prepares the stage; `data` is its argument record or none.
  virtual engine::Task<> Init(std::shared_ptr<StageArgs> data, StageCallback callback) = 0;
  /// Releases what the stage holds; harmless when called again.
  virtual void Deinit() = 0;
  /// Makes the stage visible and starts its flow.
  virtual engine::Task<> Show() = 0;
};

/// What a stage reports when the scene of the next phase has loaded.
struct StageCallbackEventArgs {
  /// The close callback the stage received in Init.
  StageCallback Callback;
  /// The next stage's argument record, or none.
  std::shared_ptr<StageArgs> ObjArgs;
};

/// The base of all stages: Init completes at once and Deinit does nothing unless a stage says
/// otherwise; `OnStageLoaded` carries the report to the controller.
class AbstractStageBase : public IStage, public engine::Owner {
 public:
  engine::Task<> Init(std::shared_ptr<StageArgs> data, StageCallback callback) override;
  void Deinit() override {}

  engine::Signal<IStage*, const StageCallbackEventArgs&> OnStageLoaded;

 protected:
  /// Raises OnStageLoaded; nothing happens when nobody listens.
  void StageLoaded(IStage* sender, const StageCallbackEventArgs& args);
};

/// From the map to a single-player level.
struct APStageArgs : StageArgs {
  int Chapter = 0;
  /// The level's id: chapter * 1000 + index.
  int Level = 0;
  /// The level's economy row.
  std::shared_ptr<level::LevelData> LevelData;
  /// The chapter's background, made by the map stage.
  engine::Node* BackgroundView = nullptr;
};

/// From the map to a match.
struct PVPStageArgs : StageArgs {
  /// The background of chapter 0.
  engine::Node* BackgroundView = nullptr;
};

/// From a level or a match back to the map.
struct MapStageArgs : StageArgs {
  bool IsStartingNextLevel = false;
  bool IsTransitingNextChapter = false;
  /// True from a match, false from a level.
  bool IsPvp = false;
};

/// Loads `scene` additively through the scene loader, with a completion callback, and completes
/// once the loader has run it. A load that fails is logged by the loader and runs no callback, so
/// the wait lasts until `owner` ends: the stage stays where it was, behind what it showed.
engine::Task<> LoadSceneWithCallback(engine::Owner& owner, core::Scenes scene);
/// The first loaded scene of `scene`'s name, among the scene loader's loaded scenes; null when
/// none is loaded.
engine::Scene* FindLoadedScene(core::Scenes scene);

}  // namespace app
