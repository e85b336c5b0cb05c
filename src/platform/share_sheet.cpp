#include "platform/share_sheet.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

namespace platform {

bool ShareText(const std::string& title, const std::string& text) {
  // Without a video subsystem (windowless play) there is no clipboard.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_SetClipboardText(text.c_str()) != 0) {
    spdlog::info("[Share] {}: {}", title, text);
    return false;
  }
  spdlog::info("[Share] \"{}\" is on the clipboard", title);
  return true;
}

}  // namespace platform
