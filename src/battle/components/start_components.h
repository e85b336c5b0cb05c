#pragma once

#include "battle/loop/battle_events.h"
#include "battle/loop/state_component.h"
#include "core/app_events.h"
#include "core/awaiter.h"
#include "engine/ordered_map.h"
#include "level/constants/game_constants.h"
#include "level/model/level_model.h"

namespace battle {

/// Waits in the opening for the level stage's start signal (the UI's StartGameMessage), then
/// plays the start sound and reports the level start.
class StartGameComponent : public BaseComponent {
 public:
  explicit StartGameComponent(level::LevelModel& levelModel);

  /// Announces the level, then waits for the start signal.
  engine::Task<> Run() override;
  void UnSubscribe() override;

 private:
  void OnStart(core::StartGameMessage& message);

  level::LevelModel& _levelModel;
  core::Awaiter<> _awaiter;
};

/// Puts the level's background behind the board, then takes the loading screen away.
class ActionPhaseInitializeBackgroundComponent : public BaseComponent {
 public:
  static constexpr int kLoadingHideDelayMilliseconds = 10;

  explicit ActionPhaseInitializeBackgroundComponent(level::LevelModel& levelModel)
      : _levelModel(levelModel) {}
  engine::Task<> StartRun() override;
  void UnSubscribe() override;

 private:
  level::LevelModel& _levelModel;
  bool _initialised = false;
};

/// Lifts the units that stand on patrol zones, and lets each glide down when its zone goes.
class ZoneViewPositionUpdateComponent : public BaseComponent {
 public:
  static constexpr float kMoveSeconds = 0.150f;
  static constexpr std::string_view kFallEffect = level::GameFieldConstants::VFX_Fall;

  explicit ZoneViewPositionUpdateComponent(level::LevelModel& levelModel);
  void UnSubscribe() override;

 private:
  void OnZoneRemoved(TileZoneRemovedEvent& event);
  void MoveUnit(level::Tile& tile, bool falling);

  level::LevelModel& _levelModel;
  /// Patrol zone id to its tile, in board order.
  engine::OrderedMap<int, level::Tile*> _zonedTiles;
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
