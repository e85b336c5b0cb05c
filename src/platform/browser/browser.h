#pragma once

#include <string>

namespace platform {

/// Opens a web page in the player's browser. Only http and https addresses are opened; anything
/// else is refused. False, logged, when the address is refused or no browser could be started.
bool OpenUrl(const std::string& url);

}  // namespace platform
