#pragma once

#include "battle_view/base_view.h"
#include "battle_view/move_view.h"
#include "engine/tween.h"

namespace battle_view {

/// A movable view without a unit: the plain effects of the board ("VFX_Death" and the like).
class VoidView : public BaseView, public IMoveable {
 public:
  explicit VoidView(std::string name = "VoidView");

  bool IsVisible() const override { return _isVisible; }
  void SetVisible(bool visible) override { _isVisible = visible; }
  /// Drops the queued legs, then moves straight there.
  void StartMoveTo(glm::vec3 target, float time, std::function<void()> onFinish) override;
  void StartMovePath() override { _moveView.MovePath(); }
  void AddPath(glm::vec3 target, float time) override { _moveView.AddPath(target, time); }
  int GetPathTime() const override { return _moveView.GetPathTime(); }
  void StopMove() override { _moveView.StopMove(); }

  void SwitchOn() override {}
  void SwitchOff() override {}

  MoveView& Mover() { return _moveView; }

 private:
  MoveView _moveView;
  bool _isVisible = false;
};

/// A one-shot effect: it goes back to the pool on its own `LifeTime` seconds (game time) after
/// each switch-on, so callers take it, place it and forget it.
class VFXView : public VoidView {
 public:
  static constexpr float kDefaultLifeTime = 2;

  explicit VFXView(std::string name = "VFXView", float lifeTime = kDefaultLifeTime);

  void SwitchOn() override;
  /// A view given back early is not given back again, on its next use, by its last timer.
  void SwitchOff() override { _lifeTimer.Kill(); }

 private:
  float _lifeTime;
  engine::Tween _lifeTimer;
};

/// A trail that flies from the board to a screen element (a paw trail to the moves counter).
class TrailVFXView : public VFXView {
 public:
  /// Free of the board's frame: it leaves the board on its way.
  explicit TrailVFXView(std::string name = "TrailVFXView", float lifeTime = kDefaultLifeTime);

  /// How long FlyToUIElement takes over its duration, and the rest after it.
  static constexpr double kFlightScale = 1.5;
  static constexpr double kRestSeconds = 0.5;
  /// The object above the trail goes this long after the trail is back in the pool.
  static constexpr double kParentLingerSeconds = 4;

  void SwitchOn() override {}
  /// Flies to `target` in 1.5 x `duration` seconds (in-quint), rests 0.5 s, goes back to the
  /// pool, and the object above it is destroyed 4 s later. With `randomizePath` the path bends
  /// through a point drawn for the looks.
  void FlyToUIElement(float duration, glm::vec3 target, bool randomizePath);
};

/// Takes the effect `name` of the "Action" folder from the pool and places it; null when the
/// template is absent. Effects that are VFXViews go back by themselves.
VoidView* ShowActionEffect(std::string_view name, glm::vec3 position, bool active = true);

}  // namespace battle_view
