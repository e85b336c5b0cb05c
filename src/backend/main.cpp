// tarnwick-backend: the local stand-in of the game's servers, on its own, so that several games
// can meet through it.
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>

#include <pthread.h>
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "backend/local_backend.h"

int main(int argc, char** argv) {
  CLI::App app{"The local backend of Tarnwick: its servers' protocols on the loopback interface"};
  backend::BackendOptions options;
  int port = 0;
  bool verbose = false;
  app.add_option("--port", port, "Port on 127.0.0.1 (0: any free port)")
      ->check(CLI::Range(0, 65535));
  app.add_option("--data-dir", options.DataDir, "Folder of the state (default: in memory)");
  app.add_option("--cdn-dir", options.CdnDir,
                 "The content delivery tree to serve (default: the built content beside the "
                 "program)");
  app.add_option("--request-timeout", options.RequestTimeoutSeconds,
                 "Seconds after which an idle or half-sent request's connection is closed")
      ->check(CLI::Range(1, 86400))
      ->capture_default_str();
  app.add_flag("--test-hooks", options.TestHooks,
               "Offer the test routes under /_test/ (faults, sessions, clock)");
  app.add_flag("--verbose", verbose, "Log every request");
  CLI11_PARSE(app, argc, argv);
  options.Port = static_cast<std::uint16_t>(port);
  if (options.CdnDir.empty()) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const auto beside = self.parent_path().parent_path() / "content" / "cdn";
    if (!error && std::filesystem::is_directory(beside)) options.CdnDir = beside.string();
  }
  // Standard output carries only the address line; a reader may close it after that line.
  spdlog::set_default_logger(spdlog::stderr_color_mt("backend"));
  std::signal(SIGPIPE, SIG_IGN);
  if (verbose) spdlog::set_level(spdlog::level::debug);
  // Interrupt and terminate are taken by a thread of their own, never by a signal handler: the
  // server's stop takes a lock, which a handler could find held by the thread it interrupted.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  try {
    backend::LocalBackend server(options);
    std::thread stopper([&server, stopSignals] {
      int received = 0;
      sigwait(&stopSignals, &received);
      server.Stop();
    });
    // The first line tells a parent process where to connect.
    std::printf("listening on %s\n", server.BaseUrl().c_str());
    std::fflush(stdout);
    server.Run();
    // Ended by a signal, or by the server itself: either way the stopper is released (the signal
    // is blocked and only waited for, so it ends nothing but the wait).
    pthread_kill(stopper.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
    stopper.join();
  } catch (const std::exception& error) {
    spdlog::critical("tarnwick-backend: {}", error.what());
    return 1;
  }
  return 0;
}
