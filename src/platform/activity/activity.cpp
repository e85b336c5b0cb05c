/*
 * Minimises the window through the callback it was given, if any, and reports that no settings
 * page opened.
 */
#include "platform/activity/activity.h"

#include <spdlog/spdlog.h>

namespace platform {

void DesktopActivity::MoveTaskToBack(bool) {
  if (_minimizeWindow) _minimizeWindow();
}

bool DesktopActivity::OpenAppSettings() {
  spdlog::info("The desktop has no system settings page for the game");
  return false;
}

}  // namespace platform
