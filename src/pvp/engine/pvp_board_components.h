#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "battle/components/camera_components.h"
#include "battle/loop/battle_events.h"
#include "battle/loop/state_component.h"
#include "battle/refill/shuffle_component.h"
#include "level/elements/element_events.h"
#include "level/model/level_interfaces.h"

namespace level {
class PVPLevelModel;
}

namespace pvp {

class PVPGameStateMachine;

/// The shuffle of a match: it never plants a ready-made match (a swipe does not ask for one),
/// takes only deals that have a move and no match standing, and tries only when some line of
/// three available places has a fourth one touching it. Draws only from the seeded generator.
class PVPShuffleComponent final : public battle::ShuffleComponent {
 public:
  PVPShuffleComponent(level::ILevelModel& stageMap, level::LooseByTurnsData& looseProvider);

  bool CanUseCurrentShuffleAttempt() override;
  bool ShouldTryToShuffle() override { return CanMatch3CatsOnLevel(); }
  /// Some colour on three available tiles, and a line of three available tiles with a fourth
  /// available tile touching it.
  bool CanMatch3CatsOnLevel();

 protected:
  void PlayerSwiped(battle::PlayerSwipedEvent&) override {}
};

/// The decision once a match's board has settled: a standing match first, then the level's
/// goal (Win), the stage's goal (Transition), and otherwise the turn goes back to the turn
/// machine, after the conveyors and the enemies' turn when a swipe began it. A booster use, a
/// shuffle, a bought move or a stage change skips the enemies' next turn.
class LevelAnalyzePVPComponent final : public battle::BaseComponent {
 public:
  explicit LevelAnalyzePVPComponent(level::IStageMap& stageMap);

  engine::Task<> Run() override;
  void UnSubscribe() override;

 private:
  void OnBoosterStartUsing(battle::BoosterStartUsingEvent&) { _shouldSkipBotActionNextTime = true; }
  void OnStartShuffle(battle::StartShuffleEvent&) { _shouldSkipBotActionNextTime = true; }
  void OnAddedSteps(level::AddedStepsEvent& event) {
    if (event.isBought) _shouldSkipBotActionNextTime = true;
  }
  void OnEnemyMoveFirst(battle::EnemyMoveFirstEvent&) { _shouldSkipBotActionNextTime = false; }

  level::IStageMap& _stageMap;
  bool _shouldSkipBotActionNextTime = true;
};

/// Where the cameras of a match rest: a little wider and lower than a level's, so that the whole
/// board of nine rows lies between the match HUD's turn timer and its bottom row. Everything else
/// is the stages' own.
class PVPBoardFraming final : public level::IMissionDataContainer {
 public:
  /// The cameras' half-height against a level's.
  static constexpr float kZoom = 1.055f;
  /// How far below a level's resting point the cameras stand, in world units.
  static constexpr float kDrop = 0.124f;

  explicit PVPBoardFraming(level::IMissionDataContainer& stages) : _stages(stages) {}

  bool IsStageMissionCompleted() override { return _stages.IsStageMissionCompleted(); }
  bool IsGlobalMissionCompleted() override { return _stages.IsGlobalMissionCompleted(); }
  glm::vec3 GetCameraDestination() const override;
  std::vector<glm::vec3> GetCameraPath() const override;
  bool TryGetNextLevel() override { return _stages.TryGetNextLevel(); }
  void InitializeStageMissions() override { _stages.InitializeStageMissions(); }

 private:
  level::IMissionDataContainer& _stages;
};

/// Sizes both cameras for the screen and the match and puts them at the stage's resting point,
/// without the opening flight of a single-player level.
class InitialPVPCameraComponent final : public battle::BaseComponent {
 public:
  explicit InitialPVPCameraComponent(level::IMissionDataContainer& missionContainer);
  engine::Task<> StartRun() override;

 private:
  PVPBoardFraming _framing;
};

/// The framing a transition flies to, made before the transition that holds it.
struct PVPBoardFramingHolder {
  explicit PVPBoardFramingHolder(level::IMissionDataContainer& stages) : Framing(stages) {}
  PVPBoardFraming Framing;
};

/// One straight flight of both cameras to the next stage's resting point in a match, 0.15 s per
/// world unit, the rest three times faster after a skip tap; announces the stage change.
class CameraTransitionPVPComponent final : private PVPBoardFramingHolder,
                                           public battle::CameraTransitionComponent {
 public:
  explicit CameraTransitionPVPComponent(level::IMissionDataContainer& missionContainer)
      : PVPBoardFramingHolder(missionContainer), CameraTransitionComponent(Framing) {}
};

/// Shows the captain-colour figures of a swipe feeding the current player's booster gauge: a
/// trail from each of their tiles to that player's gauge and a glow on the tile.
class PVPCaptainVFXComponent final : public battle::BaseComponent {
 public:
  static constexpr float kTrailSeconds = 0.4f;
  static constexpr int kWaitMilliseconds = 400;

  PVPCaptainVFXComponent(level::PVPLevelModel& levelModel, PVPGameStateMachine& stateMachine);
  engine::Task<> Run() override;

 private:
  level::PVPLevelModel& _levelModel;
  PVPGameStateMachine& _stateMachine;
};

}  // namespace pvp
