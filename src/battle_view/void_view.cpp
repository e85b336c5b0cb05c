/*
 * Moves plain effects about the board and brings the timed ones back to the pool. Each switch-on
 * of a timed effect restarts its particles and its life timer, and when the timer fires the view
 * hands itself to the current pool. A trail runs no such timer and goes back at the end of its
 * flight instead. The pool is looked up at the moment of use, so without a current one nothing is
 * returned or shown.
 */
#include "battle_view/void_view.h"

#include "battle_view/view_pool.h"
#include "engine/effects/particles.h"
#include "engine/looks_random.h"
#include "engine/node_tweens.h"
#include "level/constants/game_constants.h"

namespace battle_view {

VoidView::VoidView(std::string name) : BaseView(std::move(name)), _moveView(*this) {}

void VoidView::StartMoveTo(glm::vec3 target, float time, std::function<void()> onFinish) {
  _moveView.StopMove();
  _moveView.StartMoveTo(target, time, std::move(onFinish));
}

VFXView::VFXView(std::string name, float lifeTime)
    : VoidView(std::move(name)), _lifeTime(lifeTime) {}

void VFXView::SwitchOn() {
  // A pooled effect plays its particles again each time it is taken.
  for (engine::Node* child : Children()) {
    if (auto* particles = dynamic_cast<engine::ParticleSystem*>(child)) particles->Play();
  }
  // Only one countdown may run: a second switch-on 1.5 s into a 2 s life gets its full 2 s again.
  _lifeTimer.Kill();
  _lifeTimer = engine::DelayedCall(*this, _lifeTime, [this] {
    if (ViewPool* pool = ViewPool::Current()) pool->DestroyItemView(this);
  });
}

TrailVFXView::TrailVFXView(std::string name, float lifeTime) : VFXView(std::move(name), lifeTime) {
  SetMaskScope(MaskScope::Free);
}

void TrailVFXView::FlyToUIElement(float duration, glm::vec3 target, bool randomizePath) {
  const glm::vec3 start = WorldPosition();
  std::vector<glm::vec2> path;
  if (randomizePath) {
    // The bend keeps the start's height, so the trail first slides sideways. From x 3 to x 8 the
    // point is drawn between 4 and 6.
    const float x = engine::LooksRandom::Shared().Range(start.x / 0.75f, target.x * 0.75f);
    path.emplace_back(x, start.y);
  }
  path.emplace_back(target);
  engine::Sequence flight(*this);
  flight
      .Append(engine::MovePath(*this, path, kFlightScale * duration).SetEase(engine::Ease::InQuint))
      .AppendInterval(kRestSeconds)
      .AppendCallback([this] {
        // Read before the release, which moves the trail to the shelf and so changes its parent.
        engine::NodeHandle<> parent(Parent());
        ViewPool* pool = ViewPool::Current();
        if (!pool) return;
        pool->DestroyItemView(this);
        // The released trail now waits on the pool's shelf, so the object it flew in can go
        // without taking a pooled view with it.
        if (parent && parent.Get() != &pool->Board()) {
          engine::DelayedCall(*parent, kParentLingerSeconds, [parent] {
            if (parent) parent->Destroy();
          });
        }
      });
}

VoidView* ShowActionEffect(std::string_view name, glm::vec3 position, bool active) {
  ViewPool* pool = ViewPool::Current();
  if (!pool) return nullptr;
  auto* effect = pool->GetOrCreate<VoidView>(
      TemplatePath(level::GameFieldConstants::ActionPrefix, name), active);
  if (effect) effect->SetPosition(position);
  return effect;
}

}  // namespace battle_view
