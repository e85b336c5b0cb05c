#pragma once

namespace engine {
class Container;
class Node;
}  // namespace engine

namespace devtools {

/// Adds the developer popups under the popup root, and the slot machine's cheat panel to its
/// screen. Every start has them; only a developer start opens a way to them.
void AddDeveloperPopups(engine::Node& root, engine::Container& services);

/// A developer start's ways in, on the screens of the day: the pause menu's win button, the map
/// HUD's switch of the level validator bot (with the bot), the slot machine's cheat button.
void EnableDeveloperTools(engine::Node& root, engine::Container& services);

/// A developer start's frame-rate display, on the scene's own root (it brings its own screen
/// camera), shown as the cheat panel's switch last stored and following that switch.
void AddFrameRateOverlay(engine::Node& sceneRoot);

}  // namespace devtools
