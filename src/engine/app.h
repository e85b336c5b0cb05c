#pragma once

// The application loop. It advances the clock in fixed steps of 1/60 s whatever the frame rate
// (each step: the scheduler, held presses, every node's Update), then draws, then ends the frame.
// Windowless, the same tree runs on a virtual clock as fast as it can, undrawn: each frame is one
// step, and the clock stands still while time is held (a request or file job in flight).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/draw_list.h"
#include "engine/fixed_steps.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/screen.h"

namespace engine {

class FontLibrary;
class Renderer;
class SpriteLibrary;

struct AppOptions {
  std::string Title = "Tarnwick";
  bool Windowless = false;
  /// The window's first size in pixels; portrait, like the reference screen.
  glm::ivec2 WindowSize{540, 960};
  /// The content build's output. When set, the app opens its sprites (atlases/) and fonts
  /// (fonts/) and makes them the current libraries.
  std::filesystem::path ContentDir;
};

class App {
 public:
  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// The app of this thread; there must be one.
  static App& Current();
  static App* CurrentOrNull();

  /// Opens the window, unless windowless. Returns why it could not (no display, say), empty on
  /// success; the caller can then tell the player and carry on windowless (SwitchToWindowless).
  std::string Open();
  void SwitchToWindowless();

  Scheduler& GetScheduler() { return _scheduler; }
  SceneManager& Scenes() { return _scenes; }
  Input& GetInput() { return _input; }
  Screen& GetScreen() { return _screen; }
  /// Null unless the options named a content folder.
  SpriteLibrary* Sprites() { return _sprites.get(); }
  FontLibrary* Fonts() { return _fonts.get(); }

  /// Releases the texture of an atlas (a chapter's art that is no longer shown); its sprites stay
  /// usable and load it again when drawn.
  void UnloadAtlas(const std::string& atlas);

  /// Runs frames until Quit; returns the exit code.
  int Run();
  /// One frame; false once the app is quitting.
  bool RunFrame();
  /// One fixed step, without drawing (windowless play and tests drive time with it).
  void Step();
  /// Whether the clock is virtual: windowless, each frame is one step however long it took. In a
  /// window the steps follow the wall clock, less the time of frames too slow to catch up.
  bool HasVirtualClock() const { return _windowless || !_renderer; }
  /// Ends the loop after the current frame.
  void Quit(int exitCode = 0);

  /// Draw calls of the last drawn frame or screenshot (0 while windowless until a screenshot).
  int LastDrawCalls() const { return _lastDrawCalls; }
  /// Draws the current frame and writes it to a PNG file. Works windowless too (drawn offscreen
  /// at the reference size). False, logged, on failure.
  bool SaveScreenshot(const std::string& path);
  /// The screens changed: each renderer lets go of the textures that the last two screens did
  /// not draw (Renderer::ScreensChanged).
  void ScreensChanged();
  /// Windowless: builds the frame as drawing would, without drawing it, so that the textures a
  /// window would hold are loaded, and released with their atlases. Memory measured in windowless
  /// play then counts them (a window's own picture, the driver's, aside). Nothing with a window.
  void LoadFrameTextures();
  /// The bytes of pixels that the textures of its renderers hold.
  std::size_t TextureBytes() const;
  /// Minimises the window (the desktop's way of sending the app to the background).
  void MinimizeWindow();
  /// The density of the window's display in dots per inch; 0 without a window or when the
  /// display does not say.
  float DisplayDensity() const;
  /// Gives the window a new size in pixels; nothing without a window.
  void ResizeWindow(glm::ivec2 size);
  /// Keeps the screen from dimming or locking while the game runs.
  void KeepScreenAwake();

 private:
  void PollEvents();
  void DrawFrame();
  /// Whether `target` took input in the picture shown before the latest one: a press read from
  /// the window may have been made while that picture was still on screen.
  bool WasShownBeforeTheLatestFrame(const Node* target) const;

  AppOptions _options;
  Scheduler _scheduler;
  SceneManager _scenes;
  Screen _screen;
  Input _input;
  bool _windowless;
  bool _quitting = false;
  int _exitCode = 0;
  int _lastDrawCalls = 0;
  bool _drawnOnce = false;
  FixedSteps _steps;
  uint64_t _lastCounter = 0;
  void* _window = nullptr;  // SDL_Window
  std::unique_ptr<SpriteLibrary> _sprites;
  std::unique_ptr<FontLibrary> _fonts;
  std::unique_ptr<Renderer> _renderer;
  std::unique_ptr<Renderer> _offscreen;
  std::unique_ptr<Renderer> _textureLoader;
  DrawList _drawList;
  /// The hit targets of the latest picture presented and of the one before it, sorted.
  std::vector<const Node*> _latestHitTargets;
  std::vector<const Node*> _earlierHitTargets;
};

}  // namespace engine
