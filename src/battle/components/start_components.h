#pragma once

#include "battle/loop/state_component.h"
#include "core/app_events.h"
#include "core/awaiter.h"
#include "level/model/level_model.h"

namespace battle {

/// Waits in the opening for the level stage's start signal (the UI's StartGameMessage), then
/// plays the start sound and reports the level start.
class StartGameComponent : public BaseComponent {
 public:
  static constexpr const char* kStartSound = "level_start";

  explicit StartGameComponent(level::LevelModel& levelModel);

  /// Takes the reference that the start signal gives back.
  engine::Task<> StartRun() override;
  /// Announces the level, then waits for the start signal.
  engine::Task<> Run() override;
  void UnSubscribe() override;

 private:
  void OnStart(core::StartGameMessage& message);

  level::LevelModel& _levelModel;
  core::Awaiter<> _awaiter;
};

/// Announces once per battle, at the player's first turn, that the player can act.
class LevelReadyComponent : public BaseComponent {
 public:
  engine::Task<> Run() override;
  void UnSubscribe() override { _eventFired = false; }

 private:
  bool _eventFired = false;
};

}  // namespace battle
