#pragma once

#include "engine/container.h"

namespace app {

/// The tutorials: the engine that the map and the launch call, with the stages it runs.
void BindTutorialServices(engine::Container& services);

}  // namespace app
