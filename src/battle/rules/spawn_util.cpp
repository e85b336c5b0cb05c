#include "battle/rules/spawn_util.h"

#include "battle/components/stage_components.h"
#include "battle/setup/item_generator.h"
#include "battle_view/skeletal_unit_view.h"
#include "battle_view/view_interfaces.h"
#include "level/elements/enemy.h"
#include "level/elements/obstacles.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

namespace {

void SwitchOffItemView(level::Tile& tile, level::IStageMap& stage, bool quietly) {
  if (tile.Empty()) return;
  battle_view::IView* view = ItemViewOf(stage, *tile.CurrentItem);
  if (!view) return;
  // The unit turns into something else in place: no vanishing puff.
  if (quietly) {
    if (auto* skeletal = dynamic_cast<battle_view::StandartElementSkeletalView*>(view)) {
      skeletal->SetShowHideUnitVfx(false);
    }
  }
  view->SetViewActive(false);
}

/// A pooled view for the new item, registered and standing on its tile.
battle_view::IView* PlaceNewView(level::MapElement& item, level::Tile& tile,
                                 level::IStageMap& stage) {
  battle_view::IView* view = ItemGenerator::GetOrCreateItemView(item, true);
  if (!view) return nullptr;
  // Given the new item's data at once: a view taken from the pool would otherwise show the kind,
  // tier and health of whatever it showed last until a caller initialised it (a spawner that
  // only slides the view in never does).
  view->Initialize(item.GetDataForView());
  view->SetPosition(glm::vec3(level::TileResolverUtil::GetPositionForView(tile), 0));
  view->SetMapIndex(tile.IndexInMatrix);
  stage.SetElementView(item.ElementID(), view);
  return view;
}

}  // namespace

std::shared_ptr<level::Enemy> SpawnUtil::SpawnEnemy(level::ElementType elementType, int tier,
                                                    level::Tile& tile, level::IStageMap& stage) {
  auto enemy = ItemGenerator::GenerateEnemy(elementType);
  enemy->SetTierForSpawnedElement(tier);
  enemy->Initialize();
  SwitchOffItemView(tile, stage, false);
  tile.CurrentItem = enemy;
  PlaceNewView(*enemy, tile, stage);
  return enemy;
}

level::MapElementPtr SpawnUtil::SpawnFirework(level::Tile& tile, level::IStageMap& stage,
                                              level::ColorType color) {
  auto firework = ItemGenerator::GetUnitData<level::FireworksElement>(color);
  SwitchOffItemView(tile, stage, true);
  tile.CurrentItem = firework;
  PlaceNewView(*firework, tile, stage);
  return firework;
}

}  // namespace battle
