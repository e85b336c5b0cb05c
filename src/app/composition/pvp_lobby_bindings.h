#pragma once

#include "engine/container.h"
#include "engine/node.h"

namespace app {

/// The PVP lobby: the first-time PVP sequence, the booster shop, and the routing of the map
/// HUD's PVP tab to the lobby's screens.
void BindPvpLobbyServices(engine::Container& services);

/// The PVP tab's screens, which stand under the map HUD's bars.
void AddPvpLobbyScreens(engine::Node& root, engine::Container& services);
/// The lobby's popups, over the tab's screens and under the shops they open.
void AddPvpLobbyPopups(engine::Node& root, engine::Container& services);
/// The medal counter of a match's result, in the win popup under `root` (when there is one).
void AddPvpResultMedals(engine::Node& root, engine::Container& services);

}  // namespace app
