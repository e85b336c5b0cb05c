/*
 * Holds the damage, set-up and matching rules of the obstacles and special items that differ from
 * their base classes. Hits arrive through `TryApplyDamage`, change health or a counter, and go out
 * as board events that carry the result. The log and the potion build on the enemy damage rule,
 * while the release object and the thief ignore `power` and count hits.
 */
#include "level/elements/obstacles.h"

#include "level/elements/board_events.h"
#include "level/elements/damage_calculator.h"
#include "level/elements/element_events.h"
#include "level/wrapping_math.h"

namespace level {

bool LogElement::TryApplyDamage(int power, IMapElement*, bool) {
  return ApplyEnemyHit(power, KillScore());
}

void ReleaseObject::Initialize() {
  Enemy::Initialize();
  // Must follow the base call, which sets health from the fighting tables and would otherwise
  // overwrite the tier.
  SetMaxHealth(Tier());
}

std::any ReleaseObject::GetDataForView() {
  return ReleaseObjectInitData{.Type = ReleaseType, .Health = CurrentHealth()};
}

bool ReleaseObject::TryApplyDamage(int, IMapElement* attacker, bool) {
  const int before = CurrentHealth();
  const int hits = AttacksUtils::GetHitDamage(before, attacker);
  SetCurrentHealth(WrapSub(before, hits));
  if (before <= 0) return false;
  // One event per point: with tier 2 and hits of 1, each hit sends one event and the second also
  // announces the kill.
  for (int point = 0; point < hits; ++point) {
    CollectedReleaseObjectEvent event(ReleaseType);
    PublishBoardEvent(event);
  }
  if (CurrentHealth() == 0) AnnounceKill(1);
  IActionPhaseStatistics* statistics = BoardServices::Current().Statistics;
  if (statistics != nullptr) statistics->AddHit();
  return true;
}

bool SleepingPotion::TryApplyDamage(int power, IMapElement* attacker, bool) {
  // A refused hit leaves here, so it grants no moves even at 0 health. The caller's force flag is
  // not passed on.
  if (!Enemy::TryApplyDamage(power, attacker, false)) return false;
  if (CurrentHealth() == 0) {
    AddedStepsEvent event;
    event.Count = MoveCount;
    event.AnimDelayMilliseconds = kAddedStepsAnimDelayMs;
    PublishBoardEvent(event);
  }
  return true;
}

bool ThiefElement::TryApplyDamage(int, IMapElement*, bool) {
  Counter = WrapAdd(Counter, 1);
  ThiefScoreEvent score;
  PublishBoardEvent(score);
  ThiefGoldUpdated gold;
  // `LevelGold` stays unchanged, so the event carries a running total, not a gain: with 100 coins
  // and T = 5, the first two hits report 105 and 109.
  gold.Gold = WrapAdd(LevelGold, CalculateThiefGold(Counter, TotalThiefGold));
  PublishBoardEvent(gold);
  return true;
}

void ThiefElement::Init(int health, int newCoins, int thiefTurns, int totalThiefGold) {
  SetCurrentHealth(health);
  LevelGold = newCoins;
  MaxTurns = thiefTurns;
  TotalThiefGold = totalThiefGold;
}

int ThiefElement::CalculateThiefGold(int counter, int totalGold) {
  // 64-bit inside, so that large tables cannot overflow the sum; the result wraps like the rest.
  const long long c = counter;
  const long long t = totalGold;
  const long long a = std::min(c, t);
  // The product is always even, so the halving is exact. For T = 5, 3 hits give 3 * 8 / 2 = 12 (5
  // + 4 + 3); 7 hits give 15 here plus 2 below.
  long long gold = a * (2 * t - a + 1) / 2;
  if (c - t >= 1) gold += c - t;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(gold)));
}

bool FireworksElement::IsSameType(const MapElement& other) const {
  if (AnyOverlayBlocksMatch()) return false;
  const bool isUnit = other.ElementType() == level::ElementType::Fireworks ||
                      other.ElementType() == level::ElementType::Standard;
  return isUnit && other.ColorType() == ColorType();
}

}  // namespace level
