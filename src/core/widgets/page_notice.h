#pragma once

#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/node.h"
#include "engine/task.h"

namespace engine {
class Text;
}

namespace core::widgets {

/// Opens a web address in the system's browser; answers whether a browser took it.
using UrlOpener = std::function<bool(const std::string&)>;

/// A bubble of the kit that tells the player a link's page could not be opened here, and the
/// address to read it elsewhere. It goes by itself after a few seconds, at the next link that
/// opens, or when its screen calls `Hide`.
class PageNotice : public engine::Node {
 public:
  static constexpr double kSeconds = 6;

  explicit PageNotice(glm::vec2 size);
  void Show(const std::string& address);
  void Hide();

 private:
  engine::Task<> HideLater(int generation);

  engine::Text* _label = nullptr;
  int _generation = 0;
};

/// Opens `url`; when no browser takes it, `notice` tells the player to read the page at
/// `readable` (the address itself when empty: a form without the player's ids, say). Answers
/// whether the page opened.
bool OpenOrTell(const UrlOpener& open, const std::string& url, PageNotice& notice,
                const std::string& readable = {});

}  // namespace core::widgets
