#pragma once

#include <string>

namespace platform {

/// The phone's share sheet. The desktop has none: the stand-in puts the text on the clipboard,
/// ready to paste anywhere, and logs that it did. False when there was no clipboard to use.
bool ShareText(const std::string& title, const std::string& text);

}  // namespace platform
