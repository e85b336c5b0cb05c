/*
 * Shows the hits, heals, idles and deaths of enemies. A hit plays its effect, makes the health bar
 * if there is none and passes it the value; SwitchOff drops the bar and plays the death effect,
 * with virtual methods letting each kind change its sounds, bar and effects. Rigged enemies play
 * one clip at a time on track 0 and freeze when it ends, and their idle coroutine waits for that
 * freeze. A raised _idleRun retires any older idle loop at its next check.
 */
#include "battle_view/enemy_views.h"

#include <cmath>

#include <fmt/format.h>

#include "battle_view/attack_effects.h"
#include "battle_view/bullet.h"
#include "battle_view/hp_bar_view.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "core/audio/audio_manager.h"
#include "engine/looks_random.h"
#include "engine/rig/rig.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level/elements/standard_element.h"
#include "level/tiles/tile.h"
#include "level/tiles/tile_zone.h"

namespace battle_view {

namespace {
// The tolerance absorbs rounding: 0.999995 counts as full, 0.99 does not.
bool IsFull(float value) { return std::fabs(value - 1.0f) < 1e-5f; }
constexpr glm::vec3 kBarOffset{0, 0.5f, 0};
constexpr const char* kProvocation = "provocation";
int Draw(int min, int max) { return engine::LooksRandom::Shared().Int(min, max); }
}  // namespace

void CreateDamageVFX(const level::Tile* damager, glm::vec2 position) {
  // The views of these targets carry no animator of their own to flash.
  AttacksUtils::CreateDamageVFX(damager, glm::vec3(position, 0), nullptr);
}

EnemyView::EnemyView(std::string name, level::ElementType type)
    : UnitView(std::move(name), type), _effectView(*this), _moveView(*this) {}

void EnemyView::StartAttack(glm::vec2 target, float time, float) {
  ThrowPlainBullet(WorldPosition(), target, time);
}

void EnemyView::GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) {
  // Returns before the effect and the sound, so a hit that leaves full health is silent as well as
  // invisible.
  if (IsFull(percent)) return;
  CreateDamageVFX(damager);
  if (!_hpBar) CreateHpBar();
  // MakeBar can leave the pointer null, so it is tested again after the attempt.
  if (!_hpBar) return;
  _hpBar->SetViewActive(true);
  _hpBar->ApplyValue(percent, damage, isCrit, damager);
}

void EnemyView::HealEffect(float percent) {
  // A heal never creates a bar; an enemy that has shown no damage has nothing to update.
  if (!_hpBar) return;
  if (!IsFull(percent)) _hpBar->SetViewActive(true);
  _hpBar->ApplyValue(percent, 0, false, nullptr);
}

void EnemyView::MakeBar(bool unitsBar) {
  // The bar is requested by its full template path, but DropBar removes it by the bare HPBar name.
  _hpBar = GetOrCreateOverlayView<HpBarView>(
      TemplatePath(level::GameFieldConstants::OverlayPrefix, level::GameFieldConstants::HPBar));
  if (!_hpBar) return;
  _hpBar->Initialize(unitsBar);
  _hpBar->SetPosition(kBarOffset);
}

void EnemyView::CreateHpBar() { MakeBar(true); }

void EnemyView::DropBar() {
  if (_hpBar) _effectView.RemoveOverlay(level::GameFieldConstants::HPBar);
  // The pointer is cleared with the overlay so that the next hit asks for a new bar instead of
  // using the released one.
  _hpBar = nullptr;
}

void EnemyView::CreateDamageVFX(const level::Tile* damager) {
  battle_view::CreateDamageVFX(damager, DamagePosition());
  const std::string sound = DamageSound();
  if (!sound.empty()) core::AudioManager::PlayAudio(sound);
}

std::string EnemyView::DeathSound() const {
  return std::string(level::AudioConstants::EnemyDeath());
}

void EnemyView::CreateDeathVFX() {
  ShowActionEffect(level::GameFieldConstants::VFX_Death, WorldPosition());
  const std::string sound = DeathSound();
  if (!sound.empty()) core::AudioManager::PlayAudio(sound);
}

void EnemyView::SwitchOff() {
  DropBar();
  // The call is virtual, which is how a stump gets its own splinters and sound from this same
  // path.
  CreateDeathVFX();
}

EnemySkeletalView::EnemySkeletalView(std::string name, std::shared_ptr<const engine::RigData> rig,
                                     float cellsPerPixel, level::ElementType type)
    : EnemyView(std::move(name), type) {
  if (rig) {
    _skeletonAnimator = &AddChild<engine::Rig>("Skeleton", std::move(rig));
    _skeletonAnimator->SetYUp(true);
    _skeletonAnimator->SetScale(cellsPerPixel);
    // Starting frozen lets the first idle pass its wait for a finished clip at once.
    _skeletonAnimator->SetFrozen(true);
  }
}

void EnemySkeletalView::StartAnimation(const std::string& name, bool isForce, bool isLoop) {
  if (!_skeletonAnimator) return;
  // An unforced clip on an invisible enemy is still set on the rig, but does not unfreeze it.
  if (_isVisible || isForce) _skeletonAnimator->SetFrozen(false);
  if (engine::RigEntryPtr entry = _skeletonAnimator->Play(name, isLoop, 0)) {
    // The callback is stored in the entry itself, so a shared pointer here would make the entry
    // keep itself alive.
    std::weak_ptr<engine::RigEntry> played = entry;
    entry->OnComplete = [this, played] {
      // A finished one-shot freezes the rig at once.
      engine::RigEntryPtr done = played.lock();
      // Freezes only if this clip is still the current one; a clip that has been replaced must not
      // stop its successor.
      if (done && !done->Loop && _skeletonAnimator->Current(0) == done) {
        _skeletonAnimator->SetFrozen(true);
      }
    };
  }
}

void EnemySkeletalView::GetDamage(float percent, int damage, bool isCrit,
                                  const level::Tile* damager) {
  // Unlike the picture enemy, damage at full health still shows: 3 damage at 1.0 plays the hit, 0
  // damage at 1.0 does not.
  if (damage == 0 && IsFull(percent)) return;
  CreateDamageVFX(damager);
  if (!_hpBar) CreateHpBar();
  if (_hpBar) {
    _hpBar->SetViewActive(true);
    _hpBar->ApplyValue(percent, damage, isCrit, damager);
  }
  StartAnimation(DamageAnimation(), false, false);
}

void EnemySkeletalView::HealEffect(float percent) {
  if (_hpBar) _hpBar->ApplyValue(percent, 0, false, nullptr);
}

void EnemySkeletalView::SwitchOn() { IdleChanger(++_idleRun); }

void EnemySkeletalView::SwitchOff() {
  EnemyView::SwitchOff();
  // A loop still sleeping finds its number outdated when it wakes and ends.
  ++_idleRun;
}

void EnemySkeletalView::SetRenderState(bool isActive) {
  if (!_skeletonAnimator) return;
  // Hides the drawn parts rather than the rig node, so the rig's frozen state and current clip are
  // left alone.
  for (engine::Node* part : _skeletonAnimator->Children()) {
    if (auto* visual = dynamic_cast<engine::Visual*>(part)) visual->SetShown(isActive);
  }
}

void EnemySkeletalView::SetLayerAndOrder(const std::string& layer, int order) {
  if (_skeletonAnimator) _skeletonAnimator->OverrideSorting(layer, order);
}

engine::Task<> EnemySkeletalView::IdleChanger(int run) {
  co_await engine::Delay(1 + Draw(0, 14));
  // IsBusy ends the loop rather than pausing it; idles resume only when a new run is started.
  while (run == _idleRun && !IsBusy) {
    const int n = Draw(1, IdleCount());
    if (!_isVisible) {
      co_await engine::Delay(10);
      continue;
    }
    // Waits out the clip in progress, so an idle does not cut off a hit or heal animation.
    co_await engine::Until([this] { return !_skeletonAnimator || _skeletonAnimator->IsFrozen(); });
    if (run != _idleRun) co_return;
    // Only the highest number can become the provocation: with five idles, a draw of 5 plays it if
    // the rig has that clip, and "idle_5" otherwise.
    const bool provoke = n == IdleCount() && _skeletonAnimator && _skeletonAnimator->Data() &&
                         _skeletonAnimator->Data()->Clips.contains(kProvocation) && _isVisible;
    StartAnimation(provoke ? std::string(kProvocation) : fmt::format("idle_{}", n), false, false);
    co_await engine::Delay(10 + Draw(0, 24));
  }
}

void HealerSkeletalView::CreateHealerVFX() {
  StartAnimation("heal", false, false);
  ShowActionEffect(level::GameFieldConstants::VFX_Heal, WorldPosition());
}

// Health and damage are ignored and there is no test for full health, so each hit throws coins.
// The effect and sound play even when no pool or coin view is available.
void ThiefElementView::GetDamage(float, int, bool, const level::Tile* damager) {
  if (ViewPool* pool = ViewPool::Current()) {
    if (BaseView* gold =
            pool->GetOrCreateItemView(TemplatePath(level::GameFieldConstants::ActionPrefix,
                                                   level::GameFieldConstants::ThiefGold),
                                      true)) {
      gold->SetPosition(WorldPosition());
    }
  }
  CreateDamageVFX(damager);
  core::AudioManager::PlayAudio(level::AudioConstants::CurrencySound);
}

void StumpView::CreateDeathVFX() {
  ShowActionEffect(level::GameFieldConstants::VFX_WoodDestroy, WorldPosition());
  core::AudioManager::PlayAudio(DeathSound(), core::AudioPlayMode::Overlay);
}

void ShielderView::Initialize(const std::any& data) {
  // This any_cast throws std::bad_any_cast unless the data holds exactly a bool.
  _currentShieldState = std::any_cast<bool>(data);
  StartAnimation(_currentShieldState ? "shielder_close" : "shielder_open", false, false);
  // Starts idles only if no loop is alive. If the shield went up and down while a loop slept, that
  // loop simply carries on, and a second one would double the idles.
  if (!_isIdleActive && !_currentShieldState) IdleChanger(++_idleRun);
}

void ShielderView::SwitchOn() {
  IdleChanger(++_idleRun);
  if (!_hpBar) CreateHpBar();
}

void ShielderView::SwitchOff() {
  EnemySkeletalView::SwitchOff();
  _currentShieldState = false;
  // Must be cleared here, because the retired loop sees an outdated run number and leaves the flag
  // alone.
  _isIdleActive = false;
}

void ShielderView::SetRenderState(bool isActive) {
  EnemySkeletalView::SetRenderState(isActive);
  if (!_hpBar) CreateHpBar();
  if (!_hpBar) return;
  _hpBar->SetViewActive(isActive);
  _hpBar->SetShieldActive(_currentShieldState);
}

void ShielderView::GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) {
  if (!_currentShieldState) {
    EnemySkeletalView::GetDamage(percent, damage, isCrit, damager);
    return;
  }
  // The fraction is cut off: 12 damage shows as 2, and 4 damage shows as 0.
  const int shown = _shielderVariant == level::ElementType::ShielderIceshaper
                        ? 1
                        : static_cast<int>(static_cast<float>(damage) * kShieldedDamageShare);
  EnemySkeletalView::GetDamage(percent, shown, isCrit, damager);
  // Comes after the base call because both clips use track 0: the closing shield replaces the hit
  // clip started there.
  StartAnimation("shielder_close", false, false);
  ShowActionEffect(level::GameFieldConstants::VFX_GetDamageInShield,
                   glm::vec3(DamagePosition(), 0));
  core::AudioManager::PlayAudio(level::AudioConstants::ShieldHit);
}

engine::Task<> ShielderView::IdleChanger(int run) {
  // Set before the first delay, so that Initialize does not start another loop during it.
  _isIdleActive = true;
  co_await engine::Delay(1 + Draw(0, 14));
  while (run == _idleRun && !IsBusy && !_currentShieldState) {
    StartAnimation(fmt::format("idle_{}", Draw(1, 4)), false, false);
    co_await engine::Delay(10 + Draw(0, 24));
  }
  // Only the current run may clear the flag; an older loop would otherwise report the newer one as
  // ended.
  if (run == _idleRun) _isIdleActive = false;
}

}  // namespace battle_view
