#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "battle/loop/battle_events.h"
#include "battle/loop/state_component.h"
#include "core/awaiter.h"
#include "engine/tween.h"
#include "level/model/level_interfaces.h"

namespace engine {
class Camera;
}

namespace battle {

/// Camera flights of the battle: 150 ms per world unit, three times faster once skipped.
struct CameraFlight {
  static constexpr double kSecondsPerUnit = 0.150;
  static constexpr double kLegPause = 0.5;
  static constexpr double kSkipSpeedUp = 3;
  static constexpr float kTallOrthographicSize = 9;
  static constexpr float kOrthographicSize = 7.25f;
  static constexpr const char* kOverUiCameraTag = "OverUICamera";

  /// 9 on a screen at least twice as tall as wide, else 7.25.
  static float OrthographicSizeFor(int width, int height);
  /// The main camera and the one drawn over the UI; either may be absent.
  static engine::Camera* Main();
  static engine::Camera* OverUi();
};

/// The opening flight over the level's camera path; a skip tap cuts it short. The Start state
/// goes on once the cameras have arrived.
class InitialCameraComponent : public BaseComponent {
 public:
  explicit InitialCameraComponent(level::IMissionDataContainer& missionContainer);

  engine::Task<> StartRun() override;
  engine::Task<> Run() override;
  engine::Task<> EndRun() override;
  void UnSubscribe() override;

 private:
  void OnSkip(SkipClickEvent& event);

  level::IMissionDataContainer& missionContainer;
  std::vector<glm::vec3> _path;
  core::Awaiter<> _awaiter;
  engine::Tween _sequence;
  bool _hasSequence = false;
  bool _isSkipped = false;
  bool _subscribed = false;
};

/// Moves both cameras to the current stage's camera point and announces the stage change; a
/// skip tap plays the rest three times faster.
class CameraTransitionComponent : public BaseComponent {
 public:
  explicit CameraTransitionComponent(level::IMissionDataContainer& missionContainer);

  engine::Task<> StartRun() override;
  engine::Task<> Run() override;
  engine::Task<> EndRun() override;
  void UnSubscribe() override;

 private:
  void OnSkip(SkipClickEvent& event);

  level::IMissionDataContainer& missionContainer;
  engine::Tween _tween;
  bool _hasTween = false;
  bool _isSkipped = false;
  bool _subscribed = false;
};

}  // namespace battle
