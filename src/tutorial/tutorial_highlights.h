#pragma once

namespace engine {
class Node;
}

namespace tutorial {

class TutorialScreen;

/// Hands the overlay the elements of the level HUD and the map HUD that tutorial steps lift, by
/// highlight kind, with the HUD's booster bar. Elements that a screen lacks are left out.
void RegisterHudHighlights(TutorialScreen& screen, engine::Node& popupRoot);

/// Hands the overlay the elements of the screens that the map, camp and slot-machine tutorials
/// point at: the camp's cards and tabs, the shop's hourly chest, the quests, the piggy bank, the
/// chapter reward's claim button, the score bar and the slot machine with the level HUD's slots
/// buttons.
void RegisterScreenHighlights(TutorialScreen& screen, engine::Node& popupRoot);

}  // namespace tutorial
