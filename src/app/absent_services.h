#pragma once

namespace engine {
class Container;
}

namespace app {

/// Binds the do-nothing stand-ins of the features that do not exist yet. Each goes as soon as its
/// feature binds the real service.
void BindAbsentServices(engine::Container& services);

}  // namespace app
