#pragma once

#include <functional>
#include <string>

namespace platform {

/// Told on the main loop when a page that was handed on found no browser to take it.
using PageRefused = std::function<void()>;

/// Opens a web page in the player's browser. Only http and https addresses are opened; anything
/// else is refused. False, logged, when the address is refused or no opener could be started.
/// The desktop's opener answers only later whether a browser took the page: when none did,
/// `refused` runs on the main loop (a frame or so later; the call itself never waits for it).
bool OpenUrl(const std::string& url, PageRefused refused = {});

}  // namespace platform
