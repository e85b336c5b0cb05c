/*
 * Answers unit damage and element health by tier from the global economy's tables. Rows of a
 * colour or an element type cut a tier past their end to the last entry, while the default health
 * lists throw; GetElementHealth tries the former and falls back to the latter. Instance finds the
 * tables through the economy bound in BoardServices.
 */
#include "level/economy/fighting_data.h"

#include <fmt/format.h>

#include "level/economy/global_economy.h"
#include "level/elements/board_services.h"

namespace level {

namespace {

// With {10, 20, 30}, tier 2 reads index 1 and gives 20, tier 5 is cut to index 2 and gives 30, and
// tier 0 has index -1 and gives 0.
template <class T>
T LookUpByTier(const std::vector<T>& list, int tier) {
  if (list.empty()) return 0;
  // In 64 bits: a file's tier can be the smallest integer, whose predecessor would overflow.
  const auto last = static_cast<int64_t>(list.size()) - 1;
  const int64_t index = std::min(static_cast<int64_t>(tier) - 1, last);
  if (index < 0) return 0;
  return list[static_cast<size_t>(index)];
}

}  // namespace

int HealthData::GetHealth(int tier) const { return LookUpByTier(_health, tier); }

int FriendlyDamageData::GetDamage(int tier) const { return LookUpByTier(_damage, tier); }

float BoosterDamageData::GetDamage(int tier) const { return LookUpByTier(_damage, tier); }

int FightingData::GetUnitDamage(ColorType color, int tier) const {
  for (const FriendlyDamageData& row : _damageData) {
    if (row._color == color) return row.GetDamage(tier);
  }
  return 0;
}

int FightingData::GetElementHealth(ElementType type, int tier, bool isBoss) const {
  int health = 0;
  for (const HealthData& row : _healthData) {
    if (row._elementType == type) {
      health = row.GetHealth(tier);
      break;
    }
  }
  // A 0 can mean no row, an empty row, a tier below 1 or a stored 0. The default list then
  // decides, and it throws for a tier below 1. isBoss matters only on this path.
  if (health == 0) health = GetElementDefaultHealth(tier, isBoss);
  return health;
}

int FightingData::GetElementDefaultHealth(int tier, bool isBoss) const {
  const std::vector<int>& list = isBoss ? _defaultBossHealth : _defaultHealth;
  // Nothing is cut to the end here: with three entries, tier 3 reads index 2 and tier 4 throws.
  const long long index = static_cast<long long>(tier) - 1;
  if (index < 0 || index >= static_cast<long long>(list.size())) {
    throw std::out_of_range(fmt::format("The {} health list has no entry for tier {} ({} tiers)",
                                        isBoss ? "default boss" : "default", tier, list.size()));
  }
  return list[static_cast<size_t>(index)];
}

std::shared_ptr<const FightingData> FightingData::Instance() {
  IEconomySource* economy = BoardServices::Current().Economy;
  if (economy == nullptr) throw std::logic_error("No economy is bound for the fighting tables");
  std::shared_ptr<const GlobalEconomy> global = economy->GetEconomy<GlobalEconomy>();
  if (!global) throw std::runtime_error("GlobalEconomy is not loaded: no fighting tables");
  // Taken before the move below empties `global`. The returned pointer shares ownership of the
  // whole GlobalEconomy but points at the tables inside it.
  const level::FightingData* tables = &global->FightingData();
  return {std::move(global), tables};
}

}  // namespace level
