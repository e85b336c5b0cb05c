#pragma once

#include "engine/container.h"

namespace engine {
class Node;
}
namespace rewards {
struct AvatarPictureSources;
}

namespace app {

/// The screens of a running PVP match and the medal track: the match's UI controller, the panel
/// and gauge presenters, and the track's controller over the server platform's progression
/// client. Needs the level screens' pause and out-of-moves controllers.
void BindPvpHudServices(engine::Container& services);

/// The match HUD and the medal track screen in the popups scene.
void AddPvpHudPopups(engine::Node& root, engine::Container& services);

/// Where the local player's picture comes from on the match screens.
rewards::AvatarPictureSources LocalPlayerPicture(engine::Container& services);

}  // namespace app
