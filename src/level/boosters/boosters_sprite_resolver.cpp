/*
 * Turns a booster and an upgrade level into a sprite path in two steps: the upgrade economy maps
 * the level to a visual tier, then the picture table is searched by type and tier. A failed table
 * search logs an error and gives an empty string, so callers must accept an empty path. The
 * economy and upgrade data are held by reference and must outlive the resolver.
 */
#include "level/boosters/boosters_sprite_resolver.h"

#include <spdlog/spdlog.h>

#include "engine/json.h"
#include "engine/resources.h"
#include "level/boosters/booster_economy.h"
#include "level/elements/board_services.h"
#include "level/elements/enum_names.h"

namespace level {

namespace {

constexpr std::string_view kMark = "<b><color=#FF00CC>!!! </color></b> ";

std::string FindSprite(const std::optional<std::vector<BoosterSpriteItem>>& items,
                       std::string_view listName, BoosterType type, int tier) {
  // An absent list is reported here; a list that is present but empty falls through to the
  // missing-type report below.
  if (!items) {
    spdlog::error("{}{} is null", kMark, listName);
    return {};
  }
  const auto item = std::find_if(items->begin(), items->end(),
                                 [&](const auto& entry) { return entry.BoosterType == type; });
  if (item == items->end()) {
    spdlog::error("{}Unable to find BoosterSpriteItem for: {}", kMark, NameOrNumber(type));
    return {};
  }
  // The tier must match exactly: with tiers 1 and 3 listed, asking for 2 gives an empty path, not
  // tier 1's picture.
  const auto tierItem = std::find_if(item->TierItems.begin(), item->TierItems.end(),
                                     [&](const auto& entry) { return entry.Tier == tier; });
  if (tierItem == item->TierItems.end()) {
    spdlog::error("{}Unable to find BoosterTierSpriteItem from {} at tier {}", kMark,
                  NameOrNumber(type), tier);
    return {};
  }
  return tierItem->Sprite;
}

}  // namespace

BoostersSpriteResolver::BoostersSpriteResolver(BoosterSpriteItemsScriptableObject table,
                                               IEconomySource& economy,
                                               const IReadOnlyBoosterUpgradeData& upgrades)
    : _table(std::move(table)), _economy(economy), _upgrades(upgrades) {}

BoosterSpriteItemsScriptableObject BoostersSpriteResolver::LoadTable() {
  BoosterSpriteItemsScriptableObject table;
  // Without the text both lists stay unset, so later lookups report a null list and return empty.
  if (auto text = engine::Resources::Current().LoadText(kResourcePath, {".json"})) {
    engine::json::ReadText(*text, table);
  }
  return table;
}

int BoostersSpriteResolver::GetVisualTierForTypeAndLevel(BoosterType type, int upgradeLevel) const {
  const auto economy = _economy.GetEconomy<BoosterUpgradeEconomy>();
  if (!economy) {
    spdlog::error("{}BoosterUpgradeData is null", kMark);
    return 1;
  }
  const auto& rows = economy->GetData();
  const auto row =
      std::find_if(rows.begin(), rows.end(), [&](const auto& data) { return data.Type == type; });
  // Has to come before the row is dereferenced below.
  if (row == rows.end()) return 1;
  if (upgradeLevel == 0) upgradeLevel = _upgrades.GetBoosterTier(type);
  return row->GetDataForTier(upgradeLevel).VisualTier;
}

std::string BoostersSpriteResolver::GetSprite(BoosterType type, int visualTier) const {
  // Only this picture list maps 0 to 1; the HUD lookup passes its tier on unchanged.
  if (visualTier == 0) visualTier = 1;
  return FindSprite(_table.Items, "Items", type, visualTier);
}

std::string BoostersSpriteResolver::GetHUDSprite(BoosterType type, int visualTier) const {
  return FindSprite(_table.HudItems, "HudItems", type, visualTier);
}

std::string BoostersSpriteResolver::GetCurrentHUDSprite(BoosterType type, int upgradeLevel) const {
  return GetHUDSprite(type, GetVisualTierForTypeAndLevel(type, upgradeLevel));
}

}  // namespace level
