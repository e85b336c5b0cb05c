#pragma once

#include <string>

#include "battle_view/drag_view.h"
#include "battle_view/effect_view_controller.h"
#include "battle_view/move_view.h"
#include "battle_view/swipe_view_roles.h"
#include "battle_view/unit_view.h"
#include "engine/task.h"

namespace engine {
class Animator;
}

namespace battle_view {

/// A unit drawn as a picture with an optional animator (the fireworks barrel, the blank). It
/// moves, attacks (ranged colours throw a bullet, melee ones fly at the target), shows the tip
/// hint, turns a drag into swipes and carries its overlays like the rigged units.
class StandardElementView : public UnitView,
                            public IStandardElementView,
                            public IMoveable,
                            public IAnticipatable,
                            public IEffectable,
                            public ISpawnable,
                            public ISwapable {
 public:
  static constexpr int kRestOrder = 5;
  static constexpr int kMeleeAttackOrder = 10;
  static constexpr float kMeleeTimeShare = 0.5f;
  static constexpr double kTipWaitSeconds = 5;
  static constexpr double kTipShowSeconds = 2;

  explicit StandardElementView(std::string name = "StandardElement",
                               level::ElementType type = level::ElementType::Standard);

  /// `data` is the unit's colour.
  void Initialize(const std::any& data) override;
  void SwitchOn() override {}
  /// Back to the resting layer, overlays returned to the pool, queued legs dropped.
  void SwitchOff() override;
  void StartAttack(glm::vec2 target, float time, float scale) override;

  bool IsBoostedAttackActive() const override { return _isBoostedAttackActive; }
  void SetBoostedAttackActive(bool active) override { _isBoostedAttackActive = active; }
  bool IsSplashDamageActive = false;
  int SplashDamageAttackCount = 0;
  int QueueSpawnIndex() const override { return _queueSpawnIndex; }
  void SetQueueSpawnIndex(int index) override { _queueSpawnIndex = index; }

  bool IsVisible() const override { return _isVisible; }
  void SetVisible(bool visible) override { _isVisible = visible; }
  void StartMoveTo(glm::vec3 target, float time, std::function<void()> onFinish) override;
  void StartMovePath() override;
  void AddPath(glm::vec3 target, float time) override { _moveView.AddPath(target, time); }
  int GetPathTime() const override { return _moveView.GetPathTime(); }
  void StopMove() override { _moveView.StopMove(); }

  /// The sprite leaves its mask and "Anticipate" is raised for 2 s every 7 s, the first after 5 s.
  void EnableAnticipate(level::GridCell direction) override;
  void DisableAnticipate() override;

  IOverlayView* GetOrCreateOverlay(std::string_view templatePath) override {
    return _effectView.GetOrCreateOverlayView(templatePath);
  }
  level::IView* GetOverlayView(std::string_view name) override {
    return _effectView.GetOverlayView(name);
  }
  bool RemoveOverlay(std::string_view name) override { return _effectView.RemoveOverlay(name); }
  std::size_t OverlayCount() const { return _effectView.Count(); }

  /// The animator below the view, fetched on first use; null when the template has none.
  engine::Animator* GetAnimator();

 protected:
  bool OnBeginDrag(const engine::PointerEvent& event) override;
  bool OnDrag(const engine::PointerEvent& event) override;

  const std::string _animationParameterKey = "Anticipate";
  const std::string _animationStopParameterKey = "stop";
  DragView _dragView;
  MoveView _moveView;
  EffectViewController _effectView;

 private:
  engine::Task<> AnticipateAction(int run);
  void OnEndMove();
  void SetMaskInteraction(bool insideMask);

  engine::Animator* _animator = nullptr;
  bool _animatorLooked = false;
  bool _isVisible = false;
  bool _isAnticipating = false;
  bool _isBoostedAttackActive = false;
  int _anticipation = 0;
  int _queueSpawnIndex = 0;
};

}  // namespace battle_view
