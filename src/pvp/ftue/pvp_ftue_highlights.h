#pragma once

#include <vector>

namespace engine {
class Node;
}
namespace tutorial {
class TutorialScreen;
}

namespace pvp {

class GameHUDSlotsPopupPVP;
class PVPCaptainPopup;
class PVPScreen;

/// Hands the overlay the match HUD's elements that the match lessons point at: both players'
/// panels, each one's booster gauge and the turn timer.
void RegisterMatchHudHighlights(tutorial::TutorialScreen& screen, GameHUDSlotsPopupPVP& hud);

/// Hands the overlay the selection screen's elements that the lobby lessons point at: the
/// captain's swap button, the medal counter, the first booster slot and, when there is one, the
/// captain popup's equip button.
void RegisterSelectionScreenHighlights(tutorial::TutorialScreen& screen, PVPScreen& pvpScreen,
                                       PVPCaptainPopup* captainPopup);

}  // namespace pvp
