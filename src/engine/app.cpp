#include "engine/app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <optional>
#include <thread>

#include <spdlog/spdlog.h>

#include "engine/draw/sprites.h"
#include "engine/renderer.h"
#include "engine/text/fonts.h"

namespace engine {
namespace {

thread_local App* tCurrentApp = nullptr;

/// Titles use the extra bold face; the body face is whichever other weight the content ships.
constexpr const char* kTitleFace = "Dosis-ExtraBold";

void ChooseFaces(FontLibrary& fonts, const std::filesystem::path& dir) {
  std::vector<std::string> faces;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const auto extension = entry.path().extension();
    if (extension == ".otf" || extension == ".ttf") faces.push_back(entry.path().stem().string());
  }
  std::sort(faces.begin(), faces.end());
  auto body = std::find_if(faces.begin(), faces.end(),
                           [](const std::string& face) { return face != kTitleFace; });
  if (body != faces.end()) {
    fonts.SetDefaultFont(*body);
    fonts.SetBoldFace(*body, kTitleFace);
  } else if (!faces.empty()) {
    fonts.SetDefaultFont(faces.front());
  } else {
    spdlog::error("No fonts in \"{}\"", dir.string());
  }
}

Key KeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    default:
      return Key::Unknown;
  }
}

/// Decoded music and pictures are large buffers that come and go with chapters and popups. The C
/// library would otherwise raise its mapping threshold after the first such buffer is freed and
/// keep later ones in a heap that never shrinks; a fixed threshold gives their memory back.
void KeepLargeBuffersMapped() {
#if defined(__GLIBC__)
  static const bool once = [] { return mallopt(M_MMAP_THRESHOLD, 256 * 1024) == 1; }();
  (void)once;
#endif
}

}  // namespace

App::App(AppOptions options)
    : _options(std::move(options)), _input(_scenes), _windowless(_options.Windowless) {
  if (!tCurrentApp) tCurrentApp = this;
  KeepLargeBuffersMapped();
  if (!_options.ContentDir.empty()) {
    _sprites = std::make_unique<SpriteLibrary>(_options.ContentDir);
    SpriteLibrary::SetCurrent(_sprites.get());
    _fonts = std::make_unique<FontLibrary>(_options.ContentDir / "fonts");
    FontLibrary::SetCurrent(_fonts.get());
    ChooseFaces(*_fonts, _options.ContentDir / "fonts");
  }
}

App::~App() {
  // Nodes go first, while the renderer and the window they may name still exist.
  _scenes.EndOwned();
  _scenes.UnloadAll();
  _scheduler.EndFrame();
  _renderer.reset();
  _offscreen.reset();
  _textureLoader.reset();
  _fonts.reset();
  _sprites.reset();
  // The video subsystem stays up until the process ends: quitting it unloads the display's
  // driver libraries, and what they keep for the process could no longer be told apart from a
  // leak of ours.
  if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
  if (tCurrentApp == this) tCurrentApp = nullptr;
}

App& App::Current() {
  if (!tCurrentApp) throw std::logic_error("no app runs on this thread");
  return *tCurrentApp;
}

App* App::CurrentOrNull() { return tCurrentApp; }

std::string App::Open() {
  if (_windowless) return {};
  // Without a display named, there is nothing to try (and the video drivers complain aloud).
  if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
    return "No display is available (no X11 or Wayland display is set)";
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return fmt::format("No display is available ({})", SDL_GetError());
  }
  // With no display SDL falls back to drivers that show nothing; unless one was asked for by
  // name, that is no window the player could see.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return "No display is available (no X11 or Wayland display is set)";
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Window* window = SDL_CreateWindow(
      _options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _options.WindowSize.x,
      _options.WindowSize.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
  if (!window) {
    std::string why = fmt::format("The window cannot be opened ({})", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return why;
  }
  std::string error;
  _renderer = Renderer::ForWindow(window, error);
  if (!_renderer) {
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fmt::format("Nothing can be drawn in the window ({})", error);
  }
  _window = window;
  _screen.SetWindowSize(_renderer->OutputSize());
  SDL_StartTextInput();
  _lastCounter = SDL_GetPerformanceCounter();
  return {};
}

void App::SwitchToWindowless() {
  _windowless = true;
  _renderer.reset();
  if (_window) {
    SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    _window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  _screen.SetWindowSize({static_cast<int>(kReferenceWidth), static_cast<int>(kReferenceHeight)});
}

void App::UnloadAtlas(const std::string& atlas) {
  if (!_sprites) return;
  const std::string image = _sprites->UnloadAtlas(atlas);
  if (image.empty()) return;
  for (Renderer* renderer : {_renderer.get(), _offscreen.get(), _textureLoader.get()}) {
    if (renderer) renderer->Release(image);
  }
}

void App::ScreensChanged() {
  for (Renderer* renderer : {_renderer.get(), _offscreen.get(), _textureLoader.get()}) {
    if (renderer) renderer->ScreensChanged();
  }
}

int App::Run() {
  while (RunFrame()) {
  }
  return _exitCode;
}

void App::MinimizeWindow() {
  if (_window) SDL_MinimizeWindow(static_cast<SDL_Window*>(_window));
}

float App::DisplayDensity() const {
  if (!_window) return 0.0f;
  const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(_window));
  float diagonal = 0.0f;
  if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0.0f;
  return diagonal;
}

void App::ResizeWindow(glm::ivec2 size) {
  if (_window) SDL_SetWindowSize(static_cast<SDL_Window*>(_window), size.x, size.y);
}

void App::KeepScreenAwake() {
  if (_window) SDL_DisableScreenSaver();
}

void App::Quit(int exitCode) {
  _quitting = true;
  _exitCode = exitCode;
}

void App::Step() {
  _scheduler.Step();
  _input.Update();
  _scenes.Update();
}

bool App::RunFrame() {
  if (_quitting) return false;
  if (_windowless || !_renderer) {
    if (_scheduler.IsTimeHeld()) {
      // Virtual time waits for the real work in flight; only its completions run.
      _scheduler.Pump();
      _scheduler.EndFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      Step();
      _scheduler.EndFrame();
    }
    return !_quitting;
  }

  PollEvents();
  const uint64_t counter = SDL_GetPerformanceCounter();
  const double elapsed = static_cast<double>(counter - _lastCounter) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
  _lastCounter = counter;
  const int steps = _steps.Advance(elapsed);
  for (int i = 0; i < steps; ++i) Step();
  if (steps == 0 && _drawnOnce) {
    // Nothing has moved since the last frame (a display without vertical sync runs the loop
    // faster than the clock): run what was posted, and give the core back until the next step.
    _scheduler.Pump();
    _scheduler.EndFrame();
    const double wait = _steps.UntilNext();
    SDL_Delay(static_cast<Uint32>(std::clamp(wait * 1000, 1.0, 16.0)));
    return !_quitting;
  }
  DrawFrame();
  _renderer->Present();
  _drawnOnce = true;
  _scheduler.EndFrame();
  return !_quitting;
}

void App::DrawFrame() {
  _earlierHitTargets.swap(_latestHitTargets);
  _renderer->BuildFrame(_scenes, _drawList, &_latestHitTargets);
  _lastDrawCalls = _renderer->Draw(_drawList, _screen);
}

bool App::WasShownBeforeTheLatestFrame(const Node* target) const {
  return std::binary_search(_earlierHitTargets.begin(), _earlierHitTargets.end(), target);
}

void App::PollEvents() {
  SDL_Event event;
  auto toReference = [this](int x, int y) {
    // Mouse positions come in window points; drawing is in pixels (they differ on HiDPI).
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(static_cast<SDL_Window*>(_window), &windowW, &windowH);
    const glm::vec2 pixels = glm::vec2(x, y) * glm::vec2(_screen.WindowSize()) /
                             glm::vec2(std::max(windowW, 1), std::max(windowH, 1));
    return _screen.WindowToReference(pixels);
  };
  // Mouse motion comes far more often than frames; only its last position before anything else
  // happens matters, and each delivery costs a hit test.
  std::optional<glm::ivec2> motion;
  auto flushMotion = [&] {
    if (motion) _input.PointerMove(toReference(motion->x, motion->y));
    motion.reset();
  };
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_MOUSEMOTION) {
      motion = glm::ivec2(event.motion.x, event.motion.y);
      continue;
    }
    flushMotion();
    switch (event.type) {
      case SDL_QUIT:
        Quit(0);
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            _screen.SetWindowSize(_renderer->OutputSize());
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            _input.FocusChanged(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            _input.FocusChanged(false);
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
          // Presses wait in the window's queue while a frame is worked out and drawn, so the
          // player made this one looking at the picture before the latest. A popup that opened
          // in the latest frame (an offer over the level button just tapped) must not take it.
          const glm::vec2 at = toReference(event.button.x, event.button.y);
          const Node* target = _input.HitTest(at);
          _input.PointerDown(at, 0, !target || WasShownBeforeTheLatestFrame(target));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
          _input.PointerUp(toReference(event.button.x, event.button.y));
        }
        break;
      case SDL_KEYDOWN:
        if (Key key = KeyOf(event.key.keysym.sym); key != Key::Unknown) {
          _input.KeyDown({.Code = key, .Repeat = event.key.repeat != 0});
        }
        break;
      case SDL_TEXTINPUT:
        _input.TextInput(event.text.text);
        break;
      default:
        break;
    }
  }
  flushMotion();
}

void App::LoadFrameTextures() {
  if (_renderer) return;
  // The textures are what counts: a picture of one pixel stands for the window's.
  if (!_textureLoader) _textureLoader = Renderer::Offscreen({1, 1});
  _textureLoader->BuildFrame(_scenes, _drawList);
}

std::size_t App::TextureBytes() const {
  std::size_t bytes = 0;
  for (const Renderer* renderer : {_renderer.get(), _offscreen.get(), _textureLoader.get()}) {
    if (renderer) bytes += renderer->TextureBytes();
  }
  return bytes;
}

bool App::SaveScreenshot(const std::string& path) {
  Renderer* renderer = _renderer.get();
  Screen screen = _screen;
  if (!renderer) {
    if (!_offscreen) {
      try {
        _offscreen = Renderer::Offscreen(
            {static_cast<int>(kReferenceWidth), static_cast<int>(kReferenceHeight)});
      } catch (const std::exception& error) {
        spdlog::error("Screenshot \"{}\" failed: {}", path, error.what());
        return false;
      }
    }
    renderer = _offscreen.get();
    screen.SetWindowSize(renderer->OutputSize());
  }
  renderer->BuildFrame(_scenes, _drawList);
  _lastDrawCalls = renderer->Draw(_drawList, screen);
  return renderer->SavePng(path);
}

}  // namespace engine
