/*
 * Numbers the zones and keeps the health of those that can be attacked. Patrol and big zones take
 * full health from the fighting table in Initialize, which has to run before their health
 * percentage means anything. Their hits go through one shared helper, which also announces a zone
 * left at 0. A big zone part stores no health and forwards to its main zone through a weak
 * pointer.
 */
#include "level/tiles/tile_zone.h"

#include <stdexcept>

#include "level/economy/fighting_data.h"
#include "level/elements/board_events.h"
#include "level/elements/damage_calculator.h"
#include "level/tiles/tile_events.h"
#include "level/wrapping_math.h"

namespace level {
namespace {

// Returns whether the damage was applied. A refused hit leaves before the health test, so it
// publishes nothing even when the zone is already at 0.
bool DamageZone(ITargetable& zone, int power, TileZoneType type) {
  if (!DamageCalculator::TryApplyDamage(power, zone, /*isHealthDamage=*/true)) return false;
  if (zone.CurrentHealth() != 0) return true;
  TileZoneDestroyedEvent event;
  event.Type = type;
  PublishBoardEvent(event);
  return true;
}

}  // namespace

int32_t TileZone::_counter = 0;

TileZone::TileZone() : _zoneId(_counter) { _counter = WrapAdd(_counter, 1); }

void PatrolZone::Initialize() {
  _maxHealth =
      FightingData::Instance()->GetElementDefaultHealth(TileZone::Tier(), /*isBoss=*/false);
  _currentHealth = _maxHealth;
}

float PatrolZone::GetHealthPercent() const {
  // The casts keep the fraction: 50 of 200 gives 0.25, where integer division would give 0.
  return static_cast<float>(_currentHealth) / static_cast<float>(_maxHealth);
}

bool PatrolZone::TryApplyDamage(int power, IMapElement* /*attacker*/, bool /*isForce*/) {
  return DamageZone(*this, power, ZoneType());
}

void BigZone::Initialize() {
  _maxHealth = FightingData::Instance()->GetElementDefaultHealth(OwnTier, /*isBoss=*/false);
  _currentHealth = _maxHealth;
}

float BigZone::GetHealthPercent() const {
  return static_cast<float>(_currentHealth) / static_cast<float>(_maxHealth);
}

bool BigZone::TryApplyDamage(int power, IMapElement* /*attacker*/, bool /*isForce*/) {
  return DamageZone(*this, power, ZoneType());
}

std::shared_ptr<ITargetable> PatrolZone::GetTarget() {
  // The result shares ownership and keeps the zone alive while held; the zone must already belong
  // to a shared_ptr, or shared_from_this throws.
  return std::static_pointer_cast<PatrolZone>(shared_from_this());
}

std::shared_ptr<ITargetable> BigZone::GetTarget() {
  return std::static_pointer_cast<BigZone>(shared_from_this());
}

BigZone& BigZonePart::Main() const {
  auto main = MainZone.lock();
  if (!main) {
    throw std::logic_error("BigZonePart of big zone " + std::to_string(BigZoneId) +
                           " has no main zone");
  }
  return *main;
}

std::shared_ptr<ITargetable> BigZonePart::GetTarget() {
  // Called for its exception alone, since lock would quietly return null for a missing main zone.
  Main();
  return MainZone.lock();
}

int BigZonePart::CurrentHealth() const { return Main().CurrentHealth(); }

void BigZonePart::SetCurrentHealth(int health) { Main().SetCurrentHealth(health); }

float BigZonePart::GetHealthPercent() const { return Main().GetHealthPercent(); }

bool BigZonePart::TryApplyDamage(int power, IMapElement* /*attacker*/, bool /*isForce*/) {
  return DamageCalculator::TryApplyDamage(power, Main(), /*isHealthDamage=*/true);
}

}  // namespace level
