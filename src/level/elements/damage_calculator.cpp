/*
 * Takes health off targets, says how hard a unit strikes, and tells which units carry the timed
 * attack buffs. The PVP mode sits in file-wide variables, so the last mode set holds for later
 * calls. A hit lowers the target's health first, then publishes its event and updates the
 * statistics. The counted-hit rule exists twice, once for play and once for the view, and a change
 * to one belongs in the other.
 */
#include "level/elements/damage_calculator.h"

#include "level/economy/fighting_data.h"
#include "level/elements/active_effects.h"
#include "level/elements/board_events.h"
#include "level/elements/element_events.h"
#include "level/elements/standard_element.h"
#include "level/elements/targetable.h"
#include "level/model/match_form.h"
#include "level/tiles/tile.h"
#include "level/wrapping_math.h"

namespace level {

namespace {
bool g_isPVP = false;
// Borrowed and not deleted here, so the rules object must live for as long as PVP stays on.
IPvpDamageRules* g_pvpRules = nullptr;
}  // namespace

void DamageCalculator::InitializeDamageCalculation(bool isPVP, IPvpDamageRules* pvpRules) {
  g_isPVP = isPVP;
  // Only a PVP call writes the pointer: (true, rules) and then (false) keeps the rules but hides
  // them, while a following (true) alone overwrites them with null.
  if (isPVP) g_pvpRules = pvpRules;
}

bool DamageCalculator::IsPVP() { return g_isPVP; }

IPvpDamageRules* DamageCalculator::PvpRules() { return g_isPVP ? g_pvpRules : nullptr; }

int DamageCalculator::GetDamage(const StandardElement& element) {
  if (g_isPVP) {
    if (g_pvpRules == nullptr) throw std::logic_error("PVP damage rules are on but not bound");
    return g_pvpRules->GetCatDamage(element.ColorType());
  }
  if (element.Damage > 0) return element.Damage;
  return FightingData::Instance()->GetUnitDamage(element.ColorType(), element.Tier());
}

bool DamageCalculator::TryApplyDamage(int power, ITargetable& target, bool isHealthDamage) {
  const int health = target.CurrentHealth();
  // Stopping at 0 keeps a dead target from being set to 0 again, which for a boss would send
  // another `KillBossEvent`.
  if (health == 0) return false;
  int dealt = power;
  if (power < health) {
    target.SetCurrentHealth(WrapSub(health, power));
  } else {
    // A health hit of 15 on 10 health ends here: the event carries 15, the statistics get 10. A
    // hit of 4 leaves 6, and both get 4.
    target.SetCurrentHealth(0);
    dealt = health;
  }
  IActionPhaseStatistics* statistics = BoardServices::Current().Statistics;
  if (isHealthDamage) {
    DamageDealtEvent event;
    event.DamageCount = power;
    PublishBoardEvent(event);
    if (statistics != nullptr) statistics->AddDamage(dealt);
  } else {
    ElementHitEvent event;
    event.HitCount = power;
    PublishBoardEvent(event);
    if (statistics != nullptr) statistics->AddHit();
  }
  return true;
}

int AttacksUtils::GetHitDamage(int currentHealth, IMapElement* attacker) {
  int hit = 1;
  auto* unit = dynamic_cast<StandardElement*>(attacker);
  if (unit != nullptr && unit->IsBoostedAttackActive) {
    // The count rises even when the result is capped: at 1 health a first boosted hit returns 1,
    // yet the unit's next hit is worth 1, not 2.
    hit = unit->SplashDamageAttackCount == 0 ? 2 : 1;
    unit->SplashDamageAttackCount = WrapAdd(unit->SplashDamageAttackCount, 1);
  }
  return std::min(hit, currentHealth);
}

int AttacksUtils::ViewGetHitDamage(int currentHealthShown, const IMapElement* attacker,
                                   bool& isBoostedAttack, bool& isSplashDamage) {
  isBoostedAttack = false;
  isSplashDamage = false;
  int hit = 1;
  if (const auto* unit = dynamic_cast<const StandardElement*>(attacker)) {
    isSplashDamage = unit->IsSplashDamageActive;
    if (unit->IsBoostedAttackActive && unit->SplashDamageAttackCountOnView == 0) {
      isBoostedAttack = true;
      hit = 2;
    }
  }
  // A first boosted hit on 1 shown health returns 1 with `isBoostedAttack` still true.
  if (hit <= currentHealthShown) return hit;
  return std::max(currentHealthShown, 0);
}

namespace {

bool LookUpBuff(ActiveEffectType type, ColorType color, ActiveEffect* buff) {
  IActiveEffectsSource* source = BoardServices::Current().ActiveEffects;
  if (source == nullptr) return false;
  const std::optional<ActiveEffect> found = source->TryGetActiveEffect(type, color);
  if (!found) return false;
  // Written only on success, so the caller's buff keeps its old content when the answer is false.
  if (buff != nullptr) *buff = *found;
  return true;
}

const StandardElement* UnitOn(const Tile* tile) {
  return tile == nullptr ? nullptr : dynamic_cast<const StandardElement*>(tile->CurrentItem.get());
}

}  // namespace

bool AttacksUtils::IsBoostedAttackActiveForColor(const MatchForm* form, ActiveEffect* buff) {
  if (form == nullptr) return false;
  return LookUpBuff(ActiveEffectType::BoostedAttack, form->Color, buff);
}

bool AttacksUtils::IsBoostedAttackActiveForColor(bool, ColorType color, ActiveEffect* buff) {
  return LookUpBuff(ActiveEffectType::BoostedAttack, color, buff);
}

bool AttacksUtils::IsSplashDamageActiveForColor(const MatchForm* form, ActiveEffect* buff) {
  if (form == nullptr || form->FromBooster) return false;
  return LookUpBuff(ActiveEffectType::SplashAttack, form->Color, buff);
}

bool AttacksUtils::TileHasBoostedAttack(const Tile* tile) {
  const StandardElement* unit = UnitOn(tile);
  return unit != nullptr && unit->IsBoostedAttackActive;
}

bool AttacksUtils::TileHasSplashDamage(const Tile* tile) {
  const StandardElement* unit = UnitOn(tile);
  return unit != nullptr && unit->IsSplashDamageActive;
}

}  // namespace level
