#pragma once
// The project container's three installers, run in this order: the game's own services, then
// content delivery and remote configuration, then the server platform's clients and messaging.
// Each binds in the order the game's hooks depend on (pre-launch and launch hooks run in binding
// order), so a new service goes at its place in its installer's list.

#include <vector>

#include "app/stages/stage_controller.h"
#include "engine/container.h"

namespace app {

/// What the installers take from the program around them.
struct CompositionContext {
  StageHost Host;
  /// The backend's address: the event stream goes there.
  std::string BackendUrl;
  /// A developer start: the setup stage first, the cheats and the developer buttons.
  bool Dev = false;
};

void GameInstaller(engine::Container& services, const CompositionContext& context);
void CDNInstaller(engine::Container& services, const CompositionContext& context);
void KIVInstaller(engine::Container& services, const CompositionContext& context);

/// The three, in order, as a container host runs them.
std::vector<engine::Installer> ProjectInstallers(CompositionContext context);

}  // namespace app
