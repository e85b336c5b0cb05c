/*
 * Works out the data folder at each call: a path that was set wins, and setting an empty one
 * brings the default back.
 */
#include "platform/application_data.h"

#include <cstdlib>
#include <mutex>

namespace platform {
namespace {
std::mutex gMutex;
std::string gPath;

std::string DefaultPath() {
  // A variable set to "" counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/tarnwick";
  const char* home = std::getenv("HOME");
  // Without HOME the folder is relative to the working directory.
  return std::string(home ? home : ".") + "/.local/share/tarnwick";
}
}  // namespace

std::string ApplicationData::PersistentDataPath() {
  std::lock_guard lock(gMutex);
  return gPath.empty() ? DefaultPath() : gPath;
}

void ApplicationData::SetPersistentDataPath(std::string path) {
  std::lock_guard lock(gMutex);
  gPath = std::move(path);
}

}  // namespace platform
