#pragma once

namespace engine {
class Node;
}

namespace tutorial {

class TutorialScreen;

/// Hands the overlay the elements of the level HUD and the map HUD that tutorial steps lift, by
/// highlight kind, with the HUD's booster bar. Elements that a screen lacks are left out.
void RegisterHudHighlights(TutorialScreen& screen, engine::Node& popupRoot);

}  // namespace tutorial
