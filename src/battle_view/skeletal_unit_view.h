#pragma once

#include <memory>
#include <string>

#include "battle_view/drag_view.h"
#include "battle_view/effect_view_controller.h"
#include "battle_view/move_view.h"
#include "battle_view/swipe_view_roles.h"
#include "battle_view/unit_view.h"
#include "engine/task.h"

namespace engine {
class AfterImage;
class Rig;
struct RigData;
}  // namespace engine

namespace battle_view {

/// How a unit's rig is drawn: at rest, attacking, attacking from a power tile, boosted.
enum class UnitLook { Origin, Stencil, OriginPowertile, OutlineTint };

/// One of the player's coloured units as an animated rig. It idles on its own (a look, drawn from
/// the looks generator), attacks by aiming its "Target" bone at the enemy, shows the tip hint,
/// follows refill paths, turns a drag into swipes and carries the unit's overlays. Every clip is a
/// one-shot: once it ends the rig is frozen until the next clip, so resting units cost nothing.
class StandartElementSkeletalView : public UnitView,
                                    public IStandardElementView,
                                    public IMoveable,
                                    public IAnticipatable,
                                    public IEffectable,
                                    public ISpawnable,
                                    public ISwapable {
 public:
  static constexpr glm::vec3 kParkedPosition{1000, 1000, 1000};
  static constexpr int kAttackOrder = 51;
  /// How far from the target's centre (in cells) a knight's leap ends: against it, not on it.
  static constexpr float kStrikeDistance = 0.45f;
  static constexpr double kTipWaitSeconds = 5;
  static constexpr double kTipShowSeconds = 2;

  /// `rig` may be null (a missing rig): the view then moves and reports input without drawing.
  StandartElementSkeletalView(std::string name, std::shared_ptr<const engine::RigData> rig,
                              float cellsPerPixel);

  // The unit.
  void Initialize(const std::any& data) override;
  void SwitchOn() override;
  void SwitchOff() override;
  void SetRenderState(bool isActive) override;
  void SetLayerAndOrder(const std::string& layer, int order) override;
  void StartAttack(glm::vec2 target, float time, float scale) override;
  void StartPowerTileAttack(glm::vec2 target, float time, float scale) override;
  bool IsBoostedAttackActive() const override { return _isBoostedAttackActive; }
  void SetBoostedAttackActive(bool active) override { _isBoostedAttackActive = active; }
  int QueueSpawnIndex() const override { return _queueSpawnIndex; }
  void SetQueueSpawnIndex(int index) override { _queueSpawnIndex = index; }

  // Moves.
  bool IsVisible() const override { return _isVisible; }
  void SetVisible(bool visible) override { _isVisible = visible; }
  void StartMoveTo(glm::vec3 target, float time, std::function<void()> onFinish) override;
  void StartMovePath() override;
  void AddPath(glm::vec3 target, float time) override { _moveView.AddPath(target, time); }
  int GetPathTime() const override { return _moveView.GetPathTime(); }
  void StopMove() override { _moveView.StopMove(); }

  // The tip hint: "tips" 5 s after it is enabled, then every 7 s.
  void EnableAnticipate(level::GridCell direction) override;
  void DisableAnticipate() override;

  // Overlays.
  IOverlayView* GetOrCreateOverlay(std::string_view templatePath) override {
    return _effectView.GetOrCreateOverlayView(templatePath);
  }
  level::IView* GetOverlayView(std::string_view name) override {
    return _effectView.GetOverlayView(name);
  }
  bool RemoveOverlay(std::string_view name) override { return _effectView.RemoveOverlay(name); }

  /// Plays `name` once at speed `scale`; it wakes the rig only when the unit is in the current
  /// stage or `isForce`.
  void StartAnimation(const std::string& name, bool isForce, float scale);
  /// The boosted look of units thrown into an attack by a booster.
  void SetMeshRendererToOutlineTintMaterial() { SetLook(UnitLook::OutlineTint); }
  void SetShowHideUnitVfx(bool value) { _showHideUnitVfx = value; }

  /// The number of idles plus one: the idles are "idle_1" to "idle_3".
  virtual int CountIdleAnim() const { return 4; }

  engine::Rig* SkeletonAnimator() const { return _skeletonAnimator; }
  /// The centred body bone, which followers are bound to.
  glm::vec2 BodyBoneCentered() const;
  UnitLook Look() const { return _look; }
  /// Trails shown by ranged and power-tile attacks, which this template set leaves absent, and
  /// the after-image of a boosted one, which every unit with a rig carries.
  engine::Node* Trail = nullptr;
  engine::Node* PowerTileTrail = nullptr;
  engine::AfterImage* BoostedAttackTrail = nullptr;

 protected:
  virtual engine::Task<> IdleChanger(int run);
  virtual void OnBeginDragAt(glm::vec2 world);
  bool OnBeginDrag(const engine::PointerEvent& event) override;
  bool OnDrag(const engine::PointerEvent& event) override;
  void OnDisable() override;
  void Start() override;

  void SetLook(UnitLook look);
  /// A new idle routine; the one before it stops at its next wake.
  void RestartIdle() { IdleChanger(++_idleRun); }
  void StopIdle() { ++_idleRun; }
  glm::vec2 BoneWorld(std::string_view bone) const;

  bool _isAttack = false;
  bool _isMove = false;
  bool _isAnticipating = false;
  bool _showHideUnitVfx = true;
  int _idleRun = 0;
  DragView _dragView;

 private:
  engine::Task<> StopSkeletalUpdate(std::string name);
  engine::Task<> AnticipateAction(int run);
  void OnEndMove();
  void Attack(glm::vec2 target, float time, float scale, bool powerTile);

  MoveView _moveView;
  EffectViewController _effectView;
  engine::Rig* _skeletonAnimator = nullptr;
  UnitLook _look = UnitLook::Origin;
  bool _isVisible = false;
  bool _isBoostedAttackActive = false;
  int _queueSpawnIndex = 0;
  int _anticipation = 0;
  std::string _sortingLayer;
  int _sortingOrder = 0;
};

/// A scout: a unit that cannot be swiped. A drag plays its rejection; it leaves without the hide
/// flash.
class ScoutView : public StandartElementSkeletalView, public IScoutView {
 public:
  using StandartElementSkeletalView::StandartElementSkeletalView;

  void Initialize(const std::any& data) override { (void)data; }
  /// Marks the scout as attacking and plays its "disappearing".
  void CollectScout();
  /// Plays "rejection" once: a swipe aimed at the scout's cell.
  void SwipeReject() override { StartAnimation("rejection", false, 1); }
  void CreateHideVFX(glm::vec3 position) override { (void)position; }

 protected:
  engine::Task<> IdleChanger(int run) override;
  void OnBeginDragAt(glm::vec2 world) override;
};

}  // namespace battle_view
