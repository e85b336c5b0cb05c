#pragma once

#include <string>

#include "battle_view/effect_view_controller.h"
#include "battle_view/move_view.h"
#include "battle_view/unit_view.h"
#include "engine/task.h"
#include "level/constants/audio_constants.h"

namespace engine {
class Rig;
struct RigData;
}  // namespace engine

namespace battle_view {

class HpBarView;

/// The hit effect of an attack from `damager` at a 2D damage position (`AttacksUtils`).
void CreateDamageVFX(const level::Tile* damager, glm::vec2 position);

/// An enemy or a board object with health, drawn as a picture. Its bar comes with its first hit
/// below full health; releasing it shows its death.
class EnemyView : public UnitView, public IEffectable, public IMoveable, public IHealable {
 public:
  explicit EnemyView(std::string name = "Enemy", level::ElementType type = {});

  /// Throws a bullet at the target.
  void StartAttack(glm::vec2 target, float time, float scale) override;
  /// `percent` is the health left as a fraction; a hit that leaves it full shows nothing.
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  /// A heal to full hides the bar.
  void HealEffect(float percent) override;
  void SwitchOn() override {}
  void SwitchOff() override;

  virtual std::string DamageSound() const { return {}; }
  virtual std::string DeathSound() const;
  virtual void CreateHpBar();
  virtual void CreateDamageVFX(const level::Tile* damager);
  virtual void CreateDeathVFX();

  bool IsVisible() const override { return _isVisible; }
  void SetVisible(bool visible) override { _isVisible = visible; }
  /// A straight move; queued legs are kept.
  void StartMoveTo(glm::vec3 target, float time, std::function<void()> onFinish) override {
    _moveView.StartMoveTo(target, time, std::move(onFinish));
  }
  void StartMovePath() override { _moveView.MovePath(); }
  void AddPath(glm::vec3 target, float time) override { _moveView.AddPath(target, time); }
  int GetPathTime() const override { return _moveView.GetPathTime(); }
  void StopMove() override { _moveView.StopMove(); }

  IOverlayView* GetOrCreateOverlay(std::string_view templatePath) override {
    return _effectView.GetOrCreateOverlayView(templatePath);
  }
  level::IView* GetOverlayView(std::string_view name) override {
    return _effectView.GetOverlayView(name);
  }
  bool RemoveOverlay(std::string_view name) override { return _effectView.RemoveOverlay(name); }

  HpBarView* HpBar() const { return _hpBar; }

 protected:
  /// Takes the bar from the registry and puts it over the view.
  void MakeBar(bool unitsBar);
  void DropBar();

  EffectViewController _effectView;
  MoveView _moveView;
  HpBarView* _hpBar = nullptr;
  bool _isVisible = false;
};

/// An enemy drawn as a rig: it idles on its own (1 to 15 s, then every 10 to 34 s, the last idle
/// being "provocation" where the rig has one), shows "getdamage" on hits and freezes between
/// clips.
class EnemySkeletalView : public EnemyView {
 public:
  EnemySkeletalView(std::string name, std::shared_ptr<const engine::RigData> rig,
                    float cellsPerPixel, level::ElementType type = {});

  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  /// Applies the value to a bar there is, leaving it shown or hidden.
  void HealEffect(float percent) override;
  void SwitchOn() override;
  void SwitchOff() override;
  void SetRenderState(bool isActive) override;
  void SetLayerAndOrder(const std::string& layer, int order) override;

  virtual int IdleCount() const { return 5; }
  virtual std::string DamageAnimation() const { return "getdamage"; }
  void StartAnimation(const std::string& name, bool isForce, bool isLoop);

  engine::Rig* SkeletonAnimator() const { return _skeletonAnimator; }
  /// Set by boss views while they play an action of their own; it ends the idles.
  bool IsBusy = false;

 protected:
  virtual engine::Task<> IdleChanger(int run);
  int _idleRun = 0;

 private:
  engine::Rig* _skeletonAnimator = nullptr;
};

/// A healer: its heal clip and flash, started by the healer's turn.
class HealerSkeletalView : public EnemySkeletalView {
 public:
  using EnemySkeletalView::EnemySkeletalView;
  void CreateHealerVFX();
};

/// A shielder: with its shield up a hit shows a fifth of its damage (an ice shaper's always 1) and
/// closes the shield again; it always carries its bar, which shows the shield.
class ShielderView : public EnemySkeletalView {
 public:
  static constexpr float kShieldedDamageShare = 0.2f;
  using EnemySkeletalView::EnemySkeletalView;

  /// `data` is the shield flag.
  void Initialize(const std::any& data) override;
  void SwitchOn() override;
  void SwitchOff() override;
  void SetRenderState(bool isActive) override;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  void setShielderVariantType(level::ElementType type) { _shielderVariant = type; }
  bool IsShielded() const { return _currentShieldState; }

 protected:
  engine::Task<> IdleChanger(int run) override;

 private:
  bool _currentShieldState = false;
  bool _isIdleActive = false;
  level::ElementType _shielderVariant{};
};

/// The gold thief: a hit sends coins flying instead of moving a bar.
class ThiefElementView : public EnemyView {
 public:
  using EnemyView::EnemyView;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
};

/// One cell of a multi-cell enemy: hits go to the whole enemy's view; it shows nothing itself.
class BigEnemyPartView : public EnemyView {
 public:
  using EnemyView::EnemyView;
  IDamageable* MainElement = nullptr;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override {
    if (MainElement) MainElement->GetDamage(percent, damage, isCrit, damager);
  }
  void SwitchOn() override {}
  void SwitchOff() override {}
  void SetRenderState(bool) override {}
  void SetLayerAndOrder(const std::string&, int) override {}
};

/// A stump: an enemy without attacks, with an object bar, that splinters when it goes.
class StumpView : public EnemyView {
 public:
  using EnemyView::EnemyView;
  std::string DeathSound() const override {
    return std::string(level::AudioConstants::WoodDestroy);
  }
  void CreateHpBar() override { MakeBar(false); }
  void CreateDeathVFX() override;
};

}  // namespace battle_view
