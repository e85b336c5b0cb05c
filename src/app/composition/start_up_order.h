#pragma once
// When the services' start-up work runs. Each folder binds its own services wherever its
// installer puts them; this one list fixes the order of their start-up hooks, which the loading
// stage runs as it finds them: the pre-launch hooks one after the other before login, the launch
// hooks all started in turn once the profile is synchronised.

#include "engine/container.h"

namespace app {

/// Fixes the order of every IPreLaunchable and ILaunchable binding. A service that gains a hook
/// must be added here, or the start-up refuses to run the hooks.
void OrderStartUpHooks(engine::Container& services);

}  // namespace app
