/*
 * Helpers that keep a tile's model and its views in step while enemies act. Spawning changes the
 * model first, then the view is built from whatever item the tile holds. Views are looked up by
 * element id through the stage, so a created view has to be registered there before later lookups
 * can find it. Lookups that miss give null.
 */
#include "battle/enemies/enemy_turn_utils.h"

#include "battle/components/stage_components.h"
#include "battle/rules/spawn_util.h"
#include "battle/setup/item_generator.h"
#include "battle_view/view_interfaces.h"
#include "battle_view/view_pool.h"
#include "core/audio/audio_manager.h"
#include "level/elements/element_overlay.h"
#include "level/elements/enemy.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

level::Tile* StageTileAt(const level::IStageMap& stage, level::GridCell whole) {
  // The bounds below are those of the stage, so the position has to be turned into a stage index
  // before they are tested.
  const level::GridCell local = stage.IndexInStageMatrix(whole);
  if (local.X < 0 || local.Y < 0 || local.X >= stage.Width() || local.Y >= stage.Height()) {
    return nullptr;
  }
  return stage.TryGetTile(local);
}

level::IView* FloorViewOf(const level::IViewDataControl& views, const level::Tile& tile) {
  // A missing floor view is reported by an exception; callers get null instead and need only one
  // test.
  try {
    return views.GetTileView(tile.TileID());
  } catch (const std::out_of_range&) {
    return nullptr;
  }
}

battle_view::IView* ShowItemView(level::IStageMap& stage, level::Tile& tile) {
  if (!tile.CurrentItem) return nullptr;
  level::MapElement& item = *tile.CurrentItem;
  battle_view::IView* view = ItemViewOf(stage, item);
  if (!view) {
    view = ItemGenerator::GetOrCreateItemView(item, true);
    if (!view) return nullptr;
    // Only a newly obtained view is registered; one found by ItemViewOf goes straight to the
    // refresh below, so a repeated call updates the same view.
    stage.SetElementView(item.ElementID(), view);
  }
  view->Initialize(item.GetDataForView());
  // The row serves as the depth: an item in row 4 gets z = 4.
  view->SetPosition(glm::vec3(level::TileResolverUtil::GetPositionForView(tile),
                              static_cast<float>(tile.IndexInMatrix.Y)));
  view->SetMapIndex(tile.IndexInMatrix);
  if (auto* sorting = dynamic_cast<battle_view::ISortingOrderView*>(view)) {
    sorting->SetInitialLayerAndOrder();
  }
  if (auto* moveable = dynamic_cast<battle_view::IMoveable*>(view)) moveable->SetVisible(true);
  return view;
}

std::shared_ptr<level::Enemy> SpawnEnemyWithView(level::ElementType type, int tier,
                                                 level::Tile& tile, level::IStageMap& stage) {
  // The spawn has to come first, because ShowItemView reads the tile's current item. The enemy is
  // returned even when no view could be made.
  auto enemy = SpawnUtil::SpawnEnemy(type, tier, tile, stage);
  ShowItemView(stage, tile);
  return enemy;
}

battle_view::IOverlayView* OverlayViewOf(level::IStageMap& stage, const level::MapElement& item,
                                         const level::ElementOverlay& overlay,
                                         level::GridCell mapIndex) {
  auto* host = stage.GetView<battle_view::IEffectable>(item.ElementID());
  if (!host) return nullptr;
  battle_view::IOverlayView* view = host->GetOrCreateOverlay(
      battle_view::TemplatePath(overlay.PrefabPrefix(), overlay.PrefabID()));
  if (view) view->SetMapIndex(mapIndex);
  return view;
}

std::shared_ptr<level::ElementOverlay> SetOverlayOfKind(
    level::MapElement& item, const std::shared_ptr<level::ElementOverlay>& overlay) {
  for (const auto& existing : item.ElementOverlays()) {
    if (existing->Type() == overlay->Type()) {
      // The passed overlay is dropped here, so callers must go on with the returned one: a
      // newcomer of tier 2 only calls Increase(2) on the overlay already there.
      existing->Increase(overlay->Tier());
      return existing;
    }
  }
  item.AddOverlay(overlay);
  return overlay;
}

void PlayTurnSound(std::string_view id, bool skipIfSameLayer) {
  core::AudioManager::PlayAudio(
      id, skipIfSameLayer ? core::AudioPlayMode::SkipIfSameLayer : core::AudioPlayMode::Overlay,
      1.0f, core::PlaybackType::Sound);
}

}  // namespace battle
