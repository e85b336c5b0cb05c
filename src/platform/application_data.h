#pragma once

#include <string>

namespace platform {

/// The app's local data folder, as the phone's runtime offers it. The game sets it from its
/// data folder at start; until then `$XDG_DATA_HOME/tarnwick`, else `~/.local/share/tarnwick`.
struct ApplicationData {
  static std::string PersistentDataPath();
  static void SetPersistentDataPath(std::string path);
};

}  // namespace platform
