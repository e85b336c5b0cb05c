#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/dates.h"
#include "engine/node.h"

namespace engine {
class App;
class Container;
}  // namespace engine

namespace telemetry {
class FileLogger;
}

namespace app {

/// Where the app's start begins: a component of the first scene, which stays loaded for the whole
/// run. When it wakes it fixes the process-wide settings, caps the resolution by pixel density,
/// starts the telemetry, runs the game-launch hooks, hands over to the stage controller and then
/// reports the last run's client log. For the rest of the run it turns focus changes into bus
/// events, counts the player's played seconds and keeps the client log capturing. A soft relaunch
/// uses it again (splash, launch hooks).
class GameEnterPoint : public engine::Node {
 public:
  /// The density above which the resolution is lowered.
  static constexpr int dpi = 300;

  /// What the entry reaches outside the project container.
  struct Hooks {
    /// Shows or hides the splash.
    std::function<void(bool)> Splash;
    /// The back key's own game-launch hook; empty when the scene has no back-key component.
    std::function<void(engine::Container&)> BackButtonLaunch;
  };

  GameEnterPoint(engine::App& app, Hooks hooks);
  ~GameEnterPoint() override;

  /// The one entry component; null before it wakes.
  static GameEnterPoint* Instance();

  /// Wakes the entry: settings, density cap, launch hooks, and the stage flow begins.
  void Wake();
  void SetSplash(bool shown);
  /// The game-launch hooks; run when the entry wakes and again by every soft relaunch.
  void OnGameLaunch();

  /// Each step ticks the services of the container of the day (the time ticker, the notices).
  void Update() override;

  /// The window's size in pixels as first read; kept, so that a later change leaves them.
  float Width();
  float Height();

  /// The resolution for a screen of `size` pixels at `density` dots per inch: lowered by
  /// density / 300 above 300, otherwise none.
  static std::optional<glm::ivec2> CappedResolution(glm::vec2 size, float density);

 private:
  void RefreshDPI();
  void OnFocus(bool focused);
  /// Each second of the run counts as played, and as actively played while the app has focus.
  void OnSecondTick(engine::DateTime now);
  /// The social sign-ins re-check their state when the app comes back.
  void ForwardFocusToSignIn(bool focused);

  engine::App& _app;
  Hooks _hooks;
  std::optional<float> _width;
  std::optional<float> _height;
  bool _focused = true;
  bool _telemetryStarted = false;
  /// Captures the run's errors into "log.data" from the end of waking for the life of the app.
  std::unique_ptr<telemetry::FileLogger> _clientLog;
};

/// Marks a scene object that exists only for development: it switches itself off when it wakes.
class OnlyDebugComponent : public engine::Node {
 public:
  using engine::Node::Node;
  void Wake() { SetActive(false); }
};

}  // namespace app
