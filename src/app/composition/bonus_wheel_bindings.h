#pragma once

#include "engine/container.h"

namespace engine {
class Node;
}

namespace app {

/// The bonus wheel: its server client, data source, controller (a launchable), the presenter
/// that opens a reached building's wheel on the map, and the map's side of it.
void BindBonusWheelServices(engine::Container& services);

/// The wheel's screen in the popups scene, under the flying rewards and the message dialogs.
void AddBonusWheelPopup(engine::Node& root, engine::Container& services);

}  // namespace app
