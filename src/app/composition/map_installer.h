#pragma once

#include "app/composition/installers.h"

namespace app {

/// The world map's own services: local reminders, energy, the buildings and their search, and the
/// rating prompt. Part of the game's installer.
void MapInstaller(engine::Container& services, const CompositionContext& context);

}  // namespace app
