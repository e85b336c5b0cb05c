#include "platform/browser/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include <spdlog/spdlog.h>

extern char** environ;

namespace platform {
namespace {

bool IsWebAddress(const std::string& url) {
  return url.starts_with("https://") || url.starts_with("http://");
}

}  // namespace

bool OpenUrl(const std::string& url) {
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
  // The opener hands the page to the browser and ends; a thread of its own reaps it, so that no
  // frame waits for it.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace platform
