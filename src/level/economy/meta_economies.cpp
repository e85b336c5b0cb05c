#include "level/economy/meta_economies.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "level/elements/enum_names.h"

namespace level {

const UpgradeData& UnitUpgradeEconomy::GetData(ColorType color, int tier) const {
  if (_data.empty()) throw std::out_of_range("UnitUpgradeEconomy lists no unit tiers");
  const ColorUpgradeData& entry = _data[static_cast<size_t>(std::clamp(tier, 1, MaxTier()) - 1)];
  for (const UpgradeData& data : entry._data) {
    if (data._color == color) return data;
  }
  return entry._defaultData;
}

EconomyRewardArray SlotsEconomy::GetRewardArrayForSlot(int reelMatches, ReelElement element) const {
  for (const SlotRewardData& row : _slotRewards) {
    if (row._reelMatches == reelMatches && row._reelElement == element) {
      return row._economyRewardArray;
    }
  }
  for (const SlotRewardData& row : _slotRewards) {
    if (row._reelMatches == reelMatches && row._reelElement == ReelElement::Any) {
      return row._economyRewardArray;
    }
  }
  spdlog::error("Cannot find EconomyRewardArray for reel matches {0}, reel element {1}",
                reelMatches, NameOrNumber(element));
  return {};
}

const SlotLevelData* SlotsEconomy::GetSlotLevelData(int levelId) const {
  for (const SlotLevelData& data : _slotLevelConfigData) {
    if (data._levelId == levelId) return &data;
  }
  return nullptr;
}

}  // namespace level
