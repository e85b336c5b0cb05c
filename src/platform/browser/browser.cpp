#include "platform/browser/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <spdlog/spdlog.h>

#include "engine/main_thread_dispatcher.h"

extern char** environ;

namespace platform {
namespace {

/// An opener that finds no browser gives up at once, or, when it asks the desktop's session bus
/// to start one, once that call times out (25 s is the bus's own limit). One that is still
/// running after this long has handed the page to a browser (some openers stay until the browser
/// ends), and its exit, whenever it comes, is the browser's own.
constexpr auto kVerdictTime = std::chrono::seconds(30);

bool IsWebAddress(const std::string& url) {
  return url.starts_with("https://") || url.starts_with("http://");
}

/// Whether the opener's exit says that no browser took the page.
bool Refused(int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }

}  // namespace

bool OpenUrl(const std::string& url, PageRefused refused) {
  if (!IsWebAddress(url)) {
    spdlog::error("Not a web address, so not opened: {}", url);
    return false;
  }
  // The desktop's opener, given the address as one argument: no shell reads it.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    // A desktop without an opener is no fault of the game's: the page is simply not shown.
    spdlog::warn("No browser could be opened for {}", url);
    return false;
  }
  // The opener hands the page on and ends, telling by its exit status whether a browser took it.
  // A thread of its own waits for it, so that no frame does.
  const auto started = std::chrono::steady_clock::now();
  std::thread([pid, url, started, refused = std::move(refused)]() mutable {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!Refused(status)) return;
    const auto ran = std::chrono::steady_clock::now() - started;
    if (ran > kVerdictTime) {
      spdlog::info("The opener of {} ended unsuccessfully after {} s, taken as its browser's exit",
                   url, std::chrono::duration_cast<std::chrono::seconds>(ran).count());
      return;
    }
    spdlog::info("The desktop found no browser for {}", url);
    if (refused) engine::EngineMainThreadDispatcher::Post(std::move(refused));
  }).detach();
  return true;
}

}  // namespace platform
