/*
 * Resolves the figures of a move in two passes: Run first applies the strikes to the model and
 * queues what must be shown, then AttackRoutine plays the queue. Each tile passes through Attack,
 * which picks a target and sends the strike down the ApplyDamage pipeline, and then through Clear,
 * which queues the unit's removal. The passes meet in _attackActions, where the index is the
 * iteration number and entries must be opened in order. The crit state is shared by the strikes
 * too: _meleeCritStep runs on across figures and moves, while _missCount and _matchLeangth are set
 * anew for each figure.
 */
#include "battle/attacks/match_attack_component.h"

#include <stdexcept>

#include "battle/attacks/attack_events.h"
#include "battle/rules/target_util.h"
#include "battle/rules/unit_utils.h"
#include "battle/setup/item_generator.h"
#include "battle_view/view_interfaces.h"
#include "core/pause.h"
#include "level/elements/active_effects.h"
#include "level/elements/damage_calculator.h"
#include "level/elements/standard_element.h"
#include "level/random/battle_random.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_zone.h"

namespace battle {

using level::ColorType;
using level::ElementType;
using level::MatchForm;
using level::TargetsData;
using level::Tile;

namespace {

/// The share of a figure's tiles that its crits must stay under.
constexpr float kCritShareLimit = 0.5f;

bool IsUnit(const level::MapElement* item) {
  return item != nullptr && (item->ElementType() == ElementType::Standard ||
                             item->ElementType() == ElementType::Fireworks);
}

}  // namespace

// Each construction takes one draw from the critical generator, so creating an additional
// component shifts the draws that follow.
MatchAttackComponent::MatchAttackComponent(level::IStageMap& stageMap) : _stageMap(stageMap) {
  _meleeCritStep = level::GameplayCriticalRandom().Range(kCritStepMin, kCritStepMax);
}

// Read afresh at each call, because playback steps ask long after they were queued and the phase
// may have changed by then.
bool MatchAttackComponent::IsThiefTime() { return _stageMap.TemporaryDataContainer().ThiefTime; }

bool MatchAttackComponent::HasActivePowerTile(const Tile* tile) {
  return tile != nullptr && tile->IsTileActive &&
         level::EffectResolverUtil::GetTileZone<level::PowerTileZone>(tile) != nullptr;
}

// Turns the out_of_range of a tile without a view into null, which TileView's cast passes on;
// other exceptions still get through.
level::IView* MatchAttackComponent::TileViewOrNull(const Tile& tile) const {
  try {
    return _stageMap.GetTileView(tile.TileID());
  } catch (const std::out_of_range&) {
    return nullptr;  // a tile drawn by no view
  }
}

// With 3 entries, iterations 0 to 2 answer existing ones, 3 appends and 4 throws. Each entry has
// its own allocation, so a returned reference survives growth of the vector, though not its
// clearing.
AttackAnimationActions& MatchAttackComponent::Actions(int iteration) {
  if (iteration < 0 || iteration > static_cast<int>(_attackActions.size())) {
    throw std::logic_error("an attack iteration must follow the last one");
  }
  if (iteration == static_cast<int>(_attackActions.size())) {
    _attackActions.push_back(std::make_shared<AttackAnimationActions>());
  }
  return *_attackActions[iteration];
}

// Not a coroutine itself: the strikes below have changed the model by the time the call returns
// its task, and only the playback is left to await.
engine::Task<> MatchAttackComponent::Run() {
  _hasFight = false;
  _attackActions.clear();
  std::vector<MatchForm>& forms = _stageMap.TemporaryDataContainer().MatchForms;
  SendEvent(forms);

  int iteration = 0;
  for (std::size_t f = 0; f < forms.size(); ++f) {
    const MatchForm& form = forms[f];
    // Counts the figure's crits despite its name. A booster figure starts with the count at its
    // full size, so the share tested in TryApplyCritDamage is above 1 and no crit passes.
    _missCount = form.FromBooster ? form.MatchLevel() : 0;
    _matchLeangth = form.MatchLevel();
    // A copy, so the walk is not disturbed if a strike changes the figure's tile list.
    const std::vector<Tile*> tiles = form.AllTiles;
    for (Tile* tile : tiles) {
      // Opens the entry even for a tile without a unit. Otherwise the next tile's number would be
      // two past the last entry and Actions would throw.
      Actions(iteration);
      Attack(*tile, iteration, form.Damage);
      Clear(*tile, iteration);
      ++iteration;
    }
  }
  if (_hasFight) return AttackRoutine();
  return engine::CompletedTask();
}

void MatchAttackComponent::SendEvent(const std::vector<MatchForm>& matches) {
  for (std::size_t i = 0; i < matches.size(); ++i) {
    UnitMatchedEventData event;
    event.Count = matches[i].MatchLevel();
    event.CenterTile = matches[i].Centre;
    _eventAggregator.SendEvent(event);
  }
}

// The fight flag is raised before a target is sought: a unit that finds none must still have its
// removal played, and Run starts the playback only when the flag is set.
void MatchAttackComponent::Attack(Tile& tile, int iteration, int damage) {
  if (!IsUnit(tile.CurrentItem.get())) return;
  _hasFight = true;
  TryUnitAttack(tile, iteration, damage);
}

void MatchAttackComponent::Clear(Tile& tile, int iteration) {
  auto unit = std::dynamic_pointer_cast<level::StandardElement>(tile.CurrentItem);
  if (!unit) return;
  Tile* place = &tile;
  // The captured shared pointer keeps the unit alive until its removal is played, whatever happens
  // to the tile in between.
  Actions(iteration).EndAttackAction.push_back([this, unit, place] {
    ItemGenerator::DestroyItemView(_stageMap.GetView(unit->ElementID()));
    // The unit stays on its tile until now. Only its own tile is emptied: should anything have
    // taken the place since, that item is not lost with the unit.
    if (place->CurrentItem == unit) place->CurrentItem = nullptr;
    return engine::CompletedTask();
  });
}

// Needs a tile with an item on it, since CurrentItem is read unchecked; Attack has made sure of
// that.
void MatchAttackComponent::TryUnitAttack(Tile& tile, int iteration, int damage) {
  const level::GridCell start = _stageMap.IndexInStageMatrix(tile);
  TryApplyAttack(start, tile, damage, tile.CurrentItem->ColorType(), iteration);
}

// The target list is built anew for each strike, so it reflects what earlier strikes of the move
// did to the model. An empty list leaves `first` unset, and ApplyDamage then answers false.
bool MatchAttackComponent::TryApplyAttack(level::GridCell startPosition, Tile& damager, int damage,
                                          ColorType color, int iteration) {
  const std::vector<TargetsData> targets =
      TargetUtil::GetListOfTargets(_stageMap, startPosition, color, false);
  std::optional<TargetsData> first;
  if (!targets.empty()) first = targets.front();
  return ApplyDamage(damage, color, &damager, first, iteration, true, true);
}

bool MatchAttackComponent::ApplyDamage(int initialDamage, ColorType color, Tile* damager,
                                       const std::optional<TargetsData>& target, int iteration,
                                       bool allowCritical, bool allowBoostedAttack) {
  // Comes before the target check so that a strike without a target still takes up its iteration
  // number and the next one can follow it.
  if (iteration == static_cast<int>(_attackActions.size())) Actions(iteration);
  // Leaving here keeps the crit countdown and the random generator untouched, as a strike at
  // nothing does not count.
  if (!target || !target->Target) return false;

  // The bonuses are each taken from the base and added up, and the colour multiplier comes last to
  // cover the sum. Base 10 with a crit, a 50% power tile and a boost of 0.5 gives 10 + 10 + 5 + 5
  // = 30, or 90 on a living target of the same colour.
  int damage = initialDamage;
  const bool isCrit = TryApplyCritDamage(allowCritical, initialDamage, damage, damager);
  AddPowerTileDamage(initialDamage, damage, damager);
  if (allowBoostedAttack) AddBoostedAttackDamage(initialDamage, damage, damager);
  BoostTotalDamageFromColor(damage, color, *target->Target);
  if (!TryStartAttack(damage, color, damager, *target, iteration, isCrit, true)) return false;
  ApplySplashDamageOnNearbyEnemies(initialDamage, color, damager, *target, iteration, isCrit);
  return true;
}

bool MatchAttackComponent::TryApplyCritDamage(bool allowCrit, int initialDamage, int& damage,
                                              Tile* damager) {
  if (!allowCrit) return false;
  if (damager == nullptr || !damager->CurrentItem ||
      ElementUtil::IsRanger(damager->CurrentItem->ColorType())) {
    return false;
  }
  // Ranged units have returned above, so they do not use up the countdown. It drops before the
  // thief and share checks: a crit refused by those leaves it at 0 or below, and the next melee
  // strike tries again at once.
  --_meleeCritStep;
  if (_meleeCritStep > 0) return false;
  if (IsThiefTime()) return false;
  // The share is computed as if this crit were already granted. A figure of 5 allows two (1/5 and
  // 2/5 pass, 3/5 fails), and a figure of 4 allows one, since 2/4 is not under the limit.
  const float share = static_cast<float>(_missCount + 1) / static_cast<float>(_matchLeangth);
  if (!(share < kCritShareLimit)) return false;
  ++_missCount;
  _meleeCritStep = level::GameplayCriticalRandom().Range(kCritStepMin, kCritStepMax);
  damage += initialDamage;
  return true;
}

void MatchAttackComponent::AddPowerTileDamage(int initialDamage, int& damage, Tile* damager) {
  if (!HasActivePowerTile(damager)) return;
  const float percent = static_cast<float>(_stageMap.PowerTileLevelData().DamagePercentage);
  // The cast drops the fraction: 25% of a base of 10 is 2.5 and adds 2.
  damage += static_cast<int>(percent / 100.0f * static_cast<float>(initialDamage));
}

// The boost belongs to the figure, so the damager's figure is looked up first. The flag set on the
// unit is what AddActiveEffectsStatusToView later passes to its view.
bool MatchAttackComponent::AddBoostedAttackDamage(int initialDamage, int& damage, Tile* damager) {
  level::ActiveEffect buff;
  const MatchForm* form = GetMatchFormForTile(damager);
  if (!level::AttacksUtils::IsBoostedAttackActiveForColor(form, &buff)) return false;
  damage += static_cast<int>(buff.EffectPower * static_cast<float>(initialDamage));
  if (damager != nullptr) {
    if (auto* unit = dynamic_cast<level::StandardElement*>(damager->CurrentItem.get())) {
      unit->IsBoostedAttackActive = true;
    }
  }
  return true;
}

void MatchAttackComponent::BoostTotalDamageFromColor(int& damageDealt, ColorType type,
                                                     const level::ITargetable& targetable) {
  // Health is read before this strike is applied, so the blow that kills still gets the
  // multiplier.
  if (targetable.CurrentHealth() > 0 && targetable.ColorType() == type) {
    damageDealt *= kSameColorMultiplier;
  }
}

// The target's DamageTypePriority alone picks the branch. A false answer also makes ApplyDamage
// skip the splash step.
bool MatchAttackComponent::TryStartAttack(int damageDealt, ColorType, Tile* damager,
                                          const TargetsData& target, int iteration, bool isCrit,
                                          bool showCatAttackingTarget) {
  if (!target.Target) return false;
  switch (target.DamageTypePriority) {
    case level::DamageTypePriority::Element:
      return TryStartAttack_Element(damageDealt, damager, target, iteration, isCrit,
                                    showCatAttackingTarget);
    case level::DamageTypePriority::Overlay:
      return TryStartAttack_Overlay(damageDealt, damager, target, iteration, isCrit,
                                    showCatAttackingTarget);
    case level::DamageTypePriority::Zone:
      return TryStartAttack_Zone(damageDealt, damager, target, iteration, isCrit,
                                 showCatAttackingTarget);
    case level::DamageTypePriority::Barricade:
      return TryStartAttack_Barricade(damageDealt, damager, target, iteration, isCrit,
                                      showCatAttackingTarget);
  }
  return false;
}

void MatchAttackComponent::ApplySplashDamageOnNearbyEnemies(int, ColorType, Tile*,
                                                            const TargetsData&, int, bool) {}

void MatchAttackComponent::AddActiveEffectsStatusToView(Tile* damager) {
  if (damager == nullptr) return;
  auto* unit = dynamic_cast<level::StandardElement*>(damager->CurrentItem.get());
  if (unit == nullptr) return;
  if (auto* view = ElementView<battle_view::IStandardElementView>(unit->ElementID())) {
    view->SetBoostedAttackActive(unit->IsBoostedAttackActive);
  }
}

void MatchAttackComponent::AddDamageableAction(Tile* damager, glm::vec2 target, int iteration,
                                               bool showCatAttackingTarget) {
  if (!showCatAttackingTarget) {
    // An empty step keeps StartAttackAction filled, so StartIterationActions still waits before
    // the hits although no move is shown.
    Actions(iteration).StartAttackAction.push_back([] { return engine::CompletedTask(); });
    return;
  }
  if (damager == nullptr || !damager->CurrentItem) return;
  // The step keeps the id rather than the view and looks the view up again when played, because it
  // may be gone by then.
  const int viewId = damager->CurrentItem->ElementID();
  if (ElementView<battle_view::IStandardElementView>(viewId) == nullptr) return;
  // The power tile is judged now, while the rules run, whereas the thief scale is read when the
  // step plays.
  const bool powerTile = HasActivePowerTile(damager);
  // Milliseconds to seconds: 350 becomes 0.35. The virtual call lets a derived attack bring its
  // own timing.
  const float time = static_cast<float>(UnitsDamageTime()) / 1000.0f;
  Actions(iteration).StartAttackAction.push_back([this, viewId, target, time, powerTile] {
    if (auto* view = ElementView<battle_view::IAtackable>(viewId)) {
      const float scale = IsThiefTime() ? kThiefAttackScale : 1.0f;
      if (powerTile) {
        view->StartPowerTileAttack(target, time, scale);
      } else {
        view->StartAttack(target, time, scale);
      }
    }
    return engine::CompletedTask();
  });
}

// The pointer leads into the live MatchForms list, so it must not be kept across changes to that
// list. If figures share a tile, the earliest in the list wins.
MatchForm* MatchAttackComponent::GetMatchFormForTile(const Tile* tileToSearch) {
  const auto holds = [tileToSearch](const std::vector<Tile*>& tiles) {
    for (const Tile* tile : tiles) {
      if (tile == tileToSearch) return true;
    }
    return false;
  };
  for (MatchForm& form : _stageMap.TemporaryDataContainer().MatchForms) {
    if (holds(form.AddedExtraTiles) || holds(form.AllTiles)) return &form;
  }
  return nullptr;
}

engine::Task<> MatchAttackComponent::AttackRoutine() {
  std::vector<engine::Task<>> running;
  // Entries may be appended while earlier ones play: walk by index.
  for (std::size_t i = 0; i < _attackActions.size(); ++i) {
    running.push_back(StartIterationActions(_attackActions[i]));
    // A seventh of the damage time: 350 / 7 = 50 ms. Iterations therefore overlap, and the thief
    // phase does not shorten this gap.
    co_await core::Pause::Delay(*this, UnitsDamageTime() / 7);
  }
  co_await engine::WhenAll(*this, std::move(running));
}

// The pointer is taken by value, so the coroutine holds its own share and the steps outlive a
// clearing of _attackActions.
engine::Task<> MatchAttackComponent::StartIterationActions(
    std::shared_ptr<AttackAnimationActions> actions) {
  // A step may append to the lists it is read from: copy each step before calling it.
  if (!actions->StartAttackAction.empty()) {
    for (std::size_t i = 0; i < actions->StartAttackAction.size(); ++i) {
      AttackStep step = actions->StartAttackAction[i];
      co_await step();
    }
    // The thief phase halves only this wait; the one after the hits stays whole, making 175 + 350
    // = 525 ms instead of 700.
    const int wait = IsThiefTime() ? UnitsDamageTime() / 2 : UnitsDamageTime();
    co_await core::Pause::Delay(*this, wait);
  }
  // Without hits, the second wait is skipped as well.
  if (!actions->AttackAction.empty()) {
    for (std::size_t i = 0; i < actions->AttackAction.size(); ++i) {
      AttackStep step = actions->AttackAction[i];
      co_await step();
    }
    co_await core::Pause::Delay(*this, UnitsDamageTime());
  }
  // Runs whatever the first two phases held: a unit with no target and no queued move is removed
  // as soon as its iteration starts.
  for (std::size_t i = 0; i < actions->EndAttackAction.size(); ++i) {
    AttackStep step = actions->EndAttackAction[i];
    co_await step();
  }
}

}  // namespace battle
