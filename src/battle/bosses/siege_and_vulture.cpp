/*
 * Drives two bosses by turns. The siege master alternates between one body and separate pieces:
 * Split spawns the pieces, RamSpawnersAct lets the spawners send out rams on the turn after, and
 * Join takes the pieces back. The boss's Parts list carries the pieces' health between splits,
 * while _spawnedDict holds those now on the stage; OnElementKilled prunes both and ends the boss
 * when its parts say so. The vulture is a state machine that drops a squad, waits, and then either
 * stays in reach or flies off until the squad is dead.
 */
#include "battle/bosses/siege_and_vulture.h"

#include <algorithm>

#include "battle/enemies/enemy_turn_utils.h"
#include "battle/loop/battle_events.h"
#include "battle/rules/spawn_util.h"
#include "battle/setup/item_generator.h"
#include "battle_view/bosses/boss_views.h"
#include "battle_view/hp_bar_view.h"
#include "battle_view/view_interfaces.h"
#include "core/pause.h"
#include "level/elements/element_events.h"
#include "level/elements/enemies.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

namespace {

using level::BossSiegeState;
using level::ElementType;
using Phase = level::BossVulture::AttackPhases;

// An empty squad gives false and so counts as dead, which also covers a drop that found no target.
bool AnyAlive(const std::vector<std::shared_ptr<level::Enemy>>& enemies) {
  return std::any_of(enemies.begin(), enemies.end(),
                     [](const auto& enemy) { return enemy->CurrentHealth() > 0; });
}

}  // namespace

// The siege master.

BossSiegeMasterComponent::BossSiegeMasterComponent(level::IStageMap& stageMap)
    : BossComponent(stageMap) {
  _eventAggregator.Add(*this, &BossSiegeMasterComponent::OnElementKilled);
}

void BossSiegeMasterComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &BossSiegeMasterComponent::OnElementKilled);
  BossComponent::UnSubscribe();
}

engine::Task<> BossSiegeMasterComponent::Attack(BossMap bosses) {
  // Counted before the empty check, so turns without a boss on the stage still move the cycle on.
  ++_turnCount;
  if (bosses.IsEmpty()) co_return;
  auto boss = std::dynamic_pointer_cast<level::BossSiegeMaster>(bosses.begin()->first);
  if (!boss) co_return;
  if (_turnCount % TurnsForStateChange == 0) {
    if (boss->State() == BossSiegeState::SingleUnit) {
      co_await Split(boss);
    } else {
      // Any state other than SingleUnit leads to a join, so the two calls alternate at each
      // multiple of TurnsForStateChange.
      co_await Join(boss);
    }
  } else if (_turnCount % TurnsForStateChange == 1 && !_spawnedDict.IsEmpty()) {
    co_await RamSpawnersAct();
  }
}

void BossSiegeMasterComponent::SetBossState(level::BossSiegeMaster& boss, BossSiegeState state) {
  boss.SetState(state);
  // A dead boss still gets its new state, but its view is left alone.
  if (boss.CurrentHealth() == 0) return;
  auto* view = _stageMap.GetView<battle_view::BossSiegeMasterView>(boss.ElementID());
  if (!view) return;
  // The view reads the record when it changes form: the record first.
  view->Data().State = state;
  // Once set, the damage flag stays set, even if the health is full again later.
  view->Data().IsDamaged = view->Data().IsDamaged || boss.CurrentHealth() < boss.MaxHealth();
  view->SetBossSingle(state == BossSiegeState::SingleUnit);
  if (battle_view::HpBarView* bar = view->BossBar()) {
    bar->SetCurrentValue(boss.GetHealthPercent());
    // While the boss is divided its own bar is hidden, as the pieces show theirs.
    if (state != BossSiegeState::SingleUnit) bar->SetViewActive(false);
  }
}

engine::Task<> BossSiegeMasterComponent::Split(std::shared_ptr<level::BossSiegeMaster> boss) {
  const std::vector<level::GridCell> positions = boss->GetSpawnPosition();
  if (auto* view = _stageMap.GetView<battle_view::IAtackable>(boss->ElementID())) {
    view->StartAttack(kSplitMilliseconds / 1000.0f);
  }
  co_await core::Pause::Delay(*this, kSplitMilliseconds);
  // Parts and positions are paired by index, and the shorter list sets the limit: two surviving
  // parts with four positions fill the first two.
  for (size_t i = 0; i < boss->Parts.size() && i < positions.size(); ++i) {
    level::Tile* tile = _stageMap.TryGetTile(positions[i]);
    if (!tile) continue;
    // Each surviving piece keeps its own kind and health from split to split: once a piece has
    // died the list is shorter, and kinds taken by place would turn a defender into a spawner.
    const std::shared_ptr<level::Enemy> old = boss->Parts[i];
    auto piece = SpawnUtil::SpawnEnemy(old->ElementType(), 1, *tile, _stageMap);
    // A freshly spawned piece would start with the health of its tier, so both values are carried
    // over from the old one. A piece hurt to 30 of 100 lands with 30 of 100.
    piece->SetMaxHealth(old->MaxHealth());
    piece->SetCurrentHealth(old->CurrentHealth());
    // The list must point at the piece on the stage, since OnElementKilled reads health from here
    // to find the dead.
    boss->Parts[i] = piece;
    _spawnedDict.Insert(piece, positions[i]);
    ShowItemView(_stageMap, *tile);
    if (auto* view = _stageMap.GetView<battle_view::SiegePieceView>(piece->ElementID())) {
      if (battle_view::HpBarView* bar = view->HealthBarSlider()) {
        bar->SetViewActive(true);
        bar->SetCurrentValue(piece->GetHealthPercent());
      }
    }
  }
  co_await core::Pause::Delay(*this, kLandMilliseconds);
  // The form changes after the landing delay, when the pieces are already on their tiles.
  SetBossState(*boss, BossSiegeState::DividedUnit);
}

engine::Task<> BossSiegeMasterComponent::Join(std::shared_ptr<level::BossSiegeMaster> boss) {
  // Two passes with a delay between them: the first starts the jump for the pieces, the second
  // removes them when the animation has had its time.
  for (const auto& [piece, position] : _spawnedDict) {
    level::Tile* tile = _stageMap.TryGetTile(position);
    if (!tile || !tile->CurrentItem) continue;
    if (auto* view =
            _stageMap.GetView<battle_view::SiegePieceView>(tile->CurrentItem->ElementID())) {
      view->JumpBack();
    }
  }
  co_await core::Pause::Delay(*this, kJumpBackMilliseconds);
  for (const auto& [piece, position] : _spawnedDict) {
    level::Tile* tile = _stageMap.TryGetTile(position);
    // The tile may have changed hands during the delay, so it is cleared only if it still holds
    // this piece.
    if (!tile || tile->CurrentItem != piece) continue;
    ItemGenerator::DestroyItemView(_stageMap.GetView(piece->ElementID()));
    tile->CurrentItem = nullptr;
  }
  // The pieces leave the stage here but live on in the boss's Parts, from which the next split
  // takes their kind and health.
  _spawnedDict.Clear();
  SetBossState(*boss, BossSiegeState::SingleUnit);
  co_await core::Pause::Delay(*this, kSplitMilliseconds);
  // Removing the pieces leaves empty tiles behind, so the turn goes on to the Fall state.
  SetResult(GameState::Fall);
}

engine::Task<> BossSiegeMasterComponent::RamSpawnersAct() {
  for (const auto& [piece, position] : _spawnedDict) {
    if (piece->ElementType() != ElementType::BossSiegeMasterRamSpawner) continue;
    if (auto* view = _stageMap.GetView<battle_view::IAtackable>(piece->ElementID())) {
      view->StartAttack(kRamMilliseconds / 1000.0f);
    }
  }
  co_await core::Pause::Delay(*this, kRamMilliseconds);
  // The boss is looked up after the delay, not before it, because the rams' tier and cargo are
  // read from it and it may be gone by now.
  auto* boss = _bosses.IsEmpty()
                   ? nullptr
                   : dynamic_cast<level::BossSiegeMaster*>(_bosses.begin()->first.get());
  if (!boss) co_return;
  // Iterates over a copy, so a change to the map while rams are being spawned cannot upset the
  // loop.
  const auto pieces = _spawnedDict;
  for (const auto& [piece, position] : pieces) {
    if (piece->ElementType() != ElementType::BossSiegeMasterRamSpawner) continue;
    // The ram's tile is one row below in index; a spawner on the stage's first row has none.
    if (position.Y - 1 < 0) continue;
    // This overload takes the row first: a spawner at X 2, Y 3 aims at row 2, column 2.
    level::Tile* tile = _stageMap.TryGetTile(position.Y - 1, position.X);
    if (!tile || level::TileResolverUtil::HasBlock(*tile)) continue;
    if (tile->CurrentItem) {
      const ElementType type = tile->CurrentItem->ElementType();
      // A ram may replace a standard unit or a sleeping potion that is not blocked; whatever else
      // stands there keeps its tile and this spawner sends nothing.
      if (type != ElementType::Standard && type != ElementType::SleepingPotion) continue;
      if (tile->CurrentItem->IsBlocked()) continue;
      ItemGenerator::DestroyItemView(_stageMap.GetView(tile->CurrentItem->ElementID()));
    }
    auto enemy = SpawnEnemyWithView(ElementType::Ram, boss->RamTier, *tile, _stageMap);
    if (auto* ram = dynamic_cast<level::Ram*>(enemy.get())) {
      ram->SetSpawnedUnit(boss->RamSpawnedType);
      ram->SetSpawnedTier(boss->RamSpawnedTier);
    }
  }
}

void BossSiegeMasterComponent::OnElementKilled(level::KillElementEvent& event) {
  if (event.Type != ElementType::BossSiegeMasterRamSpawner &&
      event.Type != ElementType::BossSiegeMasterDefender) {
    return;
  }
  if (_bosses.IsEmpty()) return;
  auto boss = std::dynamic_pointer_cast<level::BossSiegeMaster>(_bosses.begin()->first);
  if (!boss) return;
  const level::GridCell position = _bosses.begin()->second;
  // The index moves on only past a living part. After an erase the next part slides into the same
  // place: from dead, alive, dead, the first goes at 0, the living one is passed at 0, and the
  // last goes at 1.
  for (size_t i = 0; i < boss->Parts.size();) {
    if (boss->Parts[i]->CurrentHealth() >= 1) {
      ++i;
      continue;
    }
    boss->Parts.erase(boss->Parts.begin() + static_cast<std::ptrdiff_t>(i));
    // Asked after each removal, as the boss's end depends on the parts still listed.
    if (!boss->TryKillBoss()) continue;
    boss->SetCurrentHealth(0);
    // The tile is emptied only if it still holds the boss, so another item that has taken the
    // place is not wiped out.
    if (level::Tile* tile = TileOf(position); tile && tile->CurrentItem == boss) {
      tile->CurrentItem = nullptr;
    }
    ItemGenerator::DestroyItemView(_stageMap.GetView(boss->ElementID()));
    SetResult(GameState::Match);
  }
  // The dead are collected first and erased afterwards, because erasing from the map while walking
  // it would disturb the loop.
  std::vector<std::shared_ptr<level::Enemy>> dead;
  for (const auto& [piece, cell] : _spawnedDict) {
    if (piece->CurrentHealth() < 1) dead.push_back(piece);
  }
  for (const auto& piece : dead) _spawnedDict.Erase(piece);
}

// The vulture.

BossVultureComponent::BossVultureComponent(level::IStageMap& stageMap) : BossComponent(stageMap) {
  _eventAggregator.Add(*this, &BossVultureComponent::StartedGame);
}

void BossVultureComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &BossVultureComponent::StartedGame);
  BossComponent::UnSubscribe();
}

void BossVultureComponent::OnSetUp() {
  for (const auto& [boss, position] : _bosses) {
    if (auto* view = _stageMap.GetView<battle_view::BossVultureView>(boss->ElementID())) {
      view->PlayOpeningAnim();
    }
  }
}

void BossVultureComponent::StartedGame(LevelReadyEvent&) {
  // The entrance waits for the level to be ready, whereas the opening animation has already played
  // from OnSetUp.
  for (const auto& [boss, position] : _bosses) {
    if (auto* view = _stageMap.GetView<battle_view::BossVultureView>(boss->ElementID())) {
      view->PlayEnterAnim();
    }
  }
}

engine::Task<> BossVultureComponent::Attack(BossMap bosses) {
  for (const auto& [entry, position] : bosses) {
    auto vulture = std::dynamic_pointer_cast<level::BossVulture>(entry);
    if (!vulture) continue;
    const int key = vulture->BigEnemyId();
    if (!_spawnedEnemiesByBoss.Contains(key)) _spawnedEnemiesByBoss.Insert(key, {});
    if (!_turnsWaitedByBoss.Contains(key)) _turnsWaitedByBoss.Insert(key, 0);
    int& waited = _turnsWaitedByBoss.At(key);
    auto* view = _stageMap.GetView<battle_view::BossVultureView>(vulture->ElementID());
    // The phase is a single value for the component, while waits and squads are kept per boss id.
    switch (_state) {
      case Phase::Idle:
        // With IdleTurns 0 the squad drops at once. With 2, the first turn counts 1, the second
        // reaches 2 and switches to Spawning, and the drop comes on the third.
        if (vulture->IdleTurns == 0) {
          co_await Drop(vulture, position);
        } else if (++waited >= vulture->IdleTurns) {
          waited = 0;
          _state = Phase::Spawning;
        }
        break;
      case Phase::Spawning:
        co_await Drop(vulture, position);
        break;
      case Phase::Waiting:
        // With EnemyCheckTurns 3, two turns pass quietly and the third looks at the squad. If it
        // is dead the vulture stays in reach for a bonus wait; if not, it flies off and cannot be
        // targeted.
        if (++waited < vulture->EnemyCheckTurns) break;
        waited = 0;
        if (!AnyAlive(_spawnedEnemiesByBoss.At(key))) {
          _spawnedEnemiesByBoss.At(key).clear();
          _state = Phase::BonusWaiting;
        } else {
          _state = Phase::Leaving;
          if (view) view->PlayLeavingAnim();
          vulture->SetIsTargetable(false);
        }
        break;
      case Phase::Leaving:
        // There is no turn limit here: the vulture stays away until the last of its squad is dead.
        if (AnyAlive(_spawnedEnemiesByBoss.At(key))) break;
        _spawnedEnemiesByBoss.At(key).clear();
        vulture->SetIsTargetable(true);
        if (view) view->PlayEnterAnim();
        // The wait counter was reset on leaving, so the idle count starts again from 0.
        _state = Phase::Idle;
        break;
      case Phase::BonusWaiting:
        // The same scheme as in Idle, with AllDeadTurns as the length of the wait.
        if (vulture->AllDeadTurns == 0) {
          co_await Drop(vulture, position);
        } else if (++waited >= vulture->AllDeadTurns) {
          waited = 0;
          _state = Phase::Spawning;
        }
        break;
    }
  }
}

engine::Task<> BossVultureComponent::Drop(std::shared_ptr<level::BossVulture> vulture,
                                          level::GridCell position) {
  for (const level::SpawnedEnemy& entry : vulture->Enemies) {
    level::Tile* target =
        level::TileResolverUtil::GetRandomTileForShot(_stageMap, TileOf(position));
    // Without a target this entry is skipped, and the remaining ones still get their own draw.
    if (!target) continue;
    if (auto* view = _stageMap.GetView<battle_view::IAtackable>(vulture->ElementID())) {
      view->StartAttack(PointOf(target->IndexInMatrix), 0.2f, 1);
    }
    // The enemy appears after the shot has had time to arrive; the target was drawn before the
    // delay and is not drawn again.
    co_await core::Pause::Delay(*this, Timer);
    auto enemy = SpawnEnemyWithView(entry.Type, entry.Tier, *target, _stageMap);
    _spawnedEnemiesByBoss[vulture->BigEnemyId()].push_back(enemy);
  }
  // Set even when nothing was dropped; the empty squad then counts as dead at the next check and
  // leads to BonusWaiting.
  _state = Phase::Waiting;
}

}  // namespace battle
