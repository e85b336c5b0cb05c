/*
 * Runs the mole's hide-and-shuffle turns. PrepareStageBoss rebuilds the mole positions and the
 * zone tiles by boss id; the other methods read both, so it has to run before them. Attack counts
 * turns per mole, and on a shuffle turn it hides the mole and its clones, moves the mole and lets
 * ShuffleBossClones place a new set. A stage change rebuilds the lists and calls Attack again,
 * while a mole's death starts a delayed removal of the clones left in its zone.
 */
#include "battle/bosses/mole_component.h"

#include <algorithm>

#include "battle/enemies/enemy_turn_utils.h"
#include "battle/loop/battle_events.h"
#include "battle/setup/item_generator.h"
#include "battle_view/bosses/boss_views.h"
#include "core/pause.h"
#include "level/elements/element_events.h"
#include "level/random/battle_random.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

namespace {

// Clones have a type of their own, BossMoleClone, so a tile with a clone on it does not pass this
// test.
bool IsMole(const level::Tile& tile) {
  return tile.CurrentItem && tile.CurrentItem->ElementType() == level::ElementType::BossMole;
}

}  // namespace

BossMoleComponent::BossMoleComponent(level::IStageMap& stageMap) : BossComponent(stageMap) {
  _eventAggregator.Add(*this, &BossMoleComponent::OnKillElement);
  _eventAggregator.Add(*this, &BossMoleComponent::OnStageChange);
}

void BossMoleComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &BossMoleComponent::OnKillElement);
  _eventAggregator.Remove(*this, &BossMoleComponent::OnStageChange);
  BossComponent::UnSubscribe();
}

void BossMoleComponent::OnSetUp() {
  for (const auto& [boss, position] : _bosses) {
    if (auto* mole = dynamic_cast<level::BossMole*>(boss.get())) {
      ShuffleBossClones(*mole);
      // Counting starts at 0: the first two attacks give 1 and 2 and end early, the third gives 3
      // % 3 == 0 and shuffles.
      _turnsByBoss.Insert(mole->BigEnemyId(), 0);
    }
  }
}

void BossMoleComponent::PrepareStageBoss() {
  // Without clearing, a rebuild would append the zone tiles a second time and keep moles that have
  // left the stage.
  _bosses.Clear();
  _zoneTilesById.Clear();
  ForEachStageTile(_stageMap, [&](level::Tile& tile) {
    if (auto* zone = level::EffectResolverUtil::GetTileZone<level::BossMoleZone>(&tile)) {
      _zoneTilesById[zone->BossId].push_back(&tile);
    }
    auto boss = std::dynamic_pointer_cast<level::BossEnemy>(tile.CurrentItem);
    if (boss && boss->ElementType() == level::ElementType::BossMole) {
      _bosses.Insert(boss, tile.IndexInMatrix);
    }
  });
}

void BossMoleComponent::ShuffleBossClones(const level::BossMole& mole) {
  if (!_zoneTilesById.Contains(mole.BigEnemyId())) return;
  std::vector<level::Tile*> candidates;
  for (level::Tile* tile : _zoneTilesById.At(mole.BigEnemyId())) {
    // Tiles that hold some other item stay in the draw; those with a mole are left out.
    if (!IsMole(*tile)) candidates.push_back(tile);
  }
  // Too few tiles is not an error: with ClonesCount 4 and a zone of four tiles, one of them under
  // the mole, three clones appear.
  const int count = std::min(mole.ClonesCount, static_cast<int>(candidates.size()));
  for (int i = 0; i < count; ++i) {
    const int index =
        level::GameplayCriticalRandom().Range(0, static_cast<int32_t>(candidates.size()));
    level::Tile* tile = candidates[static_cast<size_t>(index)];
    // Taking the drawn tile out of the list keeps two clones from landing on the same tile.
    candidates.erase(candidates.begin() + index);
    auto clone =
        SpawnEnemyWithView(level::ElementType::BossMoleClone, mole.CloneTier, *tile, _stageMap);
    if (auto* view = _stageMap.GetView<battle_view::BossMoleView>(clone->ElementID())) {
      view->Appear();
    }
  }
}

engine::Task<> BossMoleComponent::Attack(BossMap bosses) {
  for (const auto& [boss, position] : bosses) {
    auto* mole = dynamic_cast<level::BossMole*>(boss.get());
    if (!mole) continue;
    const int key = mole->BigEnemyId();
    if (_turnsByBoss.Contains(key)) {
      ++_turnsByBoss.At(key);
    } else {
      // A mole with no entry from OnSetUp starts at a full count, so it shuffles in this same
      // turn.
      _turnsByBoss.Insert(key, TurnsForShuffle);
    }
    if (_turnsByBoss.At(key) % TurnsForShuffle != 0) continue;
    if (!_zoneTilesById.Contains(key)) continue;
    // The zone's tiles as they were when the turn began: a copy, as a stage change rebuilds them.
    const std::vector<level::Tile*> zone = _zoneTilesById.At(key);

    level::Tile* oldTile = TileOf(position);
    // The position came in with the call, so the tile must still hold this mole before its clones
    // are hidden and tiles are cleared.
    if (!oldTile || oldTile->CurrentItem != boss) continue;
    auto* moleView = _stageMap.GetView<battle_view::BossMoleView>(mole->ElementID());
    if (moleView) moleView->Disappear({});
    for (level::Tile* tile : zone) {
      if (!tile->CurrentItem || tile->CurrentItem == boss) continue;
      auto* cloneView =
          _stageMap.GetView<battle_view::BossMoleView>(tile->CurrentItem->ElementID());
      // Items without a mole view are not clones and stay where they are.
      if (!cloneView) continue;
      cloneView->Disappear([cloneView] { ItemGenerator::DestroyItemView(cloneView); });
      // The tile is released at once, while the view lives on until its callback destroys it.
      tile->CurrentItem = nullptr;
    }
    co_await core::Pause::Delay(*this, CloneHideDuration);

    // A zone without a free tile keeps the mole where it dived, with no draw.
    const bool anyFree = std::any_of(zone.begin(), zone.end(),
                                     [](const level::Tile* tile) { return tile->Empty(); });
    level::Tile* newTile = oldTile;
    // The flag does not change inside the loop, so the break is the way out; it relies on the
    // check above having found a free tile.
    while (anyFree) {
      const int index = level::GameplayCriticalRandom().Range(0, static_cast<int32_t>(zone.size()));
      level::Tile* drawn = zone[static_cast<size_t>(index)];
      if (drawn->Empty()) {
        newTile = drawn;
        break;
      }
    }
    if (newTile != oldTile) {
      newTile->CurrentItem = boss;
      oldTile->CurrentItem = nullptr;
    }
    mole->SetIndexInMatrix(newTile->IndexInMatrix);
    // The loop walks the by-value parameter, so updating the member map here does not disturb it.
    _bosses.Insert(boss, newTile->IndexInMatrix);
    // Fetched again because the pointer from before the delay may be out of date.
    moleView = _stageMap.GetView<battle_view::BossMoleView>(mole->ElementID());
    if (moleView) {
      _stageMap.SetElementView(mole->ElementID(), moleView);
      moleView->SetPosition(glm::vec3(level::TileResolverUtil::GetPositionForView(*newTile), 0));
      moleView->SetMapIndex(newTile->IndexInMatrix);
      moleView->Initialize(mole->GetDataForView());
      moleView->Appear();
    }
    // Runs after the mole has its new tile, so that tile is excluded from the clones' draw.
    ShuffleBossClones(*mole);
    co_await core::Pause::Delay(*this, CloneShowDuration);
  }
}

void BossMoleComponent::OnStageChange(StageChangeEvent&) {
  PrepareStageBoss();
  Attack(_bosses);
}

void BossMoleComponent::OnKillElement(level::KillElementEvent& event) {
  if (event.Type != level::ElementType::BossMole) return;
  for (const auto& [boss, position] : _bosses) {
    // The handler takes just the type from the event, so the dead mole is found by its health: 0
    // passes, 1 does not.
    if (boss->CurrentHealth() < 1) RemoveClonesLater(boss->BigEnemyId());
  }
}

engine::Task<> BossMoleComponent::RemoveClonesLater(int bossId) {
  co_await core::Pause::Delay(*this, kCloneRemovalDelay);
  // The zone lists may have been rebuilt during the delay, so the id is looked up afterwards.
  if (!_zoneTilesById.Contains(bossId)) co_return;
  const std::vector<level::Tile*> zone = _zoneTilesById.At(bossId);
  for (level::Tile* tile : zone) {
    if (!tile->CurrentItem || IsMole(*tile)) continue;
    auto* view = _stageMap.GetView<battle_view::BossMoleView>(tile->CurrentItem->ElementID());
    if (!view) continue;
    ItemGenerator::DestroyItemView(view);
    tile->CurrentItem = nullptr;
  }
}

}  // namespace battle
