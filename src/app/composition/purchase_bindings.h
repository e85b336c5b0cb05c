#pragma once
// The store purchases: the desktop's stand-in app store, payment pages, server transactions and
// the purchase service.

namespace engine {
class Container;
}

namespace app {

void BindPurchaseServices(engine::Container& services);

}  // namespace app
