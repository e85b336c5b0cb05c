#pragma once

#include <string_view>

namespace engine {
class SceneManager;
}  // namespace engine
namespace platform {
class IActivity;
}

namespace app {

inline constexpr std::string_view kPopupsScene = "Popups";

/// Registers the Popups scene: its screen camera ("PopupsCamera") and every popup under one root,
/// in the sibling order that decides which is on top (and so what the back key closes first).
void RegisterPopupsScene(engine::SceneManager& scenes, platform::IActivity& activity);

}  // namespace app
