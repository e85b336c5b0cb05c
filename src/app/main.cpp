/*
 * Turns the command line into GameOptions, then builds, starts and runs the game. A rival without
 * its token exits with 2, a window that cannot open or an escaped exception with 1.
 */
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game.h"
#include "app/windowless_rival.h"
#include "telemetry/logs/file_logger.h"

int main(int argc, char** argv) {
  CLI::App cli{"Tarnwick, a puzzle-battle game"};
  app::GameOptions options;
  std::string dataDir;
  std::string contentDir;
  cli.add_option("--data-dir", dataDir,
                 "where saves and settings live (default: the XDG data folder)");
  cli.add_option("--backend", options.BackendUrl,
                 "the backend's address (default: an embedded local backend)");
  cli.add_option("--link", options.Link, "a deep link to open at start");
  cli.add_option("--content-dir", contentDir, "the built content (default: beside the program)");
  cli.add_flag("--dev", options.Dev, "the setup screen and cheats");
  bool rival = false;
  // Started by a game whose embedded backend has a lone PVP player; the token comes in the
  // environment.
  cli.add_flag("--rival", rival, "")->group("");
  cli.set_version_flag("--version", "Tarnwick " TARNWICK_VERSION);
  // The macro returns from main by itself on a parse error, and also after printing the help or
  // the version.
  CLI11_PARSE(cli, argc, argv);
  options.DataDir = dataDir;
  options.ContentDir = contentDir;
  if (rival) {
    const char* token = std::getenv(app::kRivalTokenVariable);
    // Unset and empty count alike, because Game takes an empty token to mean an ordinary game.
    if (!token || !*token) {
      std::fprintf(stderr, "Tarnwick: a rival needs its matching token\n");
      return 2;
    }
    options.RivalToken = token;
  }

  try {
    app::Game game(options);
    const std::string problem = game.Start();
    // Game would carry on windowless here; the program refuses that and quits.
    if (!problem.empty()) {
      std::fprintf(stderr, "Tarnwick cannot open a window: %s\n", problem.c_str());
      return 1;
    }
    return game.Run();
  } catch (const std::exception& failure) {
    // The game has already been destroyed by the time this handler runs.
    telemetry::LogFatalError(std::string("Tarnwick stopped: ") + failure.what());
    std::fprintf(stderr, "Tarnwick stopped: %s\n", failure.what());
    return 1;
  }
}
