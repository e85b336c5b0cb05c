/*
 * Implements how attackable overlays lose health and report their end. Box and ties take the
 * attack's power as a forced health hit; trap and vine ignore it and take a counted, unforced hit.
 * Both paths announce destruction only after the damage rule accepts the hit, and neither removes
 * the overlay from its element.
 */
#include "level/elements/overlays.h"

#include "level/economy/fighting_data.h"
#include "level/elements/board_events.h"
#include "level/elements/damage_calculator.h"
#include "level/elements/element_events.h"
#include "level/wrapping_math.h"

namespace level {

bool TargetableOverlay::ApplyHealthHit(int power) {
  if (!DamageCalculator::TryApplyDamage(power, *this, true)) return false;
  AnnounceIfDestroyed();
  return true;
}

bool TargetableOverlay::ApplyCountedHit(IMapElement* attacker) {
  const int hits = AttacksUtils::GetHitDamage(_currentHealth, attacker);
  if (!DamageCalculator::TryApplyDamage(hits, *this, false)) return false;
  AnnounceIfDestroyed();
  return true;
}

void TargetableOverlay::AnnounceIfDestroyed() {
  if (_currentHealth != 0) return;
  OverlayDestroyedEvent event;
  event.Type = Type();
  PublishBoardEvent(event);
}

void BaseTrapItemOverlay::Increase(int count) {
  // Changes the tier only, not current health. A box has `MaxLevel` 1, so tier 1 plus 2 stays 1.
  SetTier(std::min(WrapAdd(Tier(), count), MaxLevel()));
}

std::string BoxTrapItemOverlay::PrefabID() const {
  return std::string(GameFieldConstants::TrapBox) + std::string(NameOf(ColorType()));
}

void BoxTrapItemOverlay::Initialize() {
  // Reads the tier now, so the tier must be final before this runs.
  _maxHealth = FightingData::Instance()->GetElementDefaultHealth(Tier(), false);
  _currentHealth = _maxHealth;
}

float BoxTrapItemOverlay::GetHealthPercent() const {
  // Needs `Initialize` first: max health starts at 0, and 0 / 0 gives NaN.
  return static_cast<float>(_currentHealth) / static_cast<float>(_maxHealth);
}

bool BoxTrapItemOverlay::TryApplyDamage(int power, IMapElement*, bool) {
  return ApplyHealthHit(power);
}

bool TrapItemOverlay::TryApplyDamage(int, IMapElement* attacker, bool) {
  return ApplyCountedHit(attacker);
}

bool TiesOverlay::TryApplyDamage(int power, IMapElement*, bool) { return ApplyHealthHit(power); }

bool VineOverlay::TryApplyDamage(int, IMapElement* attacker, bool) {
  return ApplyCountedHit(attacker);
}

}  // namespace level
