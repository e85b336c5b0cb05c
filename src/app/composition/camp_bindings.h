#pragma once

#include "engine/container.h"

namespace app {

/// The camp: its controller over the wallet, and the pictures its cards show.
void BindCampServices(engine::Container& services);

}  // namespace app
