#include "battle/rules/spawn_util.h"

#include "battle/components/stage_components.h"
#include "battle/setup/item_generator.h"
#include "battle_view/view_interfaces.h"
#include "level/elements/enemy.h"
#include "level/elements/obstacles.h"

namespace battle {

namespace {

void SwitchOffItemView(level::Tile& tile, level::IStageMap& stage) {
  if (tile.Empty()) return;
  if (battle_view::IView* view = ItemViewOf(stage, *tile.CurrentItem)) {
    view->SetViewActive(false);
  }
}

}  // namespace

std::shared_ptr<level::Enemy> SpawnUtil::SpawnEnemy(level::ElementType elementType, int tier,
                                                    level::Tile& tile, level::IStageMap& stage) {
  auto enemy = ItemGenerator::GenerateEnemy(elementType);
  enemy->SetTierForSpawnedElement(tier);
  enemy->Initialize();
  SwitchOffItemView(tile, stage);
  tile.CurrentItem = enemy;
  return enemy;
}

level::MapElementPtr SpawnUtil::SpawnFirework(level::Tile& tile, level::IStageMap& stage,
                                              level::ColorType color) {
  auto firework = ItemGenerator::GetUnitData<level::FireworksElement>(color);
  SwitchOffItemView(tile, stage);
  tile.CurrentItem = firework;
  return firework;
}

}  // namespace battle
