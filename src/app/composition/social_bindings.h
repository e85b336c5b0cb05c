#pragma once

namespace engine {
class Container;
}

namespace app {

/// The social sign-in: the Facebook and Apple facades and the authentication manager, each with
/// its initialise and dispose hooks. Binds after the account facade it works with.
void BindSocialSignIn(engine::Container& services);

}  // namespace app
