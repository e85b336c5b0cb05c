#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/stages/stage.h"
#include "engine/task.h"
#include "level/model/temporary_data_container.h"

namespace core {
class DeeplinkReceivedEvent;
class EventAggregator;
class PopupManager;
}  // namespace core
namespace engine {
class Container;
class SceneManager;
}  // namespace engine

namespace app {

/// The world map's stage: starts the map-side services, runs the map's popups, and opens a level
/// when the player presses Play (paying its energy, loading the Level scene and handing the level
/// stage its record). A player who has not passed the first tutorial level goes straight into it.
class MapStage : public AbstractStageBase {
 public:
  MapStage(engine::Container& services, engine::SceneManager& scenes);

  std::string TriggerBy() const override { return "on map"; }
  engine::Task<> Init(std::shared_ptr<StageArgs> data, StageCallback callback) override;
  engine::Task<> Show() override;
  void Deinit() override;

  /// Pays the level's energy and loads the Level scene.
  engine::Task<> OpenLevel(level::LevelButtonData button);

 private:
  engine::Task<> OnLevelSceneLoaded();
  void HandleDeepLink(core::DeeplinkReceivedEvent& event);
  bool IsTutorialLevelPassed() const;

  engine::Container& _services;
  engine::SceneManager& _scenes;
  core::EventAggregator& _bus;
  core::PopupManager& _popups;
  StageCallback _callback;
  std::shared_ptr<MapStageArgs> _args;
  level::LevelButtonData _currentLevel;
  int _showCounter = 0;
  bool _sequenceRunning = false;
  std::optional<std::string> _deepLinkParameter;
  bool _subscribed = false;
};

}  // namespace app
