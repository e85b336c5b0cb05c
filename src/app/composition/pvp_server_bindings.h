#pragma once

#include "engine/container.h"

namespace app {

/// The server side of PVP: the game service and match-making clients, the messaging observer
/// and the health check, and the bot and first-time matches simulated on the device.
void BindPvpServerServices(engine::Container& services);

}  // namespace app
