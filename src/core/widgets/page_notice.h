#pragma once

#include <functional>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/node.h"
#include "engine/task.h"

namespace engine {
class Text;
}

namespace core::widgets {

/// Opens a web address in the system's browser; false when no browser could take it. An opener
/// that learns only later that no browser took the page calls the given action then, on the main
/// loop.
using UrlOpener = std::function<bool(const std::string& url, std::function<void()> refused)>;

/// A bubble of the kit that tells the player a link's page could not be opened here, and the
/// address to read it elsewhere. It goes by itself after a few seconds, at the next link that
/// opens, or when its screen calls `Hide`.
class PageNotice : public engine::Node {
 public:
  static constexpr double kSeconds = 6;

  explicit PageNotice(glm::vec2 size);
  /// Tells that the page at `address` did not open.
  void Show(const std::string& address);
  /// Tells `text` in the same bubble, for a link that leads to no page (a system settings page
  /// the desktop does not have, say).
  void Tell(std::string text);
  void Hide();

 private:
  engine::Task<> HideLater(int generation);

  engine::Text* _label = nullptr;
  int _generation = 0;
};

/// Opens `url`; when no browser takes it, `notice` tells the player to read the page at
/// `readable` (the address itself when empty: a form without the player's ids, say), at once or
/// when the opener tells so later. Answers whether the page was handed on.
bool OpenOrTell(const UrlOpener& open, const std::string& url, PageNotice& notice,
                const std::string& readable = {});

/// An opener of pages with the notice that tells the player of one that did not open. The game
/// binds one whose notice stands over all screens, for the links whose dialog closes as the
/// player taps them (an error's support link, an update notice, a message's link).
class PageLinks {
 public:
  explicit PageLinks(UrlOpener open) : _open(std::move(open)) {}

  /// A page that does not open is only logged while there is no notice.
  void SetNotice(PageNotice* notice) { _notice = notice; }
  PageNotice* Notice() const { return _notice.Get(); }

  /// As `OpenOrTell`, on the notice over the screens.
  bool Open(const std::string& url, const std::string& readable = {});

 private:
  UrlOpener _open;
  engine::NodeHandle<PageNotice> _notice;
};

/// Opens `url` through `links`; without them (a container that has none), straight in the
/// system's browser, where a page that does not open is only logged.
bool OpenPage(PageLinks* links, const std::string& url, const std::string& readable = {});

}  // namespace core::widgets
