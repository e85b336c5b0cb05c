#pragma once

#include "engine/container.h"

namespace app {

/// The PVP lobby: the first-time PVP sequence, and the routing of the map HUD's PVP tab to it.
void BindPvpLobbyServices(engine::Container& services);

}  // namespace app
