#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/owner.h"
#include "engine/task.h"

namespace engine {
class App;
class Audio;
class Container;
class ContainerHost;
class Localization;
class Preferences;
class Resources;
}  // namespace engine

namespace backend {
class LocalBackend;
}

namespace platform {
class IActivity;
}

namespace app {

class GameEnterPoint;
class RivalLauncher;
class WindowlessRival;

struct GameOptions {
  /// Saves and settings; the XDG data folder when empty.
  std::filesystem::path DataDir;
  /// The backend's address; an embedded local backend when empty.
  std::string BackendUrl;
  /// A deep link to open at start.
  std::string Link;
  /// The setup screen and cheats.
  bool Dev = false;
  /// Runs undrawn and silent on a virtual clock (tests, the playtest tool).
  bool Windowless = false;
  /// The content build's output; beside the program when empty.
  std::filesystem::path ContentDir;
  /// Plays one PVP match, windowless, as the rival that a lone player's backend asked for, with
  /// this one-time matching token; quits when the match is over.
  std::string RivalToken;
  /// The embedded backend answers one request in this many with an error, to try how the game
  /// bears failing servers; 0: none. Only tests set it.
  int FailOneRequestIn = 0;
};

/// The whole game: the engine's loop, the content, the services and the scenes. One lives for the
/// program (the playtest tool makes its own).
class Game : public engine::Owner {
 public:
  explicit Game(GameOptions options);
  ~Game() override;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  /// Opens the window and starts the game. Returns the reason when no window could open (no
  /// display); the game then goes on windowless, which a caller may refuse.
  std::string Start();
  /// Runs frames until the player quits; the exit code.
  int Run();

  engine::App& GetApp() { return *_app; }
  /// The current project container (a soft relaunch replaces it).
  engine::Container& Services();
  /// The options as they are in use (the backend's address filled in when it is embedded).
  const GameOptions& Options() const { return _options; }

 private:
  void LoadTexts();
  void Compose();
  engine::Task<> Launch();

  GameOptions _options;
  /// Declared before the backend, whose rival requests it serves, so that it outlives it.
  std::unique_ptr<RivalLauncher> _rivals;
  std::unique_ptr<backend::LocalBackend> _backend;
  /// The play of a rival process.
  std::unique_ptr<WindowlessRival> _rival;
  std::unique_ptr<engine::App> _app;
  std::unique_ptr<engine::Resources> _resources;
  std::unique_ptr<engine::Localization> _texts;
  std::unique_ptr<engine::Preferences> _preferences;
  std::unique_ptr<engine::Audio> _audio;
  std::unique_ptr<platform::IActivity> _activity;
  std::unique_ptr<engine::ContainerHost> _services;
  /// The entry component of the Loading scene, which lives for the run.
  GameEnterPoint* _entry = nullptr;
};

/// `$XDG_DATA_HOME/tarnwick`, else `~/.local/share/tarnwick`.
std::filesystem::path DefaultDataDir();
/// The content folder beside a program: `<folder of the program>/../content`.
std::filesystem::path DefaultContentDir();

}  // namespace app
