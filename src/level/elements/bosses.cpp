/*
 * Gives multi-tile bosses their health, damage and death rules. Body parts own no health: they
 * forward queries and hits to the main element they were linked to, so linking must precede any
 * use. The bosses put their own step before Enemy::TryApplyDamage: the shielder weakens the hit,
 * the siege master spreads it over its parts, and the reanimator intercepts a killing one. A
 * boss's death goes out on the event bus when its health is set to 0.
 */
#include "level/elements/bosses.h"

#include <fmt/format.h>

#include "level/constants/action_stage_constants.h"
#include "level/economy/fighting_data.h"
#include "level/elements/board_events.h"
#include "level/elements/damage_calculator.h"
#include "level/elements/element_events.h"
#include "level/wrapping_math.h"

namespace level {

namespace {

/// A float product cut toward zero, held inside the 32-bit range.
int TruncateToInt(float value) {
  constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
  // Only NaN differs from itself. It would pass through the clamp, and casting it to int is
  // undefined.
  if (!(value == value)) return 0;
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

}  // namespace

// -- BigEnemyPart

Enemy& BigEnemyPart::Main() const {
  if (!_mainTarget) {
    throw std::logic_error(
        fmt::format("Body part with big_id {} is not linked to a main element", _bigEnemyId));
  }
  return *_mainTarget;
}

int BigEnemyPart::CurrentHealth() const { return Main().CurrentHealth(); }

bool BigEnemyPart::IsTargetable() const { return Main().IsTargetable(); }

void BigEnemyPart::SetIsTargetable(bool value) { Main().SetIsTargetable(value); }

std::shared_ptr<ITargetable> BigEnemyPart::GetTarget() { return Main().GetTarget(); }

// The attacker and the caller's force flag are not passed on; a hit on any part reaches the main
// element with a fixed true.
bool BigEnemyPart::TryApplyDamage(int power, IMapElement*, bool) {
  return DamageCalculator::TryApplyDamage(power, Main(), true);
}

// -- BossEnemy

void BossEnemy::SetCurrentHealth(int health) {
  _bossHealth = health;
  if (health == 0) AnnounceBossKill(KillScore());
}

void BossEnemy::InitializeHealth() {
  SetMaxHealth(FightingData::Instance()->GetElementHealth(ElementType(), Tier(), true));
}

void BossEnemy::AnnounceBossKill(int scoreCount) {
  KillBossEvent event;
  event.BossType = ElementType();
  event.ScoreCount = scoreCount;
  event.BossID = BigEnemyId();
  PublishBoardEvent(event);
}

// -- BossHugeShielder

bool BossHugeShielder::TryApplyDamage(int power, IMapElement* attacker, bool isForce) {
  if (ShieldOn && CurrentHealth() >= 1 && !isForce) {
    // The fraction is dropped: at a factor of 0.5, a power of 5 would become 2. Forced hits skip
    // the reduction.
    power = TruncateToInt(static_cast<float>(power) * ShieldedDamagePercent);
  }
  return Enemy::TryApplyDamage(power, attacker, isForce);
}

// -- BossHugeChameleon

void BossHugeChameleon::Initialize() {
  std::vector<level::ColorType> melee;
  std::vector<level::ColorType> ranged;
  for (const level::ColorType color : AvailableColors) {
    if (IsMeleeColor(color)) melee.push_back(color);
    if (IsRangedColor(color)) ranged.push_back(color);
  }
  // The order in which GetDataForView steps through the groups, starting again after the fifth.
  _colorGroups = {melee, ranged, melee, melee, ranged};
  _groupIndex = 0;
  Enemy::Initialize();
}

// Not a plain getter: it uses up the permission to change colour and moves on to the next group,
// so a second call without new permission returns the current colour.
std::any BossHugeChameleon::GetDataForView() {
  if (!_colorChangeAllowed) return ColorType();
  _colorChangeAllowed = false;
  if (_colorGroups.empty()) return ColorType();
  if (_groupIndex >= _colorGroups.size()) _groupIndex = 0;
  const std::vector<level::ColorType>& group = _colorGroups[_groupIndex];
  ++_groupIndex;

  // A group that offers no other colour would make the draw below endless: keep the colour.
  const level::ColorType current = ColorType();
  const bool hasOther =
      std::any_of(group.begin(), group.end(), [&](auto color) { return color != current; });
  if (!hasOther) return current;

  level::ColorType drawn = current;
  // Redraws until the colour differs, so the number of values taken from the shared generator
  // varies.
  while (drawn == current) {
    const int index =
        ActionStageConstants::GameplayCriticalRandom().Range(0, static_cast<int>(group.size()));
    drawn = group.at(static_cast<size_t>(index));
  }
  SetColorType(drawn);
  return drawn;
}

// -- BossSiegeMaster

void BossSiegeMaster::Initialize() {
  Enemy::Initialize();
  // The state starts single without the setter: through it, the body's health would become the
  // total of parts that do not exist yet, 0, and the boss would be dead before the first move.
  _state = BossSiegeState::SingleUnit;
  SetIsTargetable(true);
  // Integer division drops the remainder: 103 health over four parts gives 25 each, 100 together.
  const int partHealth = MaxHealth() / kPartCount;
  Parts.clear();
  const std::shared_ptr<Enemy> parts[kPartCount] = {
      std::make_shared<BossSiegeMasterRamSpawner>(), std::make_shared<BossSiegeMasterRamSpawner>(),
      std::make_shared<BossSiegeMasterDefender>(), std::make_shared<BossSiegeMasterDefender>()};
  for (const auto& part : parts) {
    part->SetMaxHealth(partHealth);
    Parts.push_back(part);
  }
}

std::shared_ptr<ITargetable> BossSiegeMaster::GetTarget() {
  if (!IsTargetable()) return nullptr;
  return BossEnemy::GetTarget();
}

// Body health is replaced by the sum over the parts on each state change, so Parts must be filled
// before the first call. Only the single state leaves the body targetable.
void BossSiegeMaster::SetState(BossSiegeState state) {
  _state = state;
  SetIsTargetable(state == BossSiegeState::SingleUnit);
  SetCurrentHealth(PartsCumulativeHealth());
}

int BossSiegeMaster::PartsCumulativeHealth() const {
  int total = 0;
  for (const auto& part : Parts) total = WrapAdd(total, part->CurrentHealth());
  return total;
}

// Spreads a hit over the parts, then gives the body a matching one. With parts at 3, 3, 10 and 10
// and power 20, the share is 5 and they give 2, 2, 5 and 5; the remaining 6 is taken as 4 and 2
// from the last two, and the body takes 20.
bool BossSiegeMaster::TryApplyDamage(int power, IMapElement* attacker, bool isForce) {
  // Equal share among the parts that can still give, none of them below 1 health.
  const auto givingParts = std::count_if(
      Parts.begin(), Parts.end(), [](const auto& part) { return part->CurrentHealth() > 1; });
  int absorbed = 0;
  // With every part down to its last point, the hit counts as absorbed and the body takes it in
  // full; this also avoids dividing by zero.
  if (givingParts == 0) {
    absorbed = power;
  } else {
    const int share = power / static_cast<int>(givingParts);
    for (const auto& part : Parts) {
      const int health = part->CurrentHealth();
      const int given = health <= share ? health - 1 : share;
      part->TryApplyDamage(given, attacker, false);
      absorbed = WrapAdd(absorbed, given);
    }
  }

  // What the share left over goes to the parts in list order.
  int bossPower = power;
  int rest = WrapSub(power, absorbed);
  // Decides whether the body may die. Four parts at 5 hit with 18 give 4 each and drop to 1; the
  // remaining 2 is below their sum of 4, so the body takes just 16. With power 20 the remainder 4
  // reaches that sum and the body takes the full 20.
  if (rest < PartsCumulativeHealth()) {
    int given = 0;
    for (const auto& part : Parts) {
      if (rest <= 0) break;
      const int health = part->CurrentHealth();
      if (health <= 1) continue;
      const int portion = std::min(rest, health - 1);
      part->TryApplyDamage(portion, attacker, false);
      rest -= portion;
      given += portion;
    }
    bossPower = WrapAdd(absorbed, given);
  }
  return Enemy::TryApplyDamage(bossPower, attacker, isForce);
}

std::any BossSiegeMaster::GetDataForView() {
  return BossSiegeMasterViewData{.State = _state, .IsDamaged = CurrentHealth() < MaxHealth()};
}

bool BossSiegeMaster::TryKillBoss() {
  // Applies only to a split boss whose part list has been emptied; in the single state the body's
  // own health decides.
  if (_state == BossSiegeState::SingleUnit || !Parts.empty()) return false;
  AnnounceKill(KillElementEvent{}.ScoreCount);
  return true;
}

const std::vector<GridCell>& BossSiegeMaster::GetSpawnPosition() {
  _spawnIteration = WrapAdd(_spawnIteration, 1);
  // Wraps to 1, not 0: counting from 0 with three lists gives 1, 2, 1, 2. Fewer than two lists end
  // in the exception below.
  if (_spawnIteration == static_cast<int>(SpawnPositions.size())) _spawnIteration = 1;
  if (_spawnIteration < 0 || _spawnIteration >= static_cast<int>(SpawnPositions.size())) {
    throw std::out_of_range(fmt::format("The siege master has no spawn position list {} ({} lists)",
                                        _spawnIteration, SpawnPositions.size()));
  }
  return SpawnPositions[static_cast<size_t>(_spawnIteration)];
}

// -- BossReanimator

bool BossReanimator::TryApplyDamage(int power, IMapElement* attacker, bool isForce) {
  // Computed in 64 bits so that a large negative power cannot overflow. A hit equal to the health
  // leaves 0 and counts as killing.
  const long long left = static_cast<long long>(CurrentHealth()) - power;
  if (left > 0 || CurrentRebirthState == BossReanimatorState::AfterRebirth) {
    return Enemy::TryApplyDamage(power, attacker, isForce);
  }
  // Its first killing hit only makes it fall; the reanimator turn brings it back.
  AnnounceBossKill(0);
  // The hit is reported as applied although health keeps its value; the event carries score 0.
  return true;
}

void BossReanimator::Rebirth() {
  // From here on a killing hit takes the ordinary Enemy path.
  CurrentRebirthState = BossReanimatorState::AfterRebirth;
  SetMaxHealth(TruncateToInt(static_cast<float>(MaxHealth()) * HealthRebirthMultiplier));
}

}  // namespace level
