/*
 * Flies pooled projectiles and gives them back when they are done. Throw starts the MoveTo
 * coroutine, which sets the position frame by frame, calls the OnFlightStart and OnStep hooks,
 * lingers and ends in EndMoveAction. The coroutine shares `_flight` with SwitchOff and compares it
 * after each wait, so a bullet taken from the pool again is not moved by its former flight. The
 * subclasses change the trails, the sprite, the ending or the effect left behind.
 */
#include "battle_view/bullet.h"

#include <algorithm>

#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "engine/draw/image.h"
#include "engine/effects/particles.h"
#include "engine/scheduler.h"
#include "engine/tween.h"
#include "level/constants/game_constants.h"

namespace battle_view {

Bullet::Bullet(std::string name) : BaseView(std::move(name)) {}

void Bullet::Throw(glm::vec3 target, float time) { MoveTo(target, time); }

void ThrowPlainBullet(glm::vec3 from, glm::vec2 target, float time) {
  ViewPool* pool = ViewPool::Current();
  if (!pool) return;
  if (auto* bullet = pool->GetOrCreate<Bullet>(TemplatePath(level::GameFieldConstants::ActionPrefix,
                                                            level::GameFieldConstants::Bullet))) {
    bullet->SetPosition(from);
    bullet->Throw({target.x, target.y, 0}, time);
  }
}

engine::Task<> Bullet::MoveTo(glm::vec3 target, float time) {
  const int flight = _flight;
  const glm::vec3 start = WorldPosition();
  OnFlightStart();
  // Whole steps of game time, so that a flight of 0.3 s lands on its 18th step.
  constexpr double kTolerance = 1e-6;
  double elapsed = 0;
  // The tolerance absorbs rounding in the summed steps, which could otherwise cost one more frame.
  // A time of 0 takes no step and goes straight to the linger.
  while (time - elapsed > kTolerance) {
    co_await engine::NextFrame();
    if (flight != _flight) co_return;
    elapsed += engine::kStepSeconds * engine::Scheduler::Current().TimeScale();
    // The last step may overshoot `time`, above all at a raised time scale; the clamp still ends
    // it exactly on the target.
    const float fraction = std::clamp(static_cast<float>(elapsed / time), 0.0f, 1.0f);
    SetPosition(start + (target - start) * fraction);
    OnStep(WorldPosition().y - start.y);
  }
  co_await engine::Delay(kLingerSeconds);
  if (flight != _flight) co_return;
  EndMoveAction();
}

void Bullet::EndMoveAction() {
  if (ViewPool* pool = ViewPool::Current()) pool->DestroyItemView(this);
}

void ArrowRainBullet::OnFlightStart() {
  // The trails are looked up on the first flight only, then reused each time the arrow is thrown.
  if (_hiddenTrails.empty()) {
    for (engine::Node* child : Children()) {
      if (auto* trail = child->FindOfType<engine::Trail>()) _hiddenTrails.push_back(trail);
    }
  }
  for (engine::Trail* trail : _hiddenTrails) trail->Emitting = true;
  _isEmmiting = true;
}

void ArrowRainBullet::OnStep(float risen) {
  if (!_isEmmiting || risen <= kTrailRise) return;
  for (engine::Trail* trail : _hiddenTrails) trail->Emitting = false;
  _isEmmiting = false;
}

void BossBullet::SwitchOff() {
  // The base call ends the flight first; the flash then appears wherever the bullet stands, even
  // in mid-flight.
  Bullet::SwitchOff();
  ShowActionEffect(level::GameFieldConstants::VFX_EnemySpawn, WorldPosition());
}

void SpawnModifierBullet::SwitchOff() {
  Bullet::SwitchOff();
  ShowActionEffect(level::GameFieldConstants::VFX_UnitToFirework, WorldPosition());
}

void ComboBullet::SetColor(level::ColorType color) {
  const auto index = static_cast<std::size_t>(color);
  auto* renderer = FindOfType<engine::Image>();
  // A colour without an entry in Sprites keeps the current picture.
  if (renderer && index < Sprites.size()) renderer->SetSprite(Sprites[index]);
}

void ThiefGoldView::SwitchOn() {
  if (auto* particles = FindOfType<engine::ParticleSystem>()) particles->Play();
  engine::DelayedCall(*this, kShowSeconds, [this] {
    if (ViewPool* pool = ViewPool::Current()) pool->DestroyItemView(this);
  });
}

}  // namespace battle_view
