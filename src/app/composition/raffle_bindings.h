#pragma once

#include "engine/container.h"

namespace engine {
class Node;
}

namespace app {

/// The thief raffle and the daily chest: their server clients, data sources and controllers.
/// Needs the wallet, the reward resolver, the level progress and the purchase service.
void BindRaffleServices(engine::Container& services);

/// Their screens in the popups scene; the win popup's Next learns of the raffle.
void AddRafflePopups(engine::Node& root, engine::Container& services);

}  // namespace app
