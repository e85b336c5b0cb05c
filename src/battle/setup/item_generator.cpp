#include "battle/setup/item_generator.h"

#include <algorithm>
#include <stdexcept>

#include "battle_view/view_pool.h"
#include "level/elements/element_factory.h"
#include "level/elements/enemy.h"
#include "level/random/battle_random.h"

namespace battle {

std::shared_ptr<level::Enemy> ItemGenerator::GenerateEnemy(level::ElementType elementType) {
  using level::ElementType;
  static constexpr ElementType kSpawnable[] = {
      ElementType::Guardian,
      ElementType::Ram,
      ElementType::MovingPatrol,
      ElementType::Shielder,
      ElementType::BodySnatcher,
      ElementType::Stump,
      ElementType::Healer,
      ElementType::RamPhalanx,
      ElementType::CatadragonBaby,
      ElementType::BodySnatcherWarlock,
      ElementType::RamBearer,
      ElementType::BodySnatcherBlacksmith,
      ElementType::RamDruid,
      ElementType::BodySnatcherSiegeMaster,
      ElementType::BodySnatcherJungler,
      ElementType::BodySnatcherBuilder,
      ElementType::ShielderIceshaper,
      ElementType::BossSiegeMasterRamSpawner,
      ElementType::BossSiegeMasterDefender,
      ElementType::BossMoleClone,
  };
  if (std::find(std::begin(kSpawnable), std::end(kSpawnable), elementType) ==
      std::end(kSpawnable)) {
    throw std::logic_error("not implemented");
  }
  auto enemy = std::dynamic_pointer_cast<level::Enemy>(
      level::MapElementFabricConverter::CreateFromID(static_cast<int>(elementType)));
  if (!enemy) throw std::logic_error("not implemented");
  enemy->SetColorType(level::ColorType::None);
  return enemy;
}

level::ColorType ItemGenerator::GetRandomColor(const std::vector<level::UnitRandomizeData>& table) {
  std::vector<const level::UnitRandomizeData*> kept;
  float total = 0;
  for (const auto& entry : table) {
    if (entry.UnitType != level::ElementType::Standard) continue;
    kept.push_back(&entry);
    total += entry.Chance;
  }
  const float roll = level::GameplayCriticalRandom().Range(0.0f, total);
  if (kept.empty()) return level::ColorType::None;
  float sum = 0;
  for (const auto* entry : kept) {
    sum += entry->Chance;
    if (roll <= sum) return entry->ElementColor;
  }
  return kept.back()->ElementColor;
}

void ItemGenerator::DestroyItemView(level::IView* view) {
  auto* boardView = dynamic_cast<battle_view::IView*>(view);
  battle_view::ViewPool* pool = battle_view::ViewPool::Current();
  if (boardView != nullptr && pool != nullptr) pool->DestroyItemView(boardView);
}

}  // namespace battle
