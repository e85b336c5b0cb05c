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
/// `developer`: a developer start, whose screens show the ways to the developer tools.
void RegisterPopupsScene(engine::SceneManager& scenes, platform::IActivity& activity,
                         bool developer = false);

}  // namespace app
