/*
 * Reads the reward picture table from a JSON resource and finds shop icons in it by exact name.
 */
#include "level/sprites/reward_sprite_resolver.h"

#include <spdlog/spdlog.h>

#include "engine/json.h"
#include "engine/resources.h"

namespace level {

RewardSpriteItemsScriptableObject RewardSpriteResolver::LoadTable() {
  RewardSpriteItemsScriptableObject table;
  if (auto text = engine::Resources::Current().LoadText(RewardsSpriteResolverName, {".json"})) {
    engine::json::ReadText(*text, table);
  }
  return table;
}

std::string RewardSpriteResolver::FindShopItemSprite(std::string_view name) const {
  for (const IconSprites& item : SpriteItems.ShopItemsSprites) {
    // The first of several equal names wins. An entry with an empty Sprite returns empty without
    // the error log.
    if (item.SpriteName == name) return item.Sprite;
  }
  spdlog::error("cannot find sprite {} in SpriteResolver", name);
  return {};
}

}  // namespace level
