#pragma once

#include "engine/task.h"

namespace engine {
class Container;
}

namespace app {

/// The map's own services at each map set-up: the reminders, then energy. Runs before the map HUD
/// and the pages are made.
void SetUpRemindersAndEnergy(engine::Container& services);
/// After the pages have registered their buildings: the buildings' goals, the search for a
/// waiting reward and the rating prompt's buttons.
void SetUpBuildingsAndPrompts(engine::Container& services);
/// Shows the energy countdowns (only while energy is below the cap) or hides them while the map's
/// launch and full-screen popups run.
void ShowEnergyTimers(engine::Container& services, bool visible);
/// At the map's tear-down.
void TearDownMapServices(engine::Container& services);

/// Pays a level's energy: the balance (truncated) minus `cost`, with the change event. Completes
/// when the wallet has written; at once when the wallet is not in the game.
engine::Task<> PayLevelEnergy(engine::Container& services, int cost);

}  // namespace app
