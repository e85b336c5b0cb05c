/*
 * Gives obstacles their ids and tracks barricade health, announcing destruction with an event. Set
 * the tier before Initialize, which copies it into the health; later tier changes do not reach it.
 */
#include "level/tiles/barricade.h"

#include "level/elements/board_events.h"
#include "level/elements/damage_calculator.h"
#include "level/tiles/tile_events.h"
#include "level/wrapping_math.h"

namespace level {

int32_t Mountain::_counter = 0;

Mountain::Mountain() : _barricadeId(_counter) { _counter = WrapAdd(_counter, 1); }

void Barricade::Initialize() {
  _currentHealth = GetTier();
  _maxHealth = GetTier();
}

float Barricade::GetHealthPercent() const {
  // Needs Initialize first, as the maximum is 0 until then.
  return static_cast<float>(_currentHealth) / static_cast<float>(_maxHealth);
}

bool Barricade::TryApplyDamage(int /*power*/, IMapElement* attacker, bool /*isForce*/) {
  const int hits = AttacksUtils::GetHitDamage(_currentHealth, attacker);
  // A refused hit returns before the health check, so it publishes nothing.
  if (!DamageCalculator::TryApplyDamage(hits, *this, /*isHealthDamage=*/false)) return false;
  if (_currentHealth <= 0) {
    BarricadeDestroyedEvent event;
    PublishBoardEvent(event);
  }
  return true;
}

std::shared_ptr<ITargetable> Barricade::GetTarget() {
  // The object must be owned by a shared_ptr, or shared_from_this throws.
  return std::static_pointer_cast<Barricade>(shared_from_this());
}

void Barricade::DestroyBarricade() {
  _currentHealth = 0;
  BarricadeDestroyedEvent event;
  PublishBoardEvent(event);
}

}  // namespace level
