/*
 * Hands links to an opener and reports pages that did not open. An opener can refuse at once by
 * returning false or later by calling the action it was given, and both run the same code.
 * PageLinks goes through OpenOrTell while its notice lives and otherwise only logs. The bubble's
 * timer cannot be cancelled, so a generation counter shared by Tell, Hide and HideLater decides
 * whether it still counts.
 */
#include "core/widgets/page_notice.h"

#include <spdlog/spdlog.h>

#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "platform/browser/browser.h"

namespace core::widgets {
namespace {

constexpr glm::vec2 kMargin{60, 30};
constexpr float kFontSize = 40;

}  // namespace

PageNotice::PageNotice(glm::vec2 size) : engine::Node("PageNotice") {
  auto& bubble = AddImage(*this, "Bubble", "ui/tooltip", size, true);
  _label = &AddLabel(bubble, "Label", "", size - kMargin, kFontSize);
  SetActive(false);
}

void PageNotice::Show(const std::string& address) {
  Tell(engine::Localization::Current().Format("page_unopened", {address}));
}

void PageNotice::Tell(std::string text) {
  _label->SetText(std::move(text));
  SetActive(true);
  SetAsLastSibling();
  // A timer left from an earlier text finds a newer number and does nothing: told at 0 and again
  // at 4 seconds, the bubble goes at 10, not at 6.
  HideLater(++_generation);
}

void PageNotice::Hide() {
  ++_generation;
  SetActive(false);
}

engine::Task<> PageNotice::HideLater(int generation) {
  // Unscaled time lets the bubble go even while the game's time is slowed or stopped.
  co_await engine::Delay(kSeconds, engine::TimeKind::Unscaled);
  if (generation == _generation) SetActive(false);
}

bool OpenOrTell(const UrlOpener& open, const std::string& url, PageNotice& notice,
                const std::string& readable) {
  const std::string address = readable.empty() ? url : readable;
  // The notice may have gone with its screen by the time the opener answers.
  auto refused = [handle = engine::NodeHandle<PageNotice>(notice), url, address] {
    spdlog::warn("The page {} could not be opened", url);
    if (PageNotice* shown = handle.Get()) shown->Show(address);
  };
  // The opener gets a copy of the action, which owns its strings and holds the notice by handle,
  // so it can run after this call has returned.
  if (open && open(url, refused)) {
    notice.Hide();
    return true;
  }
  // No browser took the page (a desktop without one): the player is told where to read it.
  refused();
  return false;
}

bool PageLinks::Open(const std::string& url, const std::string& readable) {
  if (PageNotice* notice = _notice.Get()) return OpenOrTell(_open, url, *notice, readable);
  auto refused = [url] { spdlog::warn("The page {} could not be opened", url); };
  if (_open && _open(url, refused)) return true;
  refused();
  return false;
}

bool OpenPage(PageLinks* links, const std::string& url, const std::string& readable) {
  if (links) return links->Open(url, readable);
  // The temporary may end with this line: having no notice, it gives the opener an action that
  // holds only the url.
  return PageLinks(platform::OpenUrl).Open(url, readable);
}

}  // namespace core::widgets
