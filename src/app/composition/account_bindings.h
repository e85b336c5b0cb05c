#pragma once

namespace engine {
class Container;
}

namespace app {

/// The game's side of the server account: the account facade, the connection check, the cloud
/// profile's chain, the player segments and the feature switches over them.
void BindAccountServices(engine::Container& services);
/// The user profile's controller (a launch hook), data source and client.
void BindUserProfileServices(engine::Container& services);

}  // namespace app
