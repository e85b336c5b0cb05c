/*
 * Runs the turns of the nest and the catadragon, which meet through SpawnBabyDragonEvent. The nest
 * keeps a turn count per boss and sends the event just before it hatches; the catadragon's handler
 * lowers a flag, and its next Attack raises the flag again instead of throwing. A hatch therefore
 * cancels the throw of the same turn when the nest acts first in it. Views are looked up again by
 * element ID after a wait, so that one removed meanwhile is not used.
 */
#include "battle/bosses/dragon_boss_turns.h"

#include <algorithm>

#include "battle/enemies/enemy_turn_utils.h"
#include "battle/loop/battle_events.h"
#include "battle/rules/barricade_utils.h"
#include "battle_view/bosses/boss_views.h"
#include "core/events/battle_events.h"
#include "core/pause.h"
#include "level/random/battle_random.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

// The nest.

void BossCatadragonNestComponent::OnSetUp() {
  // The pattern tiles are gathered once, and later hatches choose from this list instead of
  // scanning the stage.
  ForEachStageTile(_stageMap, [&](level::Tile& tile) {
    for (const auto& zone : tile.TileZones) {
      if (auto* pattern = dynamic_cast<level::BossPatternZone*>(zone.get())) {
        _patternTiles.Insert(pattern, &tile);
      }
    }
  });
  // Counts start at -1 because Attack adds one before it tests them, so the first turn is turn 0.
  for (const auto& [nest, position] : _bosses) _turnsByBoss.Insert(nest->BigEnemyId(), -1);
  _isFirstMove = true;
}

engine::Task<> BossCatadragonNestComponent::Attack(BossMap bosses) {
  if (!IsComponentNeeded()) co_return;
  int dragons = 0;
  ForEachStageTile(_stageMap, [&](level::Tile& tile) {
    if (tile.CurrentItem && tile.CurrentItem->ElementType() == level::ElementType::CatadragonBaby) {
      ++dragons;
    }
  });
  // A full stage returns before a count moves, so the nests' clocks stand still until there is
  // room again.
  if (dragons >= MaxBabyDragonCount) co_return;
  for (const auto& [entry, position] : bosses) {
    auto nest = std::dynamic_pointer_cast<level::BossCatadragonNest>(entry);
    if (!nest) continue;
    const int key = nest->BigEnemyId();
    if (!_turnsByBoss.Contains(key)) _turnsByBoss.Insert(key, -1);
    int& turns = _turnsByBoss.At(key);
    ++turns;
    // With one nest, the first Attack sets the count to 5; the second raises it to 6, which is not
    // below 5, and hatches. The count then restarts at 0, updates the egg at 1 to 4 and hatches
    // again at 5.
    if (_isFirstMove) {
      _isFirstMove = false;
      turns = MoveToSpawn;
      continue;
    }
    if (turns < MoveToSpawn) {
      if (auto* view = _stageMap.GetView<battle_view::BossCatadragonNestView>(nest->ElementID())) {
        view->UpdateEgg(turns);
      }
      continue;
    }
    _eventAggregator.SendEvent(core::SpawnBabyDragonEvent{});
    co_await SpawnBabyDragon(nest);
    // Looked up afresh, so the reference taken before the wait is not used after it.
    _turnsByBoss.At(key) = 0;
  }
}

engine::Task<> BossCatadragonNestComponent::SpawnBabyDragon(
    std::shared_ptr<level::BossCatadragonNest> nest) {
  auto* view = _stageMap.GetView<battle_view::BossCatadragonNestView>(nest->ElementID());
  if (view) view->Stage();
  co_await core::Pause::Delay(*this, StageDelayMls);
  view = _stageMap.GetView<battle_view::BossCatadragonNestView>(nest->ElementID());
  if (view) {
    view->SetIdle(battle_view::BossCatadragonNestView::kIdleNest);
    view->CreateSpawnVFX();
  }
  std::vector<level::Tile*> candidates;
  for (const auto& [zone, tile] : _patternTiles) {
    // A tile qualifies when its zone carries this nest's id and lists pattern number 0, and no
    // baby dragon stands on it.
    if (zone->BigEnemyId != nest->BigEnemyId()) continue;
    const auto& numbers = zone->PatternNumbers;
    if (std::find(numbers.begin(), numbers.end(), 0) == numbers.end()) continue;
    if (tile->CurrentItem &&
        tile->CurrentItem->ElementType() == level::ElementType::CatadragonBaby) {
      continue;
    }
    candidates.push_back(tile);
  }
  // Drawn even without a candidate: the draw belongs to the replayed sequence.
  const int index =
      level::GameplayCriticalRandom().Range(0, static_cast<int32_t>(candidates.size()));
  if (candidates.empty()) co_return;
  level::Tile& tile = *candidates[static_cast<size_t>(index)];
  auto dragon =
      SpawnEnemyWithView(level::ElementType::CatadragonBaby, nest->SpawnedTier, tile, _stageMap);
  if (auto* baby = _stageMap.GetView<battle_view::BabyDragonView>(dragon->ElementID())) {
    // Without a nest view the jump starts from the landing tile's own point.
    const glm::vec2 from = view ? view->DamagePosition() : PointOf(tile.IndexInMatrix);
    baby->Jump(glm::vec3(from, 0),
               glm::vec3(level::TileResolverUtil::GetPositionForView(tile), tile.IndexInMatrix.Y));
  }
  co_await core::Pause::Delay(*this, SpawnDelayMls);
  view = _stageMap.GetView<battle_view::BossCatadragonNestView>(nest->ElementID());
  if (view) {
    view->UpdateEgg(0);
    view->SpawnEgg();
  }
  co_await core::Pause::Delay(*this, SpawnDelayMls);
  view = _stageMap.GetView<battle_view::BossCatadragonNestView>(nest->ElementID());
  if (view) view->SetIdle(battle_view::BossCatadragonNestView::kIdleEgg);
}

// The catadragon.

BossCatadragonComponent::BossCatadragonComponent(level::IStageMap& stageMap)
    : BossComponent(stageMap) {
  _eventAggregator.Add(*this, &BossCatadragonComponent::SpawnBabyDragon);
}

void BossCatadragonComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &BossCatadragonComponent::SpawnBabyDragon);
}

void BossCatadragonComponent::SpawnBabyDragon(core::SpawnBabyDragonEvent&) {
  _isNeedSpawnBarricades = false;
}

bool BossCatadragonComponent::IsUsingOnTile(level::Tile& tile) {
  if (!BossComponent::IsUsingOnTile(tile)) return false;
  // This query has a side effect: each call that finds a catadragon sends the event again.
  _eventAggregator.SendEvent(EnemyMoveFirstEvent{});
  return true;
}

engine::Task<> BossCatadragonComponent::Attack(BossMap bosses) {
  // The flag skips a single Attack: a hatch clears it, this call sets it again and returns, and
  // the next one throws.
  if (!_isNeedSpawnBarricades) {
    _isNeedSpawnBarricades = true;
    co_return;
  }
  for (const auto& [boss, position] : bosses) {
    const int viewId = boss->ElementID();
    if (auto* view = _stageMap.GetView<battle_view::BossCatadragonView>(viewId)) {
      view->SpawnBarricades();
    }
    co_await core::Pause::Delay(*this, kShootMilliseconds);
    // The id is passed, not the view, because each shot follows a wait. If all three barricades
    // are found, one boss takes 200 + 3 * 200 = 800 ms.
    for (int shot = 0; shot < 3; ++shot) co_await SpawnBarricade(viewId);
  }
}

engine::Task<> BossCatadragonComponent::SpawnBarricade(int viewId) {
  auto barricade = BarricadeUtils::SpawnRandomBarricade(1, _stageMap, nullptr);
  // The barricade is obtained before the shot because the shot aims at its ToPosition; when none
  // comes back, there is neither shot nor wait.
  if (!barricade) co_return;
  if (auto* view = _stageMap.GetView<battle_view::BossCatadragonView>(viewId)) {
    view->StartShoot(PointOf(barricade->ToPosition), ShootTime, 1);
  }
  co_await core::Pause::Delay(*this, kShootMilliseconds);
  // The 200 ms wait equals the ShootTime of 0.2 seconds, so the mountain is set up as the shot's
  // time ends.
  BarricadeUtils::InitMountain(_stageMap, barricade);
}

}  // namespace battle
