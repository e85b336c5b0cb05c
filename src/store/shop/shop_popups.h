#pragma once

namespace engine {
class Container;
class Node;
}  // namespace engine

namespace store {

/// Adds the shop screen, a base screen under the map HUD's bars (its shop tab).
void AddShopScreen(engine::Node& popupRoot, engine::Container& services);
/// Adds the shop popup and the energy shop, dialogs above the HUD and the level's screens.
void AddShopPopups(engine::Node& popupRoot, engine::Container& services);

}  // namespace store
