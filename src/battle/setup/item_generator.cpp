#include "battle/setup/item_generator.h"

#include "level/random/battle_random.h"

namespace battle {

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

}  // namespace battle
