/*
 * Plays the bosses' part of a battle: clips, projectiles, damage bars, idling and death. An action
 * normally marks the view busy and starts a one-shot clip; the clip's end reaches `OnComplete`,
 * which frees the view, and a timed loop then brings the idle back. Where a rig has no clip to
 * play, the base boss reports completion a frame later, so the flow goes on without art. Several
 * bosses play their death after release: they call `BeginLeave`, start the death and call
 * `EndLeave` once its effects are out. Subclasses mostly change clip names, sounds and the rules
 * for idling.
 */
#include "battle_view/bosses/boss_views.h"

#include <array>
#include <random>

#include "battle_view/bullet.h"
#include "battle_view/hp_bar_view.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "core/audio/audio_manager.h"
#include "engine/looks_random.h"
#include "engine/node_tweens.h"
#include "engine/rig/rig.h"
#include "engine/rig/rig_data.h"
#include "engine/tween.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"

namespace battle_view {

namespace {

constexpr const char* kStandInIdle = "idle_1";
constexpr const char* kStandInHit = "getdamage";
constexpr std::string_view kDeathEffect = level::GameFieldConstants::VFX_Death;
constexpr const char* kOutsideLayer = "Action";
constexpr int kOutsideOrder = 60;

glm::vec3 At(glm::vec2 point) { return {point.x, point.y, 0}; }

/// One entry of a sound list, drawn by a fresh time-seeded generator: a cosmetic draw that never
/// touches the battle's sequence.
template <std::size_t N>
std::string OneOf(const std::array<std::string_view, N>& sounds) {
  // The distribution includes both ends, so four sounds give an index from 0 to 3. The list must
  // hold at least one entry, or N - 1 would wrap around.
  std::mt19937 generator(static_cast<uint32_t>(std::random_device{}()));
  std::uniform_int_distribution<std::size_t> pick(0, N - 1);
  return std::string(sounds[pick(generator)]);
}

/// The attack volume of a boss: a random 0.6 to 1 (for the looks).
float AttackVolume() { return engine::LooksRandom::Shared().Range(0.6f, 1.0f); }

/// Throws the projectile of a bullet path of the board's constants ("Bullets/Boss1Bullet") from
/// `from` at `target`.
void Throw(std::string_view bulletPath, glm::vec3 from, glm::vec2 target, float time) {
  // Without a current pool or a bullet template nothing is thrown and the caller isn't told; the
  // attack's clip and effects don't depend on it.
  ViewPool* pool = ViewPool::Current();
  if (!pool) return;
  auto* bullet =
      pool->GetOrCreate<Bullet>(TemplatePath(level::GameFieldConstants::ActionPrefix, bulletPath));
  if (!bullet) return;
  // The start is set before the throw, since a bullet from the pool may still stand where its last
  // flight ended.
  bullet->SetPosition(from);
  bullet->Throw(At(target), time);
}

}  // namespace

// The common boss.

BossSkeletalView::BossSkeletalView(std::string name, std::shared_ptr<const engine::RigData> rig,
                                   float cellsPerPixel, level::ElementType type, bool standIn)
    : BigEnemySkeletalView(std::move(name), std::move(rig), cellsPerPixel, type),
      _standIn(standIn) {}

// Adds the body's cells and works out the middle of the boss, from which its effects and shots
// start. `bodyTiles` leaves out the main cell, which is why the sum starts with `MapIndex` and the
// divisor is one more than the count. Main cell (3,4) with (4,4), (3,5) and (4,5) sums to (14,18),
// and a quarter of that is (3.5,4.5). An empty list gives the main cell itself.
void BossSkeletalView::InitializeBigView(const std::vector<level::GridCell>& bodyTiles) {
  BigEnemySkeletalView::InitializeBigView(bodyTiles);
  // This appends, so a second call without clearing `_allBody` would list cells twice and show
  // their death effects twice.
  _allBody.insert(_allBody.end(), bodyTiles.begin(), bodyTiles.end());
  glm::vec2 sum(static_cast<float>(MapIndex().X), static_cast<float>(MapIndex().Y));
  for (level::GridCell cell : bodyTiles) {
    sum += glm::vec2(static_cast<float>(cell.X), static_cast<float>(cell.Y));
  }
  _damagePosition = sum / static_cast<float>(bodyTiles.size() + 1);
}

// Moves are given for the main cell, but a large boss is placed by its middle, so the target is
// shifted by the distance between them. With main cell (3,4) and middle (3.5,4.5), a target of
// (3,6) becomes (3.5,6.5). A boss with no body cells goes to the target as given.
glm::vec3 BossSkeletalView::BodyTarget(glm::vec3 target) const {
  if (_allBody.empty()) return target;
  const glm::vec2 main(static_cast<float>(MapIndex().X), static_cast<float>(MapIndex().Y));
  const glm::vec2 shift = _damagePosition - main;
  return {target.x + shift.x, target.y + shift.y, target.z};
}

void BossSkeletalView::StartMoveTo(glm::vec3 target, float time, std::function<void()> onFinish) {
  BigEnemySkeletalView::StartMoveTo(BodyTarget(target), time, std::move(onFinish));
}

void BossSkeletalView::AddPath(glm::vec3 target, float time) {
  BigEnemySkeletalView::AddPath(BodyTarget(target), time);
}

// Creates the bar on first use. The result can still be null if creation fails, so callers test
// it.
HpBarView* BossSkeletalView::BossBar() {
  if (!_hpBar) CreateHpBar();
  return _hpBar;
}

// The bar is switched on before the value is applied, so the first hit is what brings it up. The
// damage effect shows even without a bar. No clip is started here; subclasses add their own.
void BossSkeletalView::GetDamage(float percent, int damage, bool isCrit,
                                 const level::Tile* damager) {
  HpBarView* bar = BossBar();
  if (bar && !bar->IsActiveInHierarchy()) bar->SetViewActive(true);
  CreateDamageVFX(damager);
  if (bar) bar->ApplyValue(percent, damage, isCrit, damager);
}

void BossSkeletalView::SwitchOn() {
  // Zero stands for a middle that hasn't been worked out, as for a boss that never got body cells;
  // its own cell is used then.
  if (_damagePosition == glm::vec2(0, 0)) {
    _damagePosition = glm::vec2(static_cast<float>(MapIndex().X), static_cast<float>(MapIndex().Y));
  }
  // The raised number retires a loop left from an earlier start: that loop compares it after its
  // delay and ends, so two loops don't idle the same view.
  IdleRoutine(++_bossIdleRun);
}

void BossSkeletalView::SwitchOff() {
  // A view taken again learns its body anew.
  _allBody.clear();
  StopBossIdle();
  DropBar();
  SetVisibleOutsideField(false);
}

// An empty id means silence, which lets a subclass return an empty string for a sound it doesn't
// have.
void BossSkeletalView::Sound(std::string_view id, float volume) {
  if (!id.empty()) core::AudioManager::PlayAudio(id, core::AudioPlayMode::Overlay, volume);
}

void BossSkeletalView::Animate(const std::string& name, bool loop, bool force) {
  _currentAnimation = name;
  const int serial = ++_animationSerial;
  engine::Rig* rig = SkeletonAnimator();
  std::string clip = name;
  if (rig && rig->Data() && !rig->Data()->Clips.contains(clip) && _standIn) {
    // The stand-in rig shows its nearest clip; anything else completes at once.
    const bool idle = name.find("idle") != std::string::npos;
    const bool hit = name.find("amage") != std::string::npos || name == kAttack;
    clip = idle ? kStandInIdle : hit ? kStandInHit : std::string();
    if (!rig->Data()->Clips.contains(clip)) clip.clear();
  }
  if (!rig || !rig->Data() || clip.empty()) {
    if (!loop) CompleteNextFrame(name, serial);
    return;
  }
  // A hidden boss keeps its rig frozen unless the caller forces it, as a death after release must.
  if (_isVisible || force) rig->SetFrozen(false);
  engine::RigEntryPtr entry = rig->Play(clip, loop, 0);
  if (!entry) {
    if (!loop) CompleteNextFrame(name, serial);
    return;
  }
  entry->OnComplete = [this, name] { OnComplete(name); };
}

// Waits a frame so that the caller of `Animate` finishes its own work before the completion
// arrives. The serial drops the report if another clip or the death has started meanwhile;
// otherwise the old clip's end would free a view that is busy with the new one.
engine::Task<> BossSkeletalView::CompleteNextFrame(std::string name, int serial) {
  co_await engine::NextFrame();
  if (serial == _animationSerial) OnComplete(name);
}

// Judges by the last requested clip. After a hit ends, `_currentAnimation` is still "damage" but
// `IsBusy` is off, so the next check starts the idle; once the idle is current, it isn't
// restarted.
bool BossSkeletalView::ShouldIdle() const {
  const std::string idle = IdleAnimation();
  return _currentAnimation != idle && _currentAnimation != DeathAnimationName() && !_isDead &&
         !IsBusy;
}

// The idle's own end must not clear the flag, which may by then belong to another action.
void BossSkeletalView::OnComplete(const std::string& name) {
  if (name != IdleAnimation()) IsBusy = false;
}

// Polls rather than reacts: after a one-shot ends, the boss may hold its last pose for up to one
// check interval. The loop ends when the view is inactive or a newer run has begun.
engine::Task<> BossSkeletalView::IdleRoutine(int run) {
  while (run == _bossIdleRun && IsActiveInHierarchy()) {
    if (ShouldIdle()) StartIdle();
    co_await engine::Delay(IdleCheckSeconds());
  }
}

// Doesn't go through `Animate`, because the end must lead to the death effects and not to
// `OnComplete`, which would clear `IsBusy` and let the boss idle again. Without a death clip the
// effects follow a frame later.
void BossSkeletalView::AnimDeath() {
  Sound(DeathSound());
  _isDead = true;
  IsBusy = true;
  _currentAnimation = DeathAnimationName();
  // Raising the serial cancels a completion still waiting from an earlier clip that had nothing to
  // play.
  const int serial = ++_animationSerial;
  engine::Rig* rig = SkeletonAnimator();
  engine::RigEntryPtr entry;
  if (rig && rig->Data() && (!_standIn || rig->Data()->Clips.contains(_currentAnimation))) {
    rig->SetFrozen(false);
    entry = rig->Play(_currentAnimation, false, 0);
  }
  if (entry) {
    entry->OnComplete = [this] { ShowDeathEffects(); };
  } else {
    DeathNextFrame(serial);
  }
}

engine::Task<> BossSkeletalView::DeathNextFrame(int serial) {
  co_await engine::NextFrame();
  if (serial == _animationSerial) ShowDeathEffects();
}

// Shows one effect per cell. The main cell is added because `_allBody` doesn't hold it: a boss of
// two by two cells has three there and shows four effects. The list is a copy, so the stored body
// stays as it was for a boss that isn't leaving.
void BossSkeletalView::ShowDeathEffects() {
  std::vector<level::GridCell> cells = _allBody;
  cells.push_back(MapIndex());
  for (level::GridCell cell : cells) {
    ShowActionEffect(kDeathEffect,
                     glm::vec3(static_cast<float>(cell.X), static_cast<float>(cell.Y), 0));
  }
  if (IsLeaving()) {
    // Released before it died: what the release would have cleared goes now.
    _allBody.clear();
    SetVisibleOutsideField(false);
    // Called last, after the body and the layer are reset, so the view is finished with its old
    // life when the leave ends.
    EndLeave();
  }
}

void BossSkeletalView::SetVisibleOutsideField(bool visible) {
  // The flag makes repeated calls harmless, so completions and resets can ask for the inside state
  // without knowing whether the boss ever left it.
  if (visible == _outsideField) return;
  _outsideField = visible;
  // For an attack or a death the boss reaches past the board's frame, which then hides nothing
  // of it, drawn on the action layer over the board.
  SetMaskScope(visible ? MaskScope::Free : MaskScope::Inside);
  if (visible) {
    SetLayerAndOrder(kOutsideLayer, kOutsideOrder);
  } else {
    SetInitialLayerAndOrder();
  }
}

// The mini guardian.

void BossMiniGuardianView::GetDamage(float percent, int damage, bool isCrit,
                                     const level::Tile* damager) {
  BossSkeletalView::GetDamage(percent, damage, isCrit, damager);
  Act("damage");
}

// The rig is frozen when a clip ends, holding its last pose. The base's completion isn't called
// here.
void BossMiniGuardianView::OnComplete(const std::string&) {
  if (engine::Rig* rig = SkeletonAnimator()) rig->SetFrozen(true);
}

void BossMiniGuardianView::AnimDeath() {
  SetVisibleOutsideField(true);
  BossSkeletalView::AnimDeath();
}

// The huge guardian.

void BossHugeGuardianView::StartAttack(glm::vec2 target, float time, float) {
  ShowActionEffect(level::GameFieldConstants::Boss1Attack, At(_damagePosition));
  Throw(level::GameFieldConstants::Boss1Bullet, At(_damagePosition), target, time);
  if (IsBusy) return;
  SetVisibleOutsideField(true);
  Act(kAttack);
}

void BossHugeGuardianView::GetDamage(float percent, int damage, bool isCrit,
                                     const level::Tile* damager) {
  BossSkeletalView::GetDamage(percent, damage, isCrit, damager);
  Act("damage");
}

void BossHugeGuardianView::OnComplete(const std::string& name) {
  // The attack raised the boss over the board's frame, so its end takes it back under the mask.
  // Other clips leave the layer as it is.
  if (name == kAttack) SetVisibleOutsideField(false);
  BossSkeletalView::OnComplete(name);
}

// The huge patrol.

void BossHugePatrolView::Jump() {
  _isFall = false;
  Act("jump");
}

void BossHugePatrolView::Fall() {
  if (_isFall) return;
  _isFall = true;
  Act("fall");
}

void BossHugePatrolView::GetDamage(float percent, int damage, bool isCrit,
                                   const level::Tile* damager) {
  // A fallen boss has its own hit clip, so the flag from `Fall` picks the name. A dead one starts
  // none, as it would replace the death, but its bar still takes the value below.
  if (!_isDead) Act(_isFall ? "fall_damage" : "damage");
  BossSkeletalView::GetDamage(percent, damage, isCrit, damager);
}

// Called again when the boss changes cells, so a body that isn't empty means it already stands on
// the board. The old cells are cleared because the base appends. The position is read before the
// base call and put back after it, or the boss would jump to the new cells ahead of its move.
void BossHugePatrolView::InitializeBigView(const std::vector<level::GridCell>& bodyTiles) {
  const bool moving = !_allBody.empty();
  const glm::vec3 standing = WorldPosition();
  _allBody.clear();
  BossSkeletalView::InitializeBigView(bodyTiles);
  // A jump is under way: the move carries the view to its new cells.
  if (moving) PlaceAt(standing);
}

// Accepts any clip with "idle" in its name as idling, where the base compares with one exact name.
bool BossHugePatrolView::ShouldIdle() const {
  return _currentAnimation.find("idle") == std::string::npos && !IsBusy && !_isDead;
}

void BossHugePatrolView::OnComplete(const std::string& name) {
  if (name.find("idle") == std::string::npos) IsBusy = false;
}

// The huge shielder and its kin.

void BossHugeShielderView::SwitchOn() {
  SetVisibleOutsideField(false);
  s_currentState = false;
  BossSkeletalView::SwitchOn();
}

void BossHugeShielderView::ChangeShieldEffect(bool on) {
  // A repeated state does nothing, so the clip and the sound aren't started twice for one change.
  if (s_currentState == on) return;
  s_currentState = on;
  IsBusy = true;
  if (!on) Animate(ChangeShieldAnimationName(), false);
  if (HpBarView* bar = BossBar()) bar->SetShieldActive(on);
  Sound(on ? CoverSound() : UncoverSound());
}

void BossHugeShielderView::GetDamage(float percent, int damage, bool isCrit,
                                     const level::Tile* damager) {
  IsBusy = true;
  Animate(DamageAnimationName(), false);
  Sound(s_currentState ? DamageCoverSound() : DamageUncoverSound());
  // Under the shield the shown number is a share of the damage, cut down to a whole number: were
  // the share 0.5, a hit of 7 would show 3. `percent` is passed on unchanged, so the shield alters
  // the figure and not the bar's level.
  const int shown =
      s_currentState
          ? static_cast<int>(static_cast<float>(damage) * ShielderView::kShieldedDamageShare)
          : damage;
  BossSkeletalView::GetDamage(percent, shown, isCrit, damager);
}

// The shot flies even while the boss is busy; only the clip is skipped then.
void BossHugeShielderView::StartAttack(glm::vec2 target, float time, float) {
  Throw(level::GameFieldConstants::Bullet, At(_damagePosition), target, time);
  if (IsBusy) return;
  IsBusy = true;
  SetVisibleOutsideField(true);
  Animate(AttackAnimationName(), false);
}

void BossHugeShielderView::AnimDeath() {
  SetVisibleOutsideField(true);
  BossSkeletalView::AnimDeath();
}

bool BossHugeShielderView::ShouldIdle() const {
  return _currentAnimation.find("idle") == std::string::npos && !IsBusy && !_isDead;
}

// Both the layer and the flag are handled here without the base: the attack's end brings the boss
// back inside, and the end of a clip that isn't an idle frees it.
void BossHugeShielderView::OnComplete(const std::string& name) {
  if (name == AttackAnimationName()) SetVisibleOutsideField(false);
  if (name.find("idle") == std::string::npos) IsBusy = false;
}

std::string BossWhitewalkerView::DamageCoverSound() const {
  return OneOf(level::AudioConstants::WhitewalkerDamageCover);
}

std::string BossWhitewalkerView::DamageUncoverSound() const {
  return OneOf(level::AudioConstants::WhitewalkerDamageUncover);
}

std::string BossDragonTamerView::DamageUncoverSound() const {
  return OneOf(level::AudioConstants::DragonTamerDamageUncover);
}

// The clip prefix and its flag go back to the first state before the base call starts the idle
// loop, so a machine taken again isn't shown damaged.
void BossSiegeMachineView::SwitchOn() {
  _state1Status = true;
  s_stateAnimation = "state1_";
  BossHugeShielderView::SwitchOn();
}

void BossSiegeMachineView::GetDamage(float percent, int damage, bool isCrit,
                                     const level::Tile* damager) {
  BossHugeShielderView::GetDamage(percent, damage, isCrit, damager);
  TryChangeAnimationState(percent);
  Sound(s_currentState ? DamageCoverSound() : DamageUncoverSound());
}

// Switches the clip prefix at half health and plays the change once. At 0.6 the machine stays in
// "state1_"; at 0.45 it plays the change and moves to "state2_"; at 0.3 the cleared flag returns
// early. Back at 0.5 or more it returns to "state1_" without a clip, and the change can play
// again.
void BossSiegeMachineView::TryChangeAnimationState(float fraction) {
  if (fraction >= 0.5f) {
    s_stateAnimation = "state1_";
    _state1Status = true;
    return;
  }
  if (!_state1Status) return;
  // The name is built from the old prefix, so this has to come before the prefix is replaced. It
  // also takes over from the hit clip the base has just started.
  Animate(s_stateAnimation + "damage_" + Door() + "_statechange", false);
  s_stateAnimation = "state2_";
  _state1Status = false;
}

void BossSiegeMachineView::AnimDeath() {
  Sound(level::AudioConstants::SiegeMachineDeath);
  BossHugeShielderView::AnimDeath();
}

// The huge chameleon.

void BossHugeChameleonView::Initialize(const std::any& data) {
  // The pointer form of `any_cast` gives null for another type or an empty value, so the colour is
  // then left alone instead of throwing.
  if (const auto* color = std::any_cast<level::ColorType>(&data)) ShowColor(*color);
  BossSkeletalView::Initialize(data);
}

void BossHugeChameleonView::ShowColor(level::ColorType color) {
  _elementColor = color;
  if (engine::Rig* rig = SkeletonAnimator(); rig && !_standIn && color != level::ColorType::None) {
    rig->SetSkin(level::NameOf(color));
  }
}

void BossHugeChameleonView::SetColor(level::ColorType color) {
  Sound(level::AudioConstants::Boss42, AttackVolume());
  IsBusy = true;
  _pendingColor = color;
  _elementColor = color;
  Animate("color_change", false);
}

void BossHugeChameleonView::OnComplete(const std::string& name) {
  if (name == "color_change") {
    // A pooled one-shot in place of an effect object kept in the boss's own template: it plays
    // and goes back by itself, so there is nothing to hide at the next change, and the boss's
    // view carries no child effect that would be left shown when it is released mid-change.
    ShowActionEffect("VFX_ChameleonColorChange", At(_damagePosition));
    ShowColor(_pendingColor);
  }
  BossSkeletalView::OnComplete(name);
}

// The clip and the shot are separate calls: this one is skipped for a busy boss, while
// `StartAttack` throws regardless.
void BossHugeChameleonView::PrepairForAttack() {
  if (IsBusy) return;
  Act(kAttack);
  Sound(level::AudioConstants::Boss41, AttackVolume());
}

void BossHugeChameleonView::StartAttack(glm::vec2 target, float time, float) {
  Throw(level::GameFieldConstants::Bullet, At(_damagePosition), target, time);
}

void BossHugeChameleonView::GetDamage(float percent, int damage, bool isCrit,
                                      const level::Tile* damager) {
  BossSkeletalView::GetDamage(percent, damage, isCrit, damager);
  Act("damage");
}

void BossHugeChameleonView::AnimDeath() {
  BossSkeletalView::AnimDeath();
  Sound(level::AudioConstants::Boss44, AttackVolume());
}

// The mole.

glm::vec2 BossMoleView::DamagePosition() const {
  return {static_cast<float>(MapIndex().X), static_cast<float>(MapIndex().Y)};
}

// Clears the marks of an earlier death, which would otherwise keep a reused mole from idling. The
// bar is hidden but kept for the next hit.
void BossMoleView::Initialize(const std::any&) {
  if (_hpBar) _hpBar->SetViewActive(false);
  _dying = false;
  _isDead = false;
}

void BossMoleView::Appear() {
  _disappeared = false;
  // Undoes the hiding done at the end of "disappear" or "death"; without it the spawn clip would
  // run unseen.
  SetRenderState(true);
  Act("spawn");
  ShowActionEffect(level::GameFieldConstants::VFX_BossMoleAppear, WorldPosition());
}

// The callback is kept until the "disappear" clip ends and is called once the mole is out of
// sight. There is room for one, so a new dive replaces a callback still waiting.
void BossMoleView::Disappear(std::function<void()> onHidden) {
  _disappeared = true;
  _onHidden = std::move(onHidden);
  Act("disappear");
}

void BossMoleView::GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) {
  BossSkeletalView::GetDamage(percent, damage, isCrit, damager);
  Act("damage");
}

void BossMoleView::SwitchOff() {
  if (_disappeared) {
    // A dived mole (or clone) leaves the board as it is: no death to show.
    StopBossIdle();
    DropBar();
    return;
  }
  // Its bar stays up through the death and is hidden at its end.
  StopBossIdle();
  // The leave is opened before the death starts, since `OnComplete` asks `IsLeaving` to decide
  // whether to clean up and end it.
  BeginLeave();
  AnimDeath();
}

// Replaces the base's death: it runs through `Animate`, so the end arrives in `OnComplete` under
// the name "death", where `_dying` confirms it. It is forced because the view may already count as
// not visible after release.
void BossMoleView::AnimDeath() {
  IsBusy = true;
  _dying = true;
  Animate("death", false, true);
}

// A fresh wait of 1 to 6 seconds for each check keeps several moles and clones from falling into
// step.
double BossMoleView::IdleCheckSeconds() const {
  return 1 + engine::LooksRandom::Shared().Range(0.0f, 5.0f);
}

void BossMoleView::OnComplete(const std::string& name) {
  if (name == "disappear") {
    // Hidden from here until it surfaces again.
    SetRenderState(false);
    // The callback is moved out and the member emptied before the call, so that if `done` starts
    // another dive, the callback it stores isn't wiped afterwards.
    if (std::function<void()> done = std::move(_onHidden)) {
      _onHidden = nullptr;
      done();
    }
  }
  // `_dying` lets the death effects run once per `AnimDeath`, even if "death" were reported again.
  if (name == "death" && _dying) {
    _dying = false;
    ShowActionEffect(kDeathEffect, At(DamagePosition()));
    Sound(std::string(EnemyView::DeathSound()));
    if (_hpBar) _hpBar->SetViewActive(false);
    // Out of sight from here; a mole taken again shows when it surfaces.
    SetRenderState(false);
    if (IsLeaving()) {
      DropBar();
      _allBody.clear();
      SetVisibleOutsideField(false);
      // The base frees the view first and `EndLeave` comes last; the return keeps the base from
      // being called a second time below.
      BossSkeletalView::OnComplete(name);
      EndLeave();
      return;
    }
  }
  BossSkeletalView::OnComplete(name);
}

// The reanimator.

DoubleHpBar* BossReanimatorView::DoubleHealthBarSlider() {
  if (!_doubleBar) {
    _doubleBar = GetOrCreateOverlayView<DoubleHpBar>(
        TemplatePath(level::GameFieldConstants::OverlayPrefix, "DoubleHpBar"));
    if (_doubleBar) {
      _doubleBar->SetPosition({0, Size().y / 2 + 0.2f, 0});
      _doubleBar->SetViewActive(false);
    }
  }
  return _doubleBar;
}

void BossReanimatorView::GetDamage(float percent, int damage, bool isCrit,
                                   const level::Tile* damager) {
  DoubleHpBar* bar = DoubleHealthBarSlider();
  // A boss marked dead but due to be reborn takes hits differently: the first one starts
  // "reborn_in", later ones don't restart it, and the bar gets 0 whatever `percent` says.
  if (IsDeadMark) {
    if (!_isRebirthing) {
      _isRebirthing = true;
      Animate("reborn_in", false);
    }
    if (bar) bar->ApplyValue(0, damage, isCrit, damager);
    return;
  }
  if (bar && !bar->IsActiveInHierarchy()) bar->SetViewActive(true);
  CreateDamageVFX(damager);
  if (bar) bar->ApplyValue(percent, damage, isCrit, damager);
  // The hit clip doesn't set `IsBusy`, so an attack may cut it short, and it never interrupts an
  // attack itself.
  if (!IsBusy) Animate("damage", false);
}

void BossReanimatorView::AttackAnim() {
  IsBusy = true;
  Animate(kAttack, false, true);
}

void BossReanimatorView::StartAttack(glm::vec2 target, float time, float) {
  Throw(level::GameFieldConstants::ReanimatorBullet, At(_damagePosition), target, time);
}

void BossReanimatorView::CreateRebirthVFX() {
  ShowActionEffect(level::GameFieldConstants::VFX_ReanimatorRebirth, WorldPosition());
  StopIdle();
  Animate("reborn_out", false);
  // Clearing the flag lets "reborn_in" play again should the boss be marked dead another time.
  _isRebirthing = false;
}

void BossReanimatorView::SwitchOff() {
  // Forgets the bar, so the next life asks the overlay for one again instead of using a pointer
  // from this one.
  _doubleBar = nullptr;
  // A boss that already died is reset at once. Otherwise the release itself starts the death, and
  // `ShowDeathEffects` does the remaining cleanup when it ends.
  if (_isDead) {
    BossSkeletalView::SwitchOff();
    return;
  }
  // The body stays known until the death's effects have shown on every cell.
  StopBossIdle();
  DropBar();
  BeginLeave();
  AnimDeath();
}

bool BossReanimatorView::ShouldIdle() const {
  // While marked dead the boss must hold its rebirth pose, which an idle would replace.
  return !IsDeadMark && BossSkeletalView::ShouldIdle();
}

// The siege master and its pieces.

void BossSiegeMasterView::Initialize(const std::any& data) {
  // Data of another type keeps the record from before, and the state is then set from that.
  if (const auto* record = std::any_cast<level::BossSiegeMasterViewData>(&data)) _data = *record;
  SetBossSingle(_data.State == level::BossSiegeState::SingleUnit);
}

void BossSiegeMasterView::SetBossSingle(bool single) {
  // The bar shows just for a boss that stands alone and has been hit. `GetDamage` sets
  // `IsDamaged`, so a boss hit earlier gets its bar back when it next becomes single.
  if (HpBarView* bar = BossBar()) bar->SetViewActive(single && _data.IsDamaged);
  Act(single ? kShieldOut : kShieldIn);
  Sound(level::AudioConstants::Boss5CatapultRecharge, AttackVolume());
}

void BossSiegeMasterView::StartAttack(float) {
  SetVisibleOutsideField(true);
  Act(kAttack);
  Sound(level::AudioConstants::Boss5CatapultAttack, AttackVolume());
}

void BossSiegeMasterView::GetDamage(float percent, int damage, bool isCrit,
                                    const level::Tile* damager) {
  _data.IsDamaged = true;
  BossSkeletalView::GetDamage(percent, damage, isCrit, damager);
  Act("getDamage");
}

void BossSiegeMasterView::AnimDeath() {
  BossSkeletalView::AnimDeath();
  Sound(level::AudioConstants::Boss5CatapultDestroy, AttackVolume());
}

void BossSiegeMasterView::SwitchOff() {
  if (IsDead()) {
    BossSkeletalView::SwitchOff();
    return;
  }
  // The body stays known until the death's effects have shown on every cell.
  StopBossIdle();
  DropBar();
  BeginLeave();
  AnimDeath();
}

bool BossSiegeMasterView::ShouldIdle() const {
  return _currentAnimation.find("idle") == std::string::npos && _currentAnimation != "death" &&
         !IsBusy && !_isDead;
}

void BossSiegeMasterView::OnComplete(const std::string& name) {
  // The attack raises the boss over the frame, and it is the end of the shield-out clip, not of
  // the attack, that lowers it again.
  if (name == kShieldOut) SetVisibleOutsideField(false);
  if (name != kIdle1 && name != kIdle2) IsBusy = false;
}

void BossKinView::Play(const std::string& name, bool loop, bool force) {
  engine::Rig* rig = SkeletonAnimator();
  if (!rig || !rig->Data()) return;
  if (StandIn && !rig->Data()->Clips.contains(name)) return;
  if (_isVisible || force) rig->SetFrozen(false);
  engine::RigEntryPtr entry = rig->Play(name, loop, 0);
  if (entry && !loop) entry->OnComplete = [this] { IsBusy = false; };
}

void SiegePieceView::JumpBack() {
  Play("jump_back");
  core::AudioManager::PlayAudio(level::AudioConstants::Boss5BarrelUp, core::AudioPlayMode::Overlay,
                                AttackVolume());
}

HpBarView* SiegePieceView::HealthBarSlider() {
  if (!_hpBar) CreateHpBar();
  return _hpBar;
}

void BossSiegeMasterRamView::Initialize(const std::any&) {
  // A piece lands as it is placed, before the board marks it visible.
  Play("landing", false, true);
}

void BossSiegeMasterRamView::StartAttack(float) {
  IsBusy = true;
  Play("jump");
  core::AudioManager::PlayAudio(level::AudioConstants::Boss5BarrelTwitch,
                                core::AudioPlayMode::Overlay, AttackVolume());
}

void BossSiegeMasterDefenderView::Initialize(const std::any&) {
  // Forced for the same reason as the ram's landing: the piece isn't marked visible yet.
  Play("landing", false, true);
  core::AudioManager::PlayAudio(level::AudioConstants::Boss5BarrelOpen,
                                core::AudioPlayMode::Overlay, AttackVolume());
}

// The vulture.

std::string BossVultureView::NextIdle(const std::string& last, int roll) {
  if (last != "idle01") return "idle01";
  if (roll <= 4) return "idle03";
  if (roll <= 19) return "idle02";
  return "idle01";
}

// Names missing from the table, such as "flying" or "idle01", play silently. Where a clip has
// several sounds, one is drawn at random.
void BossVultureView::AnimateWithSound(const std::string& name, bool loop) {
  Animate(name, loop);
  static const std::vector<std::pair<std::string, std::vector<std::string>>> kSounds = {
      {"in", {"SFX_VultureIn"}},
      {"out", {"SFX_VultureOut"}},
      {"idle03", {"SFX_VultureIdle03"}},
      {"death", {"SFX_VultureDeath"}},
      {"damage",
       {"SFX_VultureDamage_1", "SFX_VultureDamage_2", "SFX_VultureDamage_3",
        "SFX_VultureDamage_4"}},
      {"attack",
       {"SFX_VultureAttack_1", "SFX_VultureAttack_2", "SFX_VultureAttack_3",
        "SFX_VultureAttack_4"}},
  };
  for (const auto& [clip, sounds] : kSounds) {
    if (clip != name) continue;
    const int index = engine::LooksRandom::Shared().Int(0, static_cast<int>(sounds.size()) - 1);
    Sound(sounds[static_cast<size_t>(index)]);
  }
}

void BossVultureView::PlayEnterAnim() { AnimateWithSound("in", false); }

void BossVultureView::PlayOpeningAnim() {
  AnimateWithSound("flying", false);
  // While `_isOut` is set the vulture doesn't idle; the end of "in" is what clears it and brings
  // the bar back.
  _isOut = true;
  if (HpBarView* bar = BossBar()) bar->SetViewActive(false);
}

void BossVultureView::PlayLeavingAnim() {
  AnimateWithSound("out", false);
  _isOut = true;
  if (HpBarView* bar = BossBar()) bar->SetViewActive(false);
}

void BossVultureView::StartAttack(glm::vec2 target, float time, float) {
  ShowActionEffect(level::GameFieldConstants::Boss1Attack, At(_damagePosition));
  Throw(level::GameFieldConstants::Boss1Bullet, At(_damagePosition), target, time);
  if (IsBusy) return;
  IsBusy = true;
  SetVisibleOutsideField(true);
  AnimateWithSound(kAttack, false);
}

void BossVultureView::GetDamage(float percent, int damage, bool isCrit,
                                const level::Tile* damager) {
  BossSkeletalView::GetDamage(percent, damage, isCrit, damager);
  // The bar has taken the hit by now; a busy vulture just skips the clip and its cry.
  if (IsBusy) return;
  IsBusy = true;
  AnimateWithSound("damage", false);
}

void BossVultureView::AnimDeath() {
  // The base starts "death" without the table's sounds, so its own sound plays here, once:
  // through both, the one cry would be heard twice over itself.
  BossSkeletalView::AnimDeath();
  Sound("SFX_VultureDeath");
}

bool BossVultureView::ShouldIdle() const {
  return _currentAnimation.find("idle") == std::string::npos && _currentAnimation != "death" &&
         !IsBusy && !_isOut && !_isDead;
}

// The idle loop gets here when the current clip isn't an idle, so `NextIdle` answers "idle01"
// before it looks at the roll and 0 will do.
void BossVultureView::StartIdle() { AnimateWithSound(NextIdle(_currentAnimation, 0), false); }

void BossVultureView::OnComplete(const std::string& name) {
  if (name == kAttack) SetVisibleOutsideField(false);
  const bool idle = name.find("idle") != std::string::npos;
  if (!idle && name != "out" && name != "flying") IsBusy = false;
  // The idles are one-shots chained from here: each one's end picks the next. The timed loop stays
  // out of it, because `ShouldIdle` is false while an idle is current, and serves to start the
  // chain again after another clip.
  if (idle && !_isOut && !IsBusy && !_isDead) {
    AnimateWithSound(NextIdle(name, engine::LooksRandom::Shared().Int(1, 100)), false);
  }
  // `IsBusy` was cleared above but `_isOut` is cleared here, so the first idle after landing comes
  // from the timed loop's next check.
  if (name == "in") {
    _isOut = false;
    if (HpBarView* bar = BossBar()) bar->SetViewActive(true);
  }
}

// The catadragon and its nest.

void BossCatadragonView::StartShoot(glm::vec2 target, float time, float) {
  ShowActionEffect(level::GameFieldConstants::VFX_BossCatadragonAttack, At(_damagePosition));
  Throw(level::GameFieldConstants::VFX_DragonThrowBarricade, At(_damagePosition), target, time);
}

void BossCatadragonView::CreateDamageVFX(const level::Tile*) {
  ShowActionEffect(level::GameFieldConstants::VFX_DamageCatadragon, At(_damagePosition));
}

void BossCatadragonView::GetDamage(float percent, int damage, bool isCrit,
                                   const level::Tile* damager) {
  BossSkeletalView::GetDamage(percent, damage, isCrit, damager);
  Act("damage");
  CreateDamageVFX(damager);
}

void BossCatadragonNestView::CreateSpawnVFX() {
  ShowActionEffect(level::GameFieldConstants::VFX_BabyDragonSpawn, At(_damagePosition));
}

void BossCatadragonNestView::CreateNestDamageVFX() {
  ShowActionEffect(level::GameFieldConstants::VFX_DamageDragonNest, At(_damagePosition));
}

void BossCatadragonNestView::GetDamage(float percent, int damage, bool isCrit,
                                       const level::Tile* damager) {
  BossSkeletalView::GetDamage(percent, damage, isCrit, damager);
  Act("damage");
  CreateNestDamageVFX();
}

void BossCatadragonNestView::SetIdle(const std::string& name) {
  _currentIdle = name;
  Animate(name, false);
}

// Picks the skin from the moves left: 0 gives "1", 1 and 2 give "2", 3 and more give "3". Zero is
// tested first because the second test would take it too.
std::string BossCatadragonNestView::EggSkin(int moves) {
  if (moves == 0) return "1";
  if (moves <= 2) return "2";
  return "3";
}

void BossCatadragonNestView::UpdateEgg(int moves) {
  engine::Rig* rig = SkeletonAnimator();
  if (!rig || _standIn) return;
  rig->SetSkin(EggSkin(moves));
  rig->UpdatePose();
}

// The nest has no death clip: the effects show within this call, and if the view is leaving, the
// leave ends here too.
void BossCatadragonNestView::AnimDeath() {
  _isDead = true;
  IsBusy = true;
  if (engine::Rig* rig = SkeletonAnimator()) rig->SetFrozen(false);
  ShowDeathEffects();
}

void BabyDragonView::Jump(glm::vec3 from, glm::vec3 to) {
  IsBusy = true;
  Play("spawn");
  // The start is set before the move, which runs from where the view stands. The time is in
  // milliseconds, and dividing by a float keeps the fraction: 500 would give 0.5 seconds. The
  // move's end clears `IsBusy` even if there was no spawn clip to do it.
  SetPosition(from);
  StartMoveTo(to, kSpawnTime / 1000.0f, [this] { IsBusy = false; });
}

void BabyDragonView::SwitchOn() {
  if (StandIn) {
    EnemySkeletalView::SwitchOn();
    return;
  }
  IdleRoutine(++_idleRun);
}

engine::Task<> BabyDragonView::IdleRoutine(int run) {
  while (run == _idleRun && IsActiveInHierarchy()) {
    engine::Rig* rig = SkeletonAnimator();
    const engine::RigEntryPtr current = rig ? rig->Current(0) : nullptr;
    const std::string clip = current ? current->Clip : std::string();
    // Reads the clip from the rig's track 0, as `Play` keeps no name of its own. An empty track
    // counts as not idling, so the idle starts there too, while "death" is left to hold.
    if (rig && clip != "idle" && clip != "death" && !IsBusy) Play("idle", true);
    co_await engine::Delay(BossSkeletalView::kIdleCheckSeconds);
  }
}

// Shows the attack at the dragon's own place; the target and the time aren't used and no
// projectile is thrown.
void BabyDragonView::StartAttack(glm::vec2, float, float) {
  IsBusy = true;
  Play("attack");
  ShowActionEffect(level::GameFieldConstants::VFX_BabyDragonAttack, At(DamagePosition()));
}

void BabyDragonView::CreateDamageVFX(const level::Tile*) {
  ShowActionEffect(level::GameFieldConstants::VFX_DamageBabyDragon, At(DamagePosition()));
}

void BabyDragonView::GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) {
  EnemySkeletalView::GetDamage(percent, damage, isCrit, damager);
  IsBusy = true;
  Play(DamageAnimation());
  CreateDamageVFX(damager);
}

void BodySnatcherView::StartAttack(glm::vec2 target, float time, float) {
  ShowActionEffect(level::GameFieldConstants::BodySnatcherAttack, WorldPosition());
  // The trail flies as a bullet from the snatcher's present position, which can lie between cells,
  // and no attack clip is started here.
  Throw(trailPrefabName, WorldPosition(), target, time);
}

}  // namespace battle_view
