#include "level/elements/enemy.h"

#include "level/economy/fighting_data.h"
#include "level/elements/board_events.h"
#include "level/elements/damage_calculator.h"
#include "level/elements/element_events.h"

namespace level {

void Enemy::Initialize() {
  InitializeHealth();
  MapElement::Initialize();
}

std::shared_ptr<ITargetable> Enemy::GetTarget() {
  return std::shared_ptr<ITargetable>(shared_from_this(), static_cast<ITargetable*>(this));
}

void Enemy::InitializeHealth() {
  SetMaxHealth(FightingData::Instance()->GetElementHealth(ElementType(), Tier(), false));
}

float Enemy::GetHealthPercent() const {
  if (_maxHealth == 0) return 0.0f;
  return static_cast<float>(CurrentHealth()) / static_cast<float>(_maxHealth);
}

bool Enemy::TryApplyDamage(int power, IMapElement*, bool) {
  // A kill counts once, the event's own default: the level's score and a match's score give every
  // enemy kill `count x kill score`, so a count of 0 here would make every kill worth nothing.
  return ApplyEnemyHit(power, KillElementEvent{}.ScoreCount);
}

void Enemy::SetMaxHealth(int health) {
  _maxHealth = health;
  SetCurrentHealth(health);
}

bool Enemy::ApplyEnemyHit(int power, int killScore) {
  if (!DamageCalculator::TryApplyDamage(power, *this, true)) return false;
  if (CurrentHealth() > 0) return true;
  AnnounceKill(killScore);
  return true;
}

void Enemy::AnnounceKill(int scoreCount) {
  KillElementEvent event;
  event.Type = ElementType();
  event.IsEnemy = IsEnemy();
  event.ScoreCount = scoreCount;
  event.Target = shared_from_this();
  PublishBoardEvent(event);
}

}  // namespace level
