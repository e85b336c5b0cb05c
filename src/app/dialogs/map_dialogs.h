#pragma once

namespace core {
class EventAggregator;
class PopupManager;
}  // namespace core
namespace engine {
class Container;
class Node;
}  // namespace engine

namespace app {

/// Adds the map's dialogs (the settings and the rating prompt) under the popup root.
void AddMapDialogs(engine::Node& root, engine::Container& services, core::PopupManager& popups,
                   core::EventAggregator& bus);

}  // namespace app
