/*
 * Gives a kind of boss its turn by scanning the stage for it, announcing the attack and awaiting
 * the kind's own Attack, and clears away big enemies that have died. BossComponent holds the map
 * that derived kinds read, filled by Setup and again in each Run that is needed.
 * BigEnemyDeadComponent does not use that map: it reads health straight from the tiles, empties
 * them in one scan, then waits once and removes the views.
 */
#include "battle/bosses/boss_component.h"

#include <algorithm>
#include <vector>

#include "battle/enemies/enemy_turn_utils.h"
#include "battle/setup/item_generator.h"
#include "battle_view/bosses/boss_views.h"
#include "battle_view/view_interfaces.h"
#include "core/events/battle_events.h"
#include "core/pause.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_zone.h"

namespace battle {

BossComponent::BossComponent(level::IStageMap& stageMap) : _stageMap(stageMap) {}

void BossComponent::Setup() {
  // The scan must come first, because an OnSetUp may read _bosses, as the nest's does to start a
  // count for each boss.
  PrepareStageBoss();
  OnSetUp();
}

void BossComponent::PrepareStageBoss() {
  _bosses.Clear();
  ForEachStageTile(_stageMap, [&](level::Tile& tile) {
    auto boss = std::dynamic_pointer_cast<level::BossEnemy>(tile.CurrentItem);
    if (boss && boss->ElementType() == BossType()) _bosses.Insert(boss, tile.IndexInMatrix);
  });
}

bool BossComponent::IsUsingOnTile(level::Tile& tile) {
  return tile.CurrentItem && tile.CurrentItem->ElementType() == BossType();
}

level::Tile* BossComponent::TileOf(level::GridCell whole) const {
  return StageTileAt(_stageMap, whole);
}

engine::Task<> BossComponent::Run() {
  if (!IsComponentNeeded()) co_return;
  PrepareStageBoss();
  if (_bosses.IsEmpty()) co_return;
  _eventAggregator.SendEvent(core::BossAttackEvent{});
  // Attack takes the map by value, so a kind can change _bosses while it walks its own copy, and
  // the copied shared pointers keep the bosses alive across waits.
  co_await Attack(_bosses);
}

BigEnemyDeadComponent::BigEnemyDeadComponent(level::IStageMap& stageMap) : _stageMap(stageMap) {}

engine::Task<> BigEnemyDeadComponent::Run() {
  int wait = 0;
  std::vector<battle_view::BossSkeletalView*> views;
  std::vector<const level::MapElement*> handled;
  const auto keep = [&](battle_view::BossSkeletalView* view) {
    if (view && std::find(views.begin(), views.end(), view) == views.end()) views.push_back(view);
  };
  const bool thiefTime = _stageMap.TemporaryDataContainer().ThiefTime;
  ForEachStageTile(_stageMap, [&](level::Tile& tile) {
    // A copy: the item must outlive its tile's hold on it while it is handled.
    if (const std::shared_ptr<level::MapElement> item = tile.CurrentItem) {
      auto* boss = dynamic_cast<level::BossEnemy*>(item.get());
      auto* part = dynamic_cast<level::BigEnemyPart*>(item.get());
      if (boss && boss->CurrentHealth() < 1) {
        // The view is only kept for removal here; the death animation is started from a dead part,
        // through its main target.
        keep(_stageMap.GetView<battle_view::BossSkeletalView>(boss->ElementID()));
        tile.CurrentItem = nullptr;
      } else if (part && part->CurrentHealth() < 1) {
        ItemGenerator::DestroyItemView(_stageMap.GetView(part->ElementID()));
        tile.CurrentItem = nullptr;
        auto* main = dynamic_cast<level::BossEnemy*>(part->MainTarget().get());
        // Several parts of one boss can die in the same scan, so the first starts the death and
        // the others just leave their tiles.
        if (main && std::find(handled.begin(), handled.end(), main) == handled.end()) {
          handled.push_back(main);
          if (auto* view = _stageMap.GetView<battle_view::BossSkeletalView>(main->ElementID())) {
            // The longest time wins: 800 and 1200 give a wait of 1200. It counts even for a view
            // that is already leaving.
            wait = std::max(wait, main->DeathTime());
            // A boss given back to the pool as it died (the siege master with its last piece)
            // is playing its death already; shown and started again, it would die twice.
            if (!view->IsLeaving()) {
              view->SetViewActive(true);
              view->AnimDeath();
            }
            keep(view);
          }
        }
      }
    }
    if (thiefTime) return;
    for (const auto& zone : tile.TileZones) {
      auto* big = dynamic_cast<level::BigZonePart*>(zone.get());
      if (!big || big->CurrentHealth() >= 1) continue;
      // Copied first, since RemoveOverlay needs the name after the zone has been diffused.
      const std::string name = big->PrefabID();
      level::EffectResolverUtil::DiffuseTileOverlay(tile, *big);
      if (auto* floor = dynamic_cast<level::IEffectable*>(FloorViewOf(_stageMap, tile))) {
        floor->RemoveOverlay(name);
      }
      break;
    }
  });
  co_await core::Pause::Delay(*this, wait);
  for (battle_view::BossSkeletalView* view : views) {
    ItemGenerator::DestroyItemView(view);
    view->DeactivateView();
  }
}

}  // namespace battle
