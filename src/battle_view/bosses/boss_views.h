#pragma once

// The views of the bosses and of the enemies that come with them. They hold no rules: the boss
// turns call them and wait with pausable delays of their own.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "battle_view/elements/special_element_views.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level/elements/bosses.h"

namespace battle_view {

class DoubleHpBar;

/// A boss drawn as one rig over all its cells. Actions set the busy flag and start a one-shot
/// clip; the completion of any clip but the kind's idle clears it, and an idle routine checks
/// every 0.1 s and starts the idle again when the boss is neither busy nor dead. A rig that lacks
/// a clip (the stand-in rig, until the boss's own exists) plays its nearest one and completes at
/// once, so every wait and callback of the boss still comes.
class BossSkeletalView : public BigEnemySkeletalView {
 public:
  static constexpr const char* kAttack = "attack";
  static constexpr const char* kStencilKey = "_Stencil";
  /// How often the idle routine looks at the current clip.
  static constexpr double kIdleCheckSeconds = 0.1;

  BossSkeletalView(std::string name, std::shared_ptr<const engine::RigData> rig,
                   float cellsPerPixel, level::ElementType type, bool standIn);

  /// Appends the body cells; the damage position is the mean of all cells the boss covers.
  void InitializeBigView(const std::vector<level::GridCell>& bodyTiles) override;
  glm::vec2 DamagePosition() const override { return _damagePosition; }
  /// Shows the bar, the hit effect, and moves the bar. No damage clip: each boss starts its own.
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  void SwitchOn() override;
  /// Moves aim at the main cell; the view stands at the middle of its body, so it moves by as
  /// much as its main cell would.
  void StartMoveTo(glm::vec3 target, float time, std::function<void()> onFinish) override;
  void AddPath(glm::vec3 target, float time) override;
  /// Back in the pool: active again, the idle routine asked to stop, the registry bar dropped.
  void SwitchOff() override;

  virtual std::string DeathAnimationName() const { return "death"; }
  /// The death sound and clip; at its end a "VFX_Death" on every cell the boss covered.
  virtual void AnimDeath();
  /// Called by the dead-boss step once the death has played. A view still playing the death
  /// that its release began goes when that death ends.
  void DeactivateView() {
    if (!IsLeaving()) SetActive(false);
  }
  /// Drawn over the board's edge (layer "Action", order 60) for an attack or a death.
  void SetVisibleOutsideField(bool visible);
  bool IsOutsideField() const { return _outsideField; }

  bool IsDead() const { return _isDead; }
  /// The clip started last through the boss view (by the name asked, whatever the rig played).
  const std::string& CurrentAnimation() const { return _currentAnimation; }
  HpBarView* BossBar();

 protected:
  /// Starts a clip on track 0; its completion calls OnComplete with `name`.
  void Animate(const std::string& name, bool loop, bool force = false);
  /// Busy, then Animate.
  void Act(const std::string& name) {
    IsBusy = true;
    Animate(name, false);
  }
  /// The kind's idle clip, and whether the routine should start it now.
  virtual std::string IdleAnimation() const { return "idle"; }
  virtual bool ShouldIdle() const;
  virtual void StartIdle() { Animate(IdleAnimation(), true); }
  virtual double IdleCheckSeconds() const { return kIdleCheckSeconds; }
  /// The end of a clip: clears busy for anything but the idle.
  virtual void OnComplete(const std::string& name);
  void StopIdle() { ++_idleRun; }
  /// Ends both idle routines, the plain enemy's and the boss's.
  void StopBossIdle() {
    StopIdle();
    ++_bossIdleRun;
  }
  /// The "VFX_Death" on every cell; ends a leave that the death was part of.
  void ShowDeathEffects();
  /// A target for the main cell, shifted to the middle of the body.
  glm::vec3 BodyTarget(glm::vec3 target) const;
  /// Plays a sound of the boss (Overlay).
  static void Sound(std::string_view id, float volume = 1);

  std::vector<level::GridCell> _allBody;
  glm::vec2 _damagePosition{0, 0};
  bool _isDead = false;
  bool _standIn = false;
  std::string _currentAnimation;

 private:
  engine::Task<> IdleRoutine(int run);
  engine::Task<> CompleteNextFrame(std::string name, int serial);
  engine::Task<> DeathNextFrame(int serial);

  bool _outsideField = false;
  int _animationSerial = 0;
  int _bossIdleRun = 0;
};

/// The mini guardian: no projectile; it idles and sleeps between clips as a plain enemy does,
/// and the busy flag of a hit is never cleared, so its idles end with its first hit.
class BossMiniGuardianView : public BossSkeletalView {
 public:
  using BossSkeletalView::BossSkeletalView;
  void StartAttack(glm::vec2, float, float) override {}
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  void AnimDeath() override;
  // Idles as a plain enemy does, past the boss's own switch-on.
  // NOLINTNEXTLINE(bugprone-parent-virtual-call)
  void SwitchOn() override { EnemySkeletalView::SwitchOn(); }

 protected:
  /// Busy stays set; the rig sleeps once the clip is over, as a plain enemy's does.
  void OnComplete(const std::string&) override;
};

/// The huge guardian (and Yin and Yang): shoots enemies onto the board.
class BossHugeGuardianView : public BossSkeletalView {
 public:
  using BossSkeletalView::BossSkeletalView;
  void StartAttack(glm::vec2 target, float time, float scale) override;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;

 protected:
  void OnComplete(const std::string& name) override;
};

/// The huge patrol: jumps between its areas and falls when the ground under it goes.
class BossHugePatrolView : public BossSkeletalView {
 public:
  using BossSkeletalView::BossSkeletalView;
  void Jump();
  void Fall();
  bool IsFallen() const { return _isFall; }
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  void InitializeBigView(const std::vector<level::GridCell>& bodyTiles) override;

 protected:
  std::string IdleAnimation() const override { return _isFall ? "fall_idle" : "idle"; }
  bool ShouldIdle() const override;
  void OnComplete(const std::string& name) override;

 private:
  bool _isFall = false;
};

/// The huge shielder: covered while its squad lives. The shield state is one for the class; a
/// level has at most one boss of the family.
class BossHugeShielderView : public BossSkeletalView {
 public:
  using BossSkeletalView::BossSkeletalView;

  virtual std::string CoverSound() const { return std::string(level::AudioConstants::BossShield); }
  virtual std::string UncoverSound() const {
    return std::string(level::AudioConstants::BossShield);
  }
  virtual std::string DamageCoverSound() const { return {}; }
  virtual std::string DamageUncoverSound() const { return {}; }
  virtual std::string DamageAnimationName() const { return "damage_" + Cover(); }
  virtual std::string AttackAnimationName() const { return "attack"; }
  virtual std::string ChangeShieldAnimationName() const { return "cover_off"; }
  std::string IdleAnimation() const override { return "idle_" + Cover(); }
  std::string DeathSound() const override { return {}; }

  /// Raises or lowers the shield; nothing when it already stands so.
  virtual void ChangeShieldEffect(bool on);
  static bool ShieldState() { return s_currentState; }

  void SwitchOn() override;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  void StartAttack(glm::vec2 target, float time, float scale) override;
  void AnimDeath() override;

 protected:
  std::string Cover() const { return s_currentState ? "cover" : "uncover"; }
  /// "close" while covered, "open" while not.
  static std::string Door() { return s_currentState ? "close" : "open"; }
  bool ShouldIdle() const override;
  void OnComplete(const std::string& name) override;

  static inline bool s_currentState = false;
};

/// The ice lord of the frozen wastes: a huge shielder whose squad are ice shapers.
class BossWhitewalkerView : public BossHugeShielderView {
 public:
  using BossHugeShielderView::BossHugeShielderView;
  std::string CoverSound() const override {
    return std::string(level::AudioConstants::WhiteWalkerCover);
  }
  std::string UncoverSound() const override {
    return std::string(level::AudioConstants::WhiteWalkerUncover);
  }
  std::string DamageCoverSound() const override;
  std::string DamageUncoverSound() const override;
  std::string DeathSound() const override {
    return std::string(level::AudioConstants::WhiteWalkerDeath);
  }
};

class BossDragonTamerView : public BossHugeShielderView {
 public:
  using BossHugeShielderView::BossHugeShielderView;
  std::string DamageUncoverSound() const override;
  std::string DeathSound() const override {
    return std::string(level::AudioConstants::DragonTamerDeath);
  }
};

/// The siege machine: its doors close while covered, and below half health it shows its second,
/// battered set of clips.
class BossSiegeMachineView : public BossHugeShielderView {
 public:
  using BossHugeShielderView::BossHugeShielderView;
  std::string CoverSound() const override {
    return std::string(level::AudioConstants::SiegeMachineCover);
  }
  std::string UncoverSound() const override {
    return std::string(level::AudioConstants::SiegeMachineUncover);
  }
  std::string DamageCoverSound() const override {
    return std::string(level::AudioConstants::SiegeMachineDamageCover);
  }
  std::string DamageUncoverSound() const override {
    return std::string(level::AudioConstants::SiegeMachineDamageUncover);
  }
  std::string DamageAnimationName() const override { return s_stateAnimation + "damage_" + Door(); }
  std::string IdleAnimation() const override { return s_stateAnimation + "idle_" + Door(); }
  std::string AttackAnimationName() const override { return s_stateAnimation + "door_closing"; }
  std::string ChangeShieldAnimationName() const override {
    return s_stateAnimation + "door_opening";
  }
  std::string DeathAnimationName() const override { return s_stateAnimation + "death_" + Door(); }

  void SwitchOn() override;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  void AnimDeath() override;
  /// At or above half health the first state; below it the second, entered once.
  void TryChangeAnimationState(float fraction);
  static const std::string& StateAnimation() { return s_stateAnimation; }

 private:
  bool _state1Status = true;
  static inline std::string s_stateAnimation = "state1_";
};

/// The huge chameleon: changes colour (its skin) and boxes units in it.
class BossHugeChameleonView : public BossSkeletalView {
 public:
  using BossSkeletalView::BossSkeletalView;
  std::string DamageSound() const override { return std::string(level::AudioConstants::Boss43); }
  std::string DeathSound() const override { return {}; }
  void CreateDeathVFX() override {}
  /// `data` is the boss's colour.
  void Initialize(const std::any& data) override;
  void SetColor(level::ColorType color) override;
  void PrepairForAttack();
  void StartAttack(glm::vec2 target, float time, float scale) override;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  void AnimDeath() override;

 protected:
  void OnComplete(const std::string& name) override;

 private:
  void ShowColor(level::ColorType color);
  level::ColorType _pendingColor = level::ColorType::None;
};

/// The mole: surfaces and dives between the cells of its zone.
class BossMoleView : public BossSkeletalView {
 public:
  using BossSkeletalView::BossSkeletalView;
  /// Its own cell: the mole covers one.
  glm::vec2 DamagePosition() const override;
  /// Only hides the boss bar.
  void Initialize(const std::any& data) override;
  void Appear();
  /// Dives; `onHidden` (may be empty) is called when the dive has played.
  void Disappear(std::function<void()> onHidden);
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  /// A mole that has dived leaves as it is. Any other dies where it stands: it stays shown until
  /// its death clip, effect, sound and the hiding of its bar have played, and goes then.
  void SwitchOff() override;
  void AnimDeath() override;

 protected:
  double IdleCheckSeconds() const override;
  void OnComplete(const std::string& name) override;

 private:
  bool _disappeared = false;
  std::function<void()> _onHidden;
  bool _dying = false;
};

/// The reanimator: falls once to rise again, with a bar of two lives.
class BossReanimatorView : public BossSkeletalView {
 public:
  using BossSkeletalView::BossSkeletalView;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  void AttackAnim();
  void StartAttack(glm::vec2 target, float time, float scale) override;
  void CreateRebirthVFX();
  /// Released without its death having played, it dies where it stands (clip, sound, effects)
  /// and goes then; after the dead-boss step's death it goes at once, so it never dies twice.
  void SwitchOff() override;
  DoubleHpBar* DoubleHealthBarSlider();

  /// Set by the reanimator's turns while it lies dead waiting to rise.
  bool IsDeadMark = false;
  bool IsRebirthing() const { return _isRebirthing; }

 protected:
  bool ShouldIdle() const override;

 private:
  DoubleHpBar* _doubleBar = nullptr;
  bool _isRebirthing = false;
};

/// The siege master's catapult: single (its bar shown once damaged) or divided into its pieces.
class BossSiegeMasterView : public BossSkeletalView {
 public:
  static constexpr const char* kShieldIn = "shield_in";
  static constexpr const char* kShieldOut = "shield_out";
  static constexpr const char* kIdle1 = "idle_1";
  static constexpr const char* kIdle2 = "idle_2";

  using BossSkeletalView::BossSkeletalView;
  int IdleCount() const override { return 2; }
  std::string DamageSound() const override {
    return std::string(level::AudioConstants::Boss5CatapultMove);
  }
  /// `data` is a `level::BossSiegeMasterViewData`.
  void Initialize(const std::any& data) override;
  /// The record the turn keeps up to date before it calls SetBossSingle.
  level::BossSiegeMasterViewData& Data() { return _data; }
  void SetBossSingle(bool single);
  using BossSkeletalView::StartAttack;
  void StartAttack(float time) override;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  void AnimDeath() override;
  /// Given back to the pool before its death has played (divided, it dies with its last piece
  /// and is given back at once), it dies where it stands and goes then.
  void SwitchOff() override;

 protected:
  std::string IdleAnimation() const override {
    return _data.State == level::BossSiegeState::DividedUnit ? kIdle2 : kIdle1;
  }
  bool ShouldIdle() const override;
  void OnComplete(const std::string& name) override;

 private:
  level::BossSiegeMasterViewData _data;
};

/// An enemy that comes with a boss, drawn by its own rig or, until that exists, by the stand-in
/// rig, which plays its hit clip for the kind's own and skips the rest.
class BossKinView : public EnemySkeletalView {
 public:
  using EnemySkeletalView::EnemySkeletalView;
  /// Drawn by the stand-in rig.
  bool StandIn = false;

 protected:
  /// A one-shot clip (a loop when asked); the end of a one-shot clears the busy flag. A clip the
  /// stand-in rig lacks is skipped.
  void Play(const std::string& name, bool loop = false, bool force = false);
  /// The kind's hit clip, or the stand-in's.
  std::string HitClip(std::string name) const { return StandIn ? "getdamage" : name; }
};

/// A piece of the siege master standing on the board: a ram barrel or a defender barrel.
class SiegePieceView : public BossKinView {
 public:
  using BossKinView::BossKinView;
  int IdleCount() const override { return 2; }
  std::string DamageSound() const override {
    return std::string(level::AudioConstants::Boss5BarrelTurn);
  }
  std::string DeathSound() const override { return {}; }
  /// Back to the catapult.
  void JumpBack();
  HpBarView* HealthBarSlider();
};

class BossSiegeMasterRamView : public SiegePieceView {
 public:
  using SiegePieceView::SiegePieceView;
  void Initialize(const std::any& data) override;
  using SiegePieceView::StartAttack;
  void StartAttack(float time) override;
  std::string DamageAnimation() const override {
    return HitClip(IsBusy ? "getDamage_empty" : "getDamage");
  }
};

class BossSiegeMasterDefenderView : public SiegePieceView {
 public:
  using SiegePieceView::SiegePieceView;
  void Initialize(const std::any& data) override;
  std::string DamageAnimation() const override { return HitClip("getDamage"); }
};

/// The vulture: flies in, out and away; while away it idles not and shows no bar.
class BossVultureView : public BossSkeletalView {
 public:
  using BossSkeletalView::BossSkeletalView;
  void PlayEnterAnim();
  void PlayOpeningAnim();
  void PlayLeavingAnim();
  bool IsOut() const { return _isOut; }
  void StartAttack(glm::vec2 target, float time, float scale) override;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  void AnimDeath() override;

  /// The idle that follows `last`: idle01, now and then idle02 or idle03 after an idle01.
  static std::string NextIdle(const std::string& last, int roll);

 protected:
  std::string IdleAnimation() const override { return "idle01"; }
  bool ShouldIdle() const override;
  void StartIdle() override;
  void OnComplete(const std::string& name) override;

 private:
  void AnimateWithSound(const std::string& name, bool loop);
  bool _isOut = false;
};

/// The catadragon: throws barricades.
class BossCatadragonView : public BossSkeletalView {
 public:
  using BossSkeletalView::BossSkeletalView;
  void StartShoot(glm::vec2 target, float time, float scale);
  void SpawnBarricades() { Act("spawn_barricades"); }
  void CreateDamageVFX(const level::Tile* damager) override;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
};

/// The nest: an egg that grows by the turns and hatches baby dragons.
class BossCatadragonNestView : public BossSkeletalView {
 public:
  static constexpr const char* kIdleEgg = "idle_egg";
  static constexpr const char* kIdleNest = "idle_nest";

  using BossSkeletalView::BossSkeletalView;
  void Stage() { Act("stage"); }
  void SpawnEgg() { Act("spawn"); }
  void CreateSpawnVFX();
  void CreateNestDamageVFX();
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  void SetIdle(const std::string& name);
  /// Skin "1" for 0 moves, "2" for 1 or 2, "3" otherwise.
  void UpdateEgg(int moves);
  void AnimDeath() override;
  static std::string EggSkin(int moves);

 protected:
  std::string IdleAnimation() const override { return _currentIdle; }

 private:
  std::string _currentIdle = kIdleEgg;
};

/// The baby dragon: jumps from its nest to its cell and throws barricades.
class BabyDragonView : public BossKinView {
 public:
  static constexpr int kSpawnTime = 567;
  using BossKinView::BossKinView;
  void Jump(glm::vec3 from, glm::vec3 to);
  void StartAttack(glm::vec2 target, float time, float scale) override;
  std::string DamageAnimation() const override { return HitClip("damage"); }
  void CreateDamageVFX(const level::Tile* damager) override;
  /// The enemy's hit, then its own hit clip and flash once more.
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  /// Idles on "idle" between its actions, as the bosses do.
  void SwitchOn() override;

 private:
  engine::Task<> IdleRoutine(int run);
};

/// The body snatcher: throws its overlay at a unit.
class BodySnatcherView : public BossKinView {
 public:
  using BossKinView::BossKinView;
  void StartAttack(glm::vec2 target, float time, float scale) override;
  /// The projectile template's name in "Action/Bullets".
  std::string trailPrefabName = std::string(level::GameFieldConstants::Bullet);
};

class ViewPool;

/// Registers the boss views and the enemies that come with them, each with its own rig where it
/// exists and the stand-in rig until then.
void RegisterBossViews(ViewPool& pool);

}  // namespace battle_view
