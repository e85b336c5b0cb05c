#pragma once

#include "engine/container.h"

namespace app {

/// The PVP stage and what the match engine reaches outside itself: the running game and the
/// end of a game from the PVP messaging observer, the choice of back end, the popups, and the
/// match's exit to the map through the stage. A service that is not bound yet stays absent, and
/// no match can then start.
void BindPVPEngineServices(engine::Container& services);

}  // namespace app
