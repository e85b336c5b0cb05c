#pragma once

#include "engine/container.h"

namespace app {

/// The chests and reward screens: the reward controller over the map's energy and reminders,
/// and the map's chapter reward through it. Needs the wallet and the map's services.
void BindChestServices(engine::Container& services);

}  // namespace app
