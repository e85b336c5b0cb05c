#pragma once

#include "engine/container.h"

namespace app {

/// The quests: their generator over the quest economy and their controller over the reward
/// controller. Needs the chest services.
void BindQuestServices(engine::Container& services);

}  // namespace app
