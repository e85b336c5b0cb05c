#pragma once

#include "engine/container.h"

namespace app {

/// The shop: the catalogue from the payment pages, its screens' presenter and controller, and
/// the soft-currency payment it buys with.
void BindShopServices(engine::Container& services);

}  // namespace app
