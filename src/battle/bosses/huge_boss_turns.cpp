/*
 * Plays the turns of the big bosses: the guardian and the shielder shoot new enemies onto the
 * board, the chameleon drops boxes on units, and the patrol jumps between its zones. The shooters
 * share one pattern: count turns, pick a target tile, start the shot on the view, wait, and only
 * then change the board. The shielder and the chameleon keep their counts under the boss's
 * BigEnemyId. The patrol moves items and views together, then writes the new positions back into
 * _bosses, where CheckFall reads them.
 */
#include "battle/bosses/huge_boss_turns.h"

#include <algorithm>

#include "battle/enemies/enemy_turn_utils.h"
#include "battle/enemies/walker_turns.h"
#include "battle/loop/battle_events.h"
#include "battle_view/bosses/boss_views.h"
#include "battle_view/hp_bar_view.h"
#include "battle_view/view_interfaces.h"
#include "battle_view/void_view.h"
#include "core/pause.h"
#include "engine/looks_random.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level/elements/enemies.h"
#include "level/elements/overlays.h"
#include "level/random/battle_random.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

namespace {

using level::Tile;
using level::TileResolverUtil;

level::GridCell Shifted(level::GridCell cell, int dx, int dy) { return {cell.X + dx, cell.Y + dy}; }

}  // namespace

// Huge guardian, Yin and Yang.

engine::Task<> BossHugeGuardianComponent::Attack(BossMap bosses) {
  for (const auto& [entry, position] : bosses) {
    auto boss = std::dynamic_pointer_cast<level::BossHugeGuardian>(entry);
    if (!boss) continue;
    const int turn = _currentTurnCount;
    ++_currentTurnCount;
    // The value from before the increment is compared, so with a count that starts at 0 a delay of
    // 2 leaves the first two passes idle.
    if (turn < boss->LevelStartDelay()) continue;
    ++_turnCountSinceLastAttack;
    // Say there is one guardian, the delay is 2, TurnsBeforeSpawn is 3 and both counters start at
    // 0. Turns one and two stop above, turns three and four raise the second counter to 1 and 2,
    // and turn five spawns. From then on every third turn does.
    if (_currentTurnCount < boss->TurnsBeforeSpawn() ||
        _turnCountSinceLastAttack < boss->TurnsBeforeSpawn()) {
      continue;
    }
    _turnCountSinceLastAttack = 0;
    for (int i = 0; i < boss->SpawnCount(); ++i) {
      Tile* target = TileResolverUtil::GetRandomTileForShot(_stageMap, TileOf(position));
      // A spawn that finds no tile is dropped, not retried, and costs no wait.
      if (!target) continue;
      PlayTurnSound(level::AudioConstants::BossCastEnemy2, true);
      const int wait = boss->WaitTimeBetweenSpawns();
      if (auto* view = _stageMap.GetView<battle_view::IAtackable>(boss->ElementID())) {
        // Delay takes milliseconds and the view takes seconds. The cast comes before the division
        // to keep the fraction: 350 becomes 0.35, not 0.
        view->StartAttack(PointOf(target->IndexInMatrix), static_cast<float>(wait) / 1000, 1);
      }
      co_await core::Pause::Delay(*this, wait);
      auto spawned =
          SpawnEnemyWithView(boss->SpawnedElementType(), boss->SpawnedTier(), *target, _stageMap);
      // A spawned shielder needs its shield state shown separately, right after its view is made.
      if (auto* shielder = dynamic_cast<level::Shielder*>(spawned.get())) {
        ShiederTurnComponent::ShowShieldState(*shielder, _stageMap);
      }
    }
    // For the looks only: never the battle's generator.
    PlayTurnSound(engine::LooksRandom::Shared().Int(1, 99) > 50
                      ? level::AudioConstants::BossAttack1NoVoice
                      : level::AudioConstants::BossAttack1Voice);
  }
}

// Huge patrol.

BossHugePatrolComponent::BossHugePatrolComponent(level::IStageMap& stageMap)
    : BossComponent(stageMap) {
  // Each zone is told its own cell once, so that Attack can compare zones with the boss's position
  // and use the chosen one as a destination without searching the stage.
  ForEachStageTile(_stageMap, [&](Tile& tile) {
    for (const auto& zone : tile.TileZones) {
      if (auto* part = dynamic_cast<level::BigZonePart*>(zone.get())) {
        part->Position = tile.IndexInMatrix;
      } else if (auto* patrol = dynamic_cast<level::HugePatrolZone*>(zone.get())) {
        patrol->Position = tile.IndexInMatrix;
      }
    }
  });
  _eventAggregator.Add(*this, &BossHugePatrolComponent::CheckFall);
}

void BossHugePatrolComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &BossHugePatrolComponent::CheckFall);
}

std::vector<level::GridCell> BossHugePatrolComponent::GetPartTiles(level::GridCell corner) {
  // The boss's position is one corner of a two by two block. For a corner at (5, 4) the parts lie
  // at (5, 3), (4, 4) and (4, 3). MoveBossParts pairs old and new cells by index, so the order
  // must stay the same for both calls.
  return {Shifted(corner, 0, -1), Shifted(corner, -1, 0), Shifted(corner, -1, -1)};
}

void BossHugePatrolComponent::FindZoneElements(const level::BossEnemy& boss) {
  // Rebuilt for each boss, because the list is shared by the component while zones belong to one
  // BigEnemyId. Scan order fixes which zone a drawn index means.
  _patrolZones.clear();
  ForEachStageTile(_stageMap, [&](Tile& tile) {
    for (const auto& zone : tile.TileZones) {
      auto* patrol = dynamic_cast<level::HugePatrolZone*>(zone.get());
      if (patrol && patrol->BigEnemyId == boss.BigEnemyId()) _patrolZones.push_back(patrol);
    }
  });
}

bool BossHugePatrolComponent::IsFallen(level::BossHugePatrol& boss,
                                       level::GridCell position) const {
  if (boss.IsFallen) return false;
  const Tile* tile = TileOf(position);
  // The boss has lost its ground only when neither a patrol zone nor a part of a big zone is left
  // on its tile.
  return !level::EffectResolverUtil::GetTileZone<level::HugePatrolZone>(tile) &&
         !level::EffectResolverUtil::GetTileZone<level::BigZonePart>(tile);
}

engine::Task<> BossHugePatrolComponent::Attack(BossMap bosses) {
  _updatedPositions.Clear();
  for (const auto& [boss, position] : bosses) {
    auto* patrol = dynamic_cast<level::BossHugePatrol*>(boss.get());
    if (!patrol) continue;
    FindZoneElements(*boss);
    patrol->IsFallen = IsFallen(*patrol, position);
    // The turn ends here, but the bosses moved before it keep their new places, so that a
    // destroyed ground is looked for under the boss and not where it stood.
    if (patrol->IsFallen) break;
    std::vector<level::HugePatrolZone*> candidates;
    for (level::HugePatrolZone* zone : _patrolZones) {
      // The zone under the boss is left out, so a move always leads to another cell. With zones at
      // A, B and C and the boss on A, the draw is between B and C.
      if (!(zone->Position == position)) candidates.push_back(zone);
    }
    // Unlike the nest's hatching, this stops before the draw, so a boss with nowhere to go takes
    // no number from the battle's generator.
    if (candidates.empty()) break;
    const int index =
        level::GameplayCriticalRandom().Range(0, static_cast<int32_t>(candidates.size()));
    level::HugePatrolZone& zone = *candidates[static_cast<size_t>(index)];
    // The boss goes first, then its parts, and the big view is given its cells last, once the
    // items stand on them.
    MoveBoss(boss, zone, position);
    MoveBossParts(zone, position);
    UpdateBigView(*boss, zone.Position);
    SetResult(GameState::Fall);
  }
  // Written back after the loop because CheckFall looks under the positions in _bosses, and the
  // loop itself walks the copy passed to Attack.
  for (const auto& [boss, position] : _updatedPositions) _bosses.Insert(boss, position);
  co_return;
}

void BossHugePatrolComponent::MoveBoss(const std::shared_ptr<level::BossEnemy>& boss,
                                       level::HugePatrolZone& zone, level::GridCell oldPosition) {
  PlayTurnSound(level::AudioConstants::BossPatrolMove);
  Tile* from = TileOf(oldPosition);
  Tile* to = TileOf(zone.Position);
  // Without both tiles nothing moves, and no new position is recorded for the boss.
  if (!from || !to) return;
  auto* view = _stageMap.GetView<battle_view::IView>(boss->ElementID());
  if (auto* damageable = dynamic_cast<battle_view::IDamageable*>(view)) {
    battle_view::ShowActionEffect(level::GameFieldConstants::VFX_Boss2Jump,
                                  glm::vec3(damageable->DamagePosition(), 0));
    // The animation only starts here. The tiles, the boss's index and the view's map index change
    // at once below, without waiting for the kMoveSeconds of movement.
    if (auto* moveable = dynamic_cast<battle_view::IMoveable*>(view)) {
      moveable->StartMoveTo(glm::vec3(PointOf(zone.Position), zone.Position.Y), kMoveSeconds, {});
    }
  }
  to->CurrentItem = boss;
  boss->SetIndexInMatrix(to->IndexInMatrix);
  if (view) view->SetMapIndex(to->IndexInMatrix);
  _updatedPositions.Insert(boss, to->IndexInMatrix);
  // The boss is already on its new tile, so clearing the old one when both are the same would
  // remove it from the board.
  if (from != to) from->CurrentItem = nullptr;
  if (auto* patrolView = dynamic_cast<battle_view::BossHugePatrolView*>(view)) patrolView->Jump();
}

void BossHugePatrolComponent::MoveBossParts(level::HugePatrolZone& zone,
                                            level::GridCell oldPosition) {
  const std::vector<level::GridCell> oldCells = GetPartTiles(oldPosition);
  const std::vector<level::GridCell> newCells = GetPartTiles(zone.Position);
  for (size_t i = 0; i < oldCells.size(); ++i) {
    Tile* from = TileOf(oldCells[i]);
    Tile* to = TileOf(newCells[i]);
    // A part that is gone leaves an empty cell, which is skipped, so the remaining parts still
    // move to their own matching cells.
    if (!from || !to || !from->CurrentItem) continue;
    if (auto* view = _stageMap.GetView<battle_view::IView>(from->CurrentItem->ElementID())) {
      if (auto* moveable = dynamic_cast<battle_view::IMoveable*>(view)) {
        moveable->StartMoveTo(glm::vec3(PointOf(to->IndexInMatrix), 0), kMoveSeconds, {});
      }
      view->SetMapIndex(to->IndexInMatrix);
    }
    // The item is handed over before the old tile lets go of it, so a shared pointer holds it
    // throughout.
    to->CurrentItem = from->CurrentItem;
    from->CurrentItem = nullptr;
  }
}

void BossHugePatrolComponent::UpdateBigView(const level::BossEnemy& boss,
                                            level::GridCell newPosition) {
  if (auto* view = _stageMap.GetView<battle_view::IBigView>(boss.ElementID())) {
    view->InitializeBigView(GetPartTiles(newPosition));
  }
}

void BossHugePatrolComponent::CheckFall(TileZoneRemovedEvent&) {
  for (const auto& [boss, position] : _bosses) {
    // Runs on every removed zone, so each boss still standing on a patrol zone is passed over.
    // Only the view falls here; the IsFallen flag is decided separately, in Attack.
    if (level::EffectResolverUtil::GetTileZone<level::HugePatrolZone>(TileOf(position))) continue;
    if (auto* view = _stageMap.GetView<battle_view::BossHugePatrolView>(boss->ElementID())) {
      view->Fall();
    }
  }
}

// Huge shielder and its kin.

void BossHugeShielderComponent::ShowShield(level::BossHugeShielder& boss) {
  if (auto* view = _stageMap.GetView<battle_view::BossHugeShielderView>(boss.ElementID())) {
    view->ChangeShieldEffect(boss.ShieldOn);
  }
}

engine::Task<> BossHugeShielderComponent::Attack(BossMap bosses) {
  for (const auto& [entry, position] : bosses) {
    auto boss = std::dynamic_pointer_cast<level::BossHugeShielder>(entry);
    if (!boss) continue;
    const int key = boss->BigEnemyId();
    if (!_spawnedEnemiesByBoss.Contains(key)) _spawnedEnemiesByBoss.Insert(key, {});
    if (!_turnsByBoss.Contains(key)) _turnsByBoss.Insert(key, 0);
    // The shield follows the squad: it is up as long as the list of spawned enemies is not empty,
    // and EndRun is what empties that list.
    boss->ShieldOn = !_spawnedEnemiesByBoss.At(key).empty();
    ShowShield(*boss);
    // Turns behind the shield are not counted, so the wait for the next squad begins only after
    // the last one is dead.
    if (boss->ShieldOn) continue;
    int& turns = _turnsByBoss.At(key);
    // With TurnsBeforeSpawn at 3, the count goes from 0 to 1 and from 1 to 2 on two unshielded
    // turns, and the third one spawns. A value of 1 spawns on every unshielded turn.
    if (turns < boss->TurnsBeforeSpawn() - 1) {
      ++turns;
      continue;
    }
    // Reset before the first wait, so the reference into the map is not needed after it.
    turns = 0;
    for (int i = 0; i < boss->SpawnCount(); ++i) {
      Tile* target = TileResolverUtil::GetRandomTileForShot(_stageMap, TileOf(position));
      if (!target) continue;
      if (auto* view = _stageMap.GetView<battle_view::IAtackable>(boss->ElementID())) {
        view->StartAttack(PointOf(target->IndexInMatrix), 0.3f, 1);
      }
      co_await core::Pause::Delay(*this, kShotMilliseconds);
      auto spawned =
          SpawnEnemyWithView(boss->SpawnedElementType(), boss->SpawnedTier(), *target, _stageMap);
      // The squad keeps a shared pointer to each enemy, so EndRun can still read the health of one
      // that has left the board.
      _spawnedEnemiesByBoss.At(key).push_back(spawned);
    }
    // Raised at once, without waiting for the next Attack. If no tile was found and the squad is
    // empty, the next EndRun lowers it again.
    boss->ShieldOn = true;
    ShowShield(*boss);
  }
}

engine::Task<> BossHugeShielderComponent::EndRun() {
  for (const auto& [entry, position] : _bosses) {
    auto* boss = dynamic_cast<level::BossHugeShielder*>(entry.get());
    // A boss whose Attack has not yet run has no squad entry and is left alone.
    if (!boss || !_spawnedEnemiesByBoss.Contains(boss->BigEnemyId())) continue;
    auto& squad = _spawnedEnemiesByBoss.At(boss->BigEnemyId());
    // One living enemy is enough to keep the shield. For an empty squad any_of returns false, so
    // the shield goes down.
    const bool anyAlive = std::any_of(squad.begin(), squad.end(),
                                      [](const auto& enemy) { return enemy->CurrentHealth() > 0; });
    if (anyAlive) continue;
    squad.clear();
    boss->ShieldOn = false;
    ShowShield(*boss);
  }
  // This function is not a coroutine: its body runs during the call itself, and the caller gets
  // the base's task to await.
  return BossComponent::EndRun();
}

// Huge chameleon.

engine::Task<> BossHugeChameleonComponent::Attack(BossMap bosses) {
  for (const auto& [entry, position] : bosses) {
    auto boss = std::dynamic_pointer_cast<level::BossHugeChameleon>(entry);
    if (!boss) continue;
    const int key = boss->BigEnemyId();
    // Starting at 3 makes the first Attack strike at once. The count then goes back to 0, two
    // turns raise it to 1 and 2, and the next strikes, so attacks come every third turn.
    if (!_turnsByBoss.Contains(key)) _turnsByBoss.Insert(key, 3);
    int& turns = _turnsByBoss.At(key);
    if (turns <= 1) {
      ++turns;
      continue;
    }
    // Reset before the waits, so the reference is not used after them.
    turns = 0;
    boss->SetColorChangeAllowed(true);
    const std::any data = boss->GetDataForView();
    auto* view = _stageMap.GetView<battle_view::BossHugeChameleonView>(boss->ElementID());
    if (view) {
      // The pointer form of any_cast gives null for another type instead of throwing, and the view
      // then keeps its colour.
      if (const auto* color = std::any_cast<level::ColorType>(&data)) view->SetColor(*color);
    }
    co_await core::Pause::Delay(*this, 1200);
    PlayTurnSound(level::AudioConstants::BossCastEnemy2, true);
    if (view) view->PrepairForAttack();
    co_await core::Pause::Delay(*this, 600);
    for (int i = 0; i < SpawnCounter; ++i) {
      Tile* target = TileResolverUtil::GetRandomTileForShot(_stageMap, TileOf(position));
      if (!target) continue;
      if (auto* attacker = _stageMap.GetView<battle_view::IAtackable>(boss->ElementID())) {
        attacker->StartAttack(PointOf(target->IndexInMatrix), 0.3f, 1);
      }
      co_await core::Pause::Delay(*this, 360);
      battle_view::ShowActionEffect(level::GameFieldConstants::VFX_BoxOverUnit,
                                    glm::vec3(PointOf(target->IndexInMatrix), 0));
      // A box needs an item to lie on, so it is tested after the wait: if the tile is empty by
      // then, the effect has played but no overlay is made.
      if (!target->CurrentItem) continue;
      auto box = std::make_shared<level::BoxTrapItemOverlay>();
      box->SetTier(boss->SpawnedTier);
      // The box takes the boss's colour as it is when the shot lands, after the colour change
      // allowed at the start of the attack.
      box->SetColorType(boss->ColorType());
      box->Initialize();
      // From here on the overlay that SetOverlayOfKind returns is used, not box, so the view and
      // the event describe what was actually placed.
      auto placed = SetOverlayOfKind(*target->CurrentItem, box);
      if (auto* overlayView =
              OverlayViewOf(_stageMap, *target->CurrentItem, *placed, target->IndexInMatrix)) {
        overlayView->Initialize(placed->GetDataForView());
      }
      OverlayAddedEvent added;
      added.Tile = target;
      added.Type = placed->Type();
      added.OverlayId = placed->OverlayID();
      // Sent last, when the overlay is on the item and its view has been initialized, so a
      // listener can look up either.
      _eventAggregator.SendEvent(added);
    }
  }
}

}  // namespace battle
