/*
 * Plays the enemy turns that act on other tiles: vines grow and spread, body snatchers throw
 * overlays, baby dragons throw barricades and healers heal. Each Run leaves at once if
 * IsComponentNeeded says no, then scans the stage and collects its actors before changing
 * anything, so what a turn creates does not act in that same turn. Model changes are paired with
 * view calls, and views may be missing, in which case the model still changes. Pauses between the
 * steps give the attacks time to show. Vine growth draws from GameplayCriticalRandom, so the
 * number and order of those draws are part of the result.
 */
#include "battle/enemies/caster_turns.h"

#include <algorithm>

#include "battle/enemies/enemy_turn_utils.h"
#include "battle/loop/battle_events.h"
#include "battle/rules/barricade_utils.h"
#include "battle/rules/match_utils.h"
#include "battle/setup/item_generator.h"
#include "battle_view/bosses/boss_views.h"
#include "battle_view/enemy_views.h"
#include "battle_view/view_interfaces.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "core/events/battle_events.h"
#include "core/pause.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level/elements/bosses.h"
#include "level/elements/enemies.h"
#include "level/elements/obstacles.h"
#include "level/elements/overlays.h"
#include "level/random/battle_random.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

namespace {

using level::ElementType;
using level::Tile;
using level::TileResolverUtil;

// Narrower than IsUsingOnTile: a vine on a unit held in a box trap neither grows nor spreads.
bool HasVine(const Tile& tile) {
  return tile.CurrentItem && tile.CurrentItem->FindOverlay<level::VineOverlay>() &&
         !tile.CurrentItem->FindOverlay<level::BoxTrapItemOverlay>();
}

bool CasterTurnsContains(const std::vector<Tile*>& list, const Tile* tile) {
  return std::find(list.begin(), list.end(), tile) != list.end();
}

}  // namespace

// Vines.

VineRiseComponent::VineRiseComponent(level::IStageMap& stageMap) : _stageMap(stageMap) {}

// A BodySnatcherJungler counts even when no unit carries a vine yet.
bool VineRiseComponent::IsUsingOnTile(Tile& tile) {
  if (!tile.CurrentItem) return false;
  return tile.CurrentItem->FindOverlay<level::VineOverlay>() != nullptr ||
         tile.CurrentItem->ElementType() == ElementType::BodySnatcherJungler;
}

// The running sums are 15, 40, 85 and 120, so a roll of 0 to 15 gives 1 step, 16 to 40 gives 2, 41
// to 85 gives 3 and 86 to 119 gives 4. The final return covers rolls above the total.
int VineRiseComponent::StepsFor(int roll) {
  int sum = 0;
  for (size_t k = 0; k < DistributeChance.size(); ++k) {
    sum += DistributeChance[k];
    if (sum >= roll) return static_cast<int>(k) + 1;
  }
  return static_cast<int>(DistributeChance.size());
}

engine::Task<> VineRiseComponent::Run() {
  if (!IsComponentNeeded()) return engine::CompletedTask();
  std::vector<Tile*> vines;
  ForEachStageTile(_stageMap, [&](Tile& tile) {
    if (HasVine(tile)) vines.push_back(&tile);
  });

  std::vector<Tile*> candidates;
  const auto& barricades = _stageMap.Barricades();
  for (Tile* vine : vines) {
    for (Tile* near : MatchUtils::GetAllNear(*vine, _stageMap)) {
      if (!near) continue;
      // A barricade between the vine and its neighbour blocks spreading from that side; another
      // vine with a clear side can still list the same tile.
      const bool walled = TileResolverUtil::HasBarricadeBeetween(*vine, *near, barricades);
      const auto* unit = near->CurrentItem.get();
      if (unit && unit->ElementType() == ElementType::Standard && unit->ElementOverlays().empty()) {
        if (!CasterTurnsContains(candidates, near) && !walled) candidates.push_back(near);
      } else if (near->GetTileType() == level::TileType::Tile && near->Empty() &&
                 !TileResolverUtil::HasBlock(*near) && !walled) {
        // Listed once for every vine beside it.
        candidates.push_back(near);
      }
    }
  }

  // The order of this list decides who thickens first. Vines beside a tier 2 vine come in front,
  // with one entry for each such neighbour, so a vine between two of them can grow twice. The
  // remaining vines follow with one entry each.
  std::vector<Tile*> growth;
  for (Tile* vine : vines) {
    if (vine->CurrentItem->FindOverlay<level::VineOverlay>()->Tier() != 2) continue;
    for (Tile* near : MatchUtils::GetAllNear(*vine, _stageMap)) {
      if (near && CasterTurnsContains(vines, near)) growth.push_back(near);
    }
  }
  for (Tile* vine : vines) {
    if (!CasterTurnsContains(growth, vine)) growth.push_back(vine);
  }

  int steps = StepsFor(level::GameplayCriticalRandom().Range(0, 120));
  // Few places to spread to leave more room for thickening: with no candidates the budget is 4,
  // with one it is 3, and with two or more it is 2.
  int budget = std::max(2 - static_cast<int>(candidates.size()), 0) + 2;
  while (budget > 0 && steps > 0 && !growth.empty()) {
    Tile* tile = growth.front();
    growth.erase(growth.begin());
    auto* vine = tile->CurrentItem->FindOverlay<level::VineOverlay>();
    // A vine at its top level is dropped from the list without using up budget or steps.
    if (vine->CurrentHealth() >= vine->MaxLevel()) continue;
    vine->SetCurrentHealth(vine->CurrentHealth() + 1);
    if (auto* view = OverlayViewOf(_stageMap, *tile->CurrentItem, *vine, tile->IndexInMatrix)) {
      view->Initialize(vine->CurrentHealth());
    }
    --budget;
    --steps;
  }

  // Thickening and spreading share the same steps, and budget left from thickening carries over.
  // With 3 steps, 5 candidates and enough vines to thicken, two thicken and one spreads; if every
  // vine is full, all 3 steps go to spreading.
  budget += 2;
  while (budget > 0 && steps > 0 && !candidates.empty()) {
    // Drawn by entry, so an empty tile beside two vines has twice the chance of a tile listed
    // once.
    const int index =
        level::GameplayCriticalRandom().Range(0, static_cast<int32_t>(candidates.size()));
    Tile* tile = candidates[static_cast<size_t>(index)];
    candidates.erase(std::find(candidates.begin(), candidates.end(), tile));
    // An overlay needs an item to sit on, so an empty tile first gets a Blank to carry the vine.
    if (tile->Empty()) {
      tile->CurrentItem = std::make_shared<level::Blank>();
      ShowItemView(_stageMap, *tile);
    }
    auto fresh = std::make_shared<level::VineOverlay>();
    fresh->SetTier(1);
    fresh->Initialize();
    // The view is looked up with the overlay SetItemOverlay returns, which is the one now on the
    // item.
    auto vine = level::EffectResolverUtil::SetItemOverlay(*tile->CurrentItem, fresh);
    if (auto* view = OverlayViewOf(_stageMap, *tile->CurrentItem, *vine, tile->IndexInMatrix)) {
      view->Initialize(vine->GetDataForView());
    }
    --budget;
    --steps;
  }
  return engine::CompletedTask();
}

// Body snatchers.

BodySnatcherTurn::BodySnatcherTurn(level::IStageMap& stageMap) : _stageMap(stageMap) {}

engine::Task<> BodySnatcherTurn::Run() {
  if (!IsComponentNeeded()) co_return;
  _infections.clear();
  _snatcherTiles.clear();
  ForEachStageTile(_stageMap, [&](Tile& tile) {
    if (!tile.CurrentItem) return;
    // A tied unit is noted for its own countdown and goes no further, so a tied snatcher does not
    // count down. Any other overlay on a snatcher stops its count as well.
    if (tile.CurrentItem->FindOverlay<level::TiesOverlay>()) {
      _infections.push_back(&tile);
      return;
    }
    auto* snatcher = dynamic_cast<level::BodySnatcher*>(tile.CurrentItem.get());
    if (!snatcher || !snatcher->ElementOverlays().empty()) return;
    const int before = snatcher->TurnsLeft();
    snatcher->SetTurnsLeft(before - 1);
    // The value before the decrement decides: a snatcher with 3 turns left goes to 2, then to 1,
    // and throws on the third turn, when its count starts again from TurnsToStrike.
    if (before <= 1) {
      _snatcherTiles.push_back(&tile);
      snatcher->SetTurnsLeft(snatcher->TurnsToStrike());
    }
  });

  // Old ties are settled before new ones are thrown. The list was filled by the scan above, so
  // ties thrown below start counting on the next turn.
  if (!_infections.empty()) {
    _eventAggregator.SendEvent(core::EnemyActionEvent{});
    InfectionResult();
    co_await core::Pause::Delay(*this, Timer);
  }
  for (Tile* tile : _snatcherTiles) {
    // Tested again, because the tile may hold something else after the wait.
    auto* snatcher = dynamic_cast<level::BodySnatcher*>(tile->CurrentItem.get());
    const int throws = snatcher ? snatcher->ThrowCount() : 0;
    for (int i = 0; i < throws; ++i) {
      SeedInfection(*tile, TileResolverUtil::GetRandomTileForShot(_stageMap, tile));
    }
  }
  if (!_snatcherTiles.empty()) {
    PlayTurnSound(level::AudioConstants::BodysnatcherAttack);
    co_await core::Pause::Delay(*this, Timer);
    PlayTurnSound(level::AudioConstants::Bodysnatcher);
  }
}

void BodySnatcherTurn::InfectionResult() {
  for (Tile* tile : _infections) {
    if (!tile->CurrentItem) continue;
    auto ties = level::EffectResolverUtil::GetItemOverlay<level::TiesOverlay>(*tile->CurrentItem);
    if (!ties) continue;
    ties->SetTurnsToTransform(ties->TurnsToTransform() - 1);
    // Ties with 2 turns left drop to 1 and stay; with 1 left they drop to 0 and the unit turns.
    // The task is not awaited, so this loop does not pause between units; Run makes one wait of
    // the same length for all of them.
    if (ties->TurnsToTransform() < 1) UnitTurnToEnemy(tile, ties);
  }
}

// The ties are passed as a shared_ptr by value, so the coroutine keeps them alive across the wait
// and after the item that carried them has been replaced.
engine::Task<> BodySnatcherTurn::UnitTurnToEnemy(Tile* tile,
                                                 std::shared_ptr<level::TiesOverlay> ties) {
  battle_view::ShowActionEffect(level::GameFieldConstants::VFX_UnitToEnemy,
                                glm::vec3(PointOf(tile->IndexInMatrix), 0));
  co_await core::Pause::Delay(*this, Timer);
  if (tile->CurrentItem)
    ItemGenerator::DestroyItemView(_stageMap.GetView(tile->CurrentItem->ElementID()));
  auto enemy = ItemGenerator::GenerateEnemy(ties->SpawnEnemyType());
  enemy->SetTierForSpawnedElement(ties->Tier());
  enemy->Initialize();
  tile->CurrentItem = enemy;
  ShowItemView(_stageMap, *tile);
  PlayTurnSound(level::AudioConstants::TurnsToEnemy());
}

// A throw without a target, or at a tile that has no item, is dropped without an attack.
void BodySnatcherTurn::SeedInfection(Tile& snatcherTile, Tile* target) {
  if (!target || !target->CurrentItem || !snatcherTile.CurrentItem) return;
  auto* snatcher = dynamic_cast<level::BodySnatcher*>(snatcherTile.CurrentItem.get());
  if (!snatcher) return;
  const level::CustomParameters parameters = snatcher->GetCustomParameters();
  // The overlay takes the target's colour if this parameter is present and true; otherwise its
  // colour is None.
  const auto matching = parameters.find("IsBoxColorMatching");
  const level::ColorType color = matching != parameters.end() && matching->second
                                     ? target->CurrentItem->ColorType()
                                     : level::ColorType::None;
  auto overlay =
      ItemGenerator::GenerateOverlay(snatcher->OverlayType(), snatcher->SpawnedUnitTier(), color);
  auto placed = SetOverlayOfKind(*target->CurrentItem, overlay);
  if (auto* attacker = _stageMap.GetView<battle_view::IAtackable>(snatcher->ElementID())) {
    attacker->StartAttack(PointOf(target->IndexInMatrix), 0.3f, 1);
  }
  auto* view = OverlayViewOf(_stageMap, *target->CurrentItem, *placed, target->IndexInMatrix);
  // A box is announced because BoxViewHiderComponent must hide the unit inside it. The other
  // overlay kinds leave their unit in sight and send nothing here.
  if (snatcher->OverlayType() == level::ElementOverlayType::Box) {
    OverlayAddedEvent added;
    added.Tile = target;
    added.Type = placed->Type();
    added.OverlayId = placed->OverlayID();
    _eventAggregator.SendEvent(added);
  }
  if (view) view->Initialize(placed->GetDataForView());
}

// Baby dragons.

BabyDragonAttackComponent::BabyDragonAttackComponent(level::IStageMap& stageMap)
    : _stageMap(stageMap) {}

engine::Task<> BabyDragonAttackComponent::Run() {
  if (!IsComponentNeeded()) co_return;
  std::vector<Tile*> dragons;
  ForEachStageTile(_stageMap, [&](Tile& tile) {
    if (tile.CurrentItem && tile.CurrentItem->ElementType() == ElementType::CatadragonBaby &&
        tile.CurrentItem->ElementOverlays().empty()) {
      dragons.push_back(&tile);
    }
  });
  // The dragons act one after another, each waiting for its throw to finish. One that gets no
  // barricade is passed over without a wait.
  for (Tile* tile : dragons) {
    // Its own tile: a baby dragon walls off only tiles of its own canyon.
    auto barricade = BarricadeUtils::SpawnRandomBarricade(1, _stageMap, tile);
    if (!barricade) continue;
    if (tile->CurrentItem) {
      if (auto* view =
              _stageMap.GetView<battle_view::BabyDragonView>(tile->CurrentItem->ElementID())) {
        view->StartAttack(PointOf(barricade->ToPosition), 0.3f, 1);
      }
    }
    co_await core::Pause::Delay(*this, AttackTimeMls);
    // The barricade is set up on the board after the wait, once the throw has had its time to
    // show.
    BarricadeUtils::InitMountain(_stageMap, barricade);
  }
}

// Healers.

HealerTurnComponent::HealerTurnComponent(level::IStageMap& stageMap) : _stageMap(stageMap) {}

// Healers return before the enemy test, so they are not patients, neither of themselves nor of
// each other. A unit in a box trap neither heals nor is healed, while other overlays make no
// difference.
void HealerTurnComponent::CheckTiles() {
  _healers.clear();
  _enemies.clear();
  ForEachStageTile(_stageMap, [&](Tile& tile) {
    const auto& item = tile.CurrentItem;
    if (!item || item->FindOverlay<level::BoxTrapItemOverlay>()) return;
    if (item->ElementType() == ElementType::Healer) {
      if (auto healer = std::dynamic_pointer_cast<level::Healer>(item)) _healers.push_back(healer);
      return;
    }
    if (!item->IsEnemy() || dynamic_cast<level::BossEnemy*>(item.get())) return;
    if (auto enemy = std::dynamic_pointer_cast<level::Enemy>(item)) _enemies.push_back(enemy);
  });
}

void HealerTurnComponent::Heal() {
  for (const auto& patient : _enemies) {
    const float before = patient->GetHealthPercent();
    // Integer division rounds down: a maximum of 50 gives 750 / 100 = 7, and a maximum of 6 gives
    // 0. The result is capped at the maximum health.
    const int heal = HealPercentage * patient->MaxHealth() / 100;
    patient->SetCurrentHealth(std::min(patient->CurrentHealth() + heal, patient->MaxHealth()));
    if (auto* view = _stageMap.GetView<battle_view::IHealable>(patient->ElementID())) {
      // The view gets a share of full health, built from the value read before the heal: 0.5
      // becomes 0.65, and 0.9 is capped at 1.
      view->HealEffect(std::min(before + 0.15f, 1.0f));
    }
  }
}

engine::Task<> HealerTurnComponent::Run() {
  if (!IsComponentNeeded()) co_return;
  CheckTiles();
  for (const auto& healer : _healers) {
    if (auto* view = _stageMap.GetView<battle_view::HealerSkeletalView>(healer->ElementID())) {
      view->CreateHealerVFX();
    }
    // Called once per healer, so heals add up: with two healers, an enemy at 50 of 100 ends at 80.
    Heal();
  }
  // One wait covers all healers, and a turn without healers does not pause.
  if (!_healers.empty()) co_await core::Pause::Delay(*this, Delay);
}

}  // namespace battle
