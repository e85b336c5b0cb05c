#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>

#include "engine/owner.h"
#include "engine/task.h"

namespace app {

class Game;

/// Asks a child process to end, waits for it, and kills it when it has not ended after `grace`.
void EndChildProcess(pid_t pid, std::chrono::milliseconds grace);

/// The environment variable that hands a rival process its one-time matching token (never the
/// command line, which every local user can read).
inline constexpr const char* kRivalTokenVariable = "TARNWICK_RIVAL_TOKEN";

/// Starts the windowless rivals of a game that embeds its backend: when the backend asks for one
/// (a PVP search has waited alone), a second game process, windowless and with a save of its own,
/// joins the search and plays the match. One rival at a time. A rival ends with its match, and
/// never outlives the game: it is ended with this object, and dies with the game's process.
class RivalLauncher {
 public:
  struct Settings {
    /// The game program: `tarnwick` beside the running program.
    std::filesystem::path Program;
    std::string BackendUrl;
    /// The rival's own data folder (its account and save stay there between matches).
    std::filesystem::path DataDir;
    std::filesystem::path ContentDir;
  };
  explicit RivalLauncher(Settings settings) : _settings(std::move(settings)) {}
  ~RivalLauncher();
  RivalLauncher(const RivalLauncher&) = delete;
  RivalLauncher& operator=(const RivalLauncher&) = delete;

  /// The backend the rivals play through, once it has its address.
  void SetBackendUrl(std::string url);
  /// Safe from any thread. Nothing when a rival is still playing or the program is missing.
  void Start(const std::string& matchingToken);
  /// Whether a rival process is running now.
  bool IsRunning();

  /// `tarnwick` in the folder of the running program.
  static std::filesystem::path ProgramBesideThis();

 private:
  /// Under the lock: reaps a rival that ended; true when one still runs.
  bool ReapLocked();

  Settings _settings;
  std::mutex _lock;
  pid_t _pid = -1;
};

/// The brain of a rival process: from the map it enters match-making with its matching token,
/// goes to the match when the game is created, plays its own turns on autoplay, and quits the
/// game when the match is over (or when no match comes).
class WindowlessRival : public engine::Owner {
 public:
  WindowlessRival(Game& game, std::string matchingToken);

  /// Starts at once; the game quits when it ends.
  engine::Task<> Play();

 private:
  engine::Task<> ReachTheMap();
  engine::Task<bool> FindTheMatch();

  Game& _game;
  std::string _token;
  bool _created = false;
  bool _finished = false;
};

}  // namespace app
