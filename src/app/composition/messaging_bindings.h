#pragma once

namespace engine {
class Container;
}

namespace app {

/// The real-time messaging: the game's observers, the service that owns the client and the
/// controller that the loading sequence, the relaunch and PVP call. Binds after the account
/// facade, the segments and the server platform's providers it reads.
void BindMessagingServices(engine::Container& services);

}  // namespace app
