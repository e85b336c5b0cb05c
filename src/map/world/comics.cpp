/*
 * Turns a chapter's comic data into pages on the map and tells the caller when they have been
 * closed. ComicsController keeps the pages and opens the popup with copies of those to show;
 * ComicsScreen builds a ComicsPage for each, and every page fades its own panels through
 * coroutines. Signals carry the results back: panels report to their page, the page to the screen,
 * and the screen's closing to the controller, which releases its awaiter. InitChaptersComics has
 * to run before TryShowComics can find a page or the popup.
 */
#include "map/world/comics.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/input.h"
#include "engine/json.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/screen.h"
#include "engine/text/text.h"
#include "map/world/view_utils.h"
#include "player_data/save/user_model.h"

namespace map {
namespace {

namespace widgets = core::widgets;

struct ComicsBundle {
  std::vector<ComicsPageData> Pages;
};
BOOST_DESCRIBE_STRUCT(ComicsBundle, (), (Pages))

// The page sits a little above the middle and the hint between it and the map's tab bar, which
// stays on screen under the dimmer (its top is at 790).
constexpr glm::vec2 kWindowSize{1000, 1400};
constexpr float kWindowY = -30;
constexpr float kHintY = 735;
constexpr const char* kTapToContinue = "lineTaptoContinue";
constexpr const char* kSwipe = "lineSwipe";

std::string Localized(std::string_view key) { return engine::Localization::Current().Get(key); }

}  // namespace

std::vector<ComicsPageData> ReadComicsPages(const engine::json::Json& json) {
  return engine::json::ReadAs<ComicsBundle>(json).Pages;
}

// --- ComicsPagePart ----------------------------------------------------------------------------

ComicsPagePart::ComicsPagePart(std::string name, const ComicsPanelData& data)
    : engine::Node(std::move(name)), _showDelay(data.ShowDelay), _showTime(data.ShowTime) {
  _image = &AddMapImage(*this, "Image", MapSprite(data.Sprite, ""), {0, 0}, {data.W, data.H});
  // A panel without a sprite becomes a plain parchment rectangle. The tint goes in before
  // SetAlpha, which changes only the alpha of the colour it finds.
  if (!_image->Sprite()) _image->SetColor(widgets::palette::Parchment);
  // The data counts y upwards and nodes count it downwards, so Y 200 becomes -200.
  SetPosition(glm::vec2(data.X, -data.Y));
  SetAlpha(0);
}

void ComicsPagePart::SetAlpha(float alpha) {
  _alpha = alpha;
  _image->SetColor(_image->GetColor().WithAlpha(alpha));
}

void ComicsPagePart::AnimatePart() { Animate(++_run); }

// `run` is the value _run had at the start. SkipAnimation or a newer AnimatePart changes _run, so
// a stale fade notices after its wait and leaves without raising Showed.
engine::Task<> ComicsPagePart::Animate(int run) {
  co_await engine::Delay(_showDelay);
  float t = 0;
  while (run == _run && t <= _showTime) {
    t += static_cast<float>(kStep);
    // With a show time of 0.5 the alpha grows by 0.02 a step, and min holds the final overshoot at
    // 1. A show time of 0 divides to infinity, so a single step shows the panel fully.
    SetAlpha(std::min(t / _showTime, 1.f));
    co_await engine::Delay(kStep);
  }
  if (run != _run) co_return;
  // The panel rests for a second show time before it reports: with a delay of 1 and a show time of
  // 0.5, Showed comes about 2 seconds after the start.
  co_await engine::Delay(_showTime);
  if (run != _run) co_return;
  SetAlpha(1);
  Showed.Invoke();
}

void ComicsPagePart::SkipAnimation() {
  ++_run;
  SetAlpha(1);
}

// --- ComicsPage --------------------------------------------------------------------------------

ComicsPage::ComicsPage(const ComicsPageData& data)
    : engine::Node("ComicsPage" + std::to_string(data.LevelId)), _levelId(data.LevelId) {
  SetHitTarget(true);
  _backgroundTransform = &AddMapImage(*this, "Background", MapSprite(data.Background, "ui/panel"),
                                      {0, 0}, {data.W, data.H});
  int i = 0;
  for (const ComicsPanelData& panel : data.Parts) {
    auto& part = AddChild<ComicsPagePart>("Part" + std::to_string(i++), panel);
    part.Showed.Add(*this, &ComicsPage::OnPartShowed);
    _comicsParts.push_back(&part);
  }
}

// The tighter side decides the scale: a 1000 x 1500 background in 1000 x 1400 gets min(1, 0.933),
// and a panel at x 300 moves to 280. Call it once per page, since the positions are multiplied in
// place and a second call would shrink them again.
void ComicsPage::Init(glm::vec2 size) {
  SetSize(size);
  const glm::vec2 background = _backgroundTransform->Size();
  // A background without a size would divide by zero below, so such a page keeps its unscaled
  // layout.
  if (background.x <= 0 || background.y <= 0) return;
  const float scale = std::min(size.x / background.x, size.y / background.y);
  _backgroundTransform->SetScale(scale);
  for (ComicsPagePart* part : _comicsParts) {
    part->SetScale(scale);
    part->SetPosition(glm::vec2(part->Position()) * scale);
  }
}

void ComicsPage::ShowComics(bool animated) {
  _animatedCount = 0;
  // This path raises no AnimationEnded; ComicsScreen already counts such pages as finished.
  if (!animated) {
    SetImagesVisible(true);
    return;
  }
  // A page without panels has nothing to fade in: its animation ends at once, as no panel would
  // ever report and the screen would wait for ever on a page whose tap only skips.
  if (_comicsParts.empty()) {
    AnimationEnded.Invoke();
    return;
  }
  // All fades start together, and only the panels' own ShowDelay values put them in sequence.
  for (ComicsPagePart* part : _comicsParts) part->AnimatePart();
}

void ComicsPage::OnPartShowed() {
  if (++_animatedCount == static_cast<int>(_comicsParts.size())) AnimationEnded.Invoke();
}

// Stopped panels no longer report, so _animatedCount would stay short of the total; the page
// raises AnimationEnded itself.
void ComicsPage::SkipAnimation() {
  for (ComicsPagePart* part : _comicsParts) part->SkipAnimation();
  AnimationEnded.Invoke();
}

void ComicsPage::SetImagesVisible(bool visible) {
  for (ComicsPagePart* part : _comicsParts) part->SetPartVisible(visible);
}

// Both points have y up. A move of exactly 100 is still a tap, and an exact diagonal counts as
// vertical. From (0, 0) to (-150, 40) the swipe is (-1, 0), the way the finger moved.
void ComicsPage::Gesture(glm::vec2 press, glm::vec2 release) {
  const glm::vec2 delta = release - press;
  if (glm::length(delta) <= kTapDistance) {
    Clicked.Invoke();
    return;
  }
  if (std::abs(delta.x) > std::abs(delta.y)) {
    Swiped.Invoke(delta.x < 0 ? glm::ivec2(-1, 0) : glm::ivec2(1, 0));
  } else {
    Swiped.Invoke(delta.y < 0 ? glm::ivec2(0, -1) : glm::ivec2(0, 1));
  }
}

bool ComicsPage::OnPointerDown(const engine::PointerEvent& event) {
  _startPosition = event.Position;
  return true;
}

bool ComicsPage::OnPointerUp(const engine::PointerEvent& event) {
  // The screen's y runs down; the gesture's directions are told with y up.
  Gesture({_startPosition.x, -_startPosition.y}, {event.Position.x, -event.Position.y});
  return true;
}

// --- ComicsScreen ------------------------------------------------------------------------------

ComicsScreen::ComicsScreen(core::PopupManager& popups, player_data::UserModel* user)
    : AbstractPopupBase("ComicsScreen", popups), _userModel(user) {
  auto& dimmer = widgets::AddDimmer(*this);
  SetDarkBackground(dimmer);
  // "Tap to continue" stands below the page, over the dimmer: a tap there counts as on the page.
  dimmer.OnClick.Add(*this, &ComicsScreen::OnPageClicked);
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  _scrollViewRect = &panel.AddChild<engine::Node>("Window");
  _scrollViewRect->SetSize(kWindowSize);
  _scrollViewRect->SetPosition(glm::vec2(0, kWindowY));
  _scrollViewRect->SetClipsChildren(true);
  _comicsHolder = &_scrollViewRect->AddChild<engine::Node>("Strip");
  _hintText = &widgets::AddLabel(panel, "Hint", "", {900, 90}, 52, widgets::LabelStyle::Title);
  _hintText->SetPosition(glm::vec2(0, kHintY));
}

void ComicsScreen::OnShow(const std::any& args) {
  _args = std::any_cast<const ComicsScreenArgs&>(args);
  // Pages without an animation count as finished from the start, so the first tap on them closes
  // the screen.
  _isAnimationEnded = !_args.IsNewComics;
  _isTransitioning = false;
  _hintText->SetText(
      Localized(_args.IsNewComics || _args.ComicsPages.size() <= 1 ? kTapToContinue : kSwipe));
  float x = 0;
  for (const ComicsPageData& data : _args.ComicsPages) {
    auto& page = _comicsHolder->AddChild<ComicsPage>(data);
    page.Init(kWindowSize);
    page.SetPosition(glm::vec2(x, 0));
    x += kWindowSize.x;
    page.Clicked.Add(*this, &ComicsScreen::OnPageClicked);
    page.Swiped.Add(*this, &ComicsScreen::OnPageSwiped);
    if (_args.IsNewComics) page.AnimationEnded.Add(*this, &ComicsScreen::OnAnimationEnded);
    _pages.push_back(&page);
  }
}

void ComicsScreen::OnShowLate() {
  for (ComicsPage* page : _pages) page->ShowComics(_args.IsNewComics);
}

void ComicsScreen::OnAnimationEnded() {
  // The flag lets a showing be recorded once, however often the signal comes. The page counts as
  // watched from here on, before the popup is closed.
  if (_isAnimationEnded || _pages.empty()) return;
  if (_userModel) _userModel->SetComicsWatched(_pages.front()->LevelId());
  _isAnimationEnded = true;
  _hintText->SetText(Localized(kTapToContinue));
}

void ComicsScreen::OnPageClicked() {
  if (_isAnimationEnded) {
    Hide();
  } else if (!_pages.empty()) {
    // This raises AnimationEnded, which sets _isAnimationEnded, so the next tap closes the screen.
    _pages.front()->SkipAnimation();
  }
}

void ComicsScreen::OnPageSwiped(glm::ivec2 direction) {
  // A swipe during a slide is dropped: its target would be reckoned from a point between two pages
  // and leave the strip out of step with the window.
  if (direction.x == 0 || _isTransitioning) return;
  _isTransitioning = true;
  // Direction -1 takes the strip from 0 to -1000, which brings the page at x 1000 into the window.
  const float to = _comicsHolder->Position().x + kWindowSize.x * static_cast<float>(direction.x);
  engine::MoveLocalTo(*_comicsHolder, {to, 0}, kSlideSeconds).OnComplete([this] {
    _isTransitioning = false;
  });
}

void ComicsScreen::OnHide() {
  for (ComicsPage* page : _pages) page->Destroy();
  _pages.clear();
  // Without this the next showing would start at the page last slid to.
  _comicsHolder->SetPosition(glm::vec2(0, 0));
}

// --- ComicsController --------------------------------------------------------------------------

ComicsController::ComicsController(core::PopupManager& popups, player_data::UserModel& user)
    : _popups(popups), _user(user) {}

// Can be called repeatedly: the list is replaced and ComicsUpdate raised each time, while the
// closing signal is connected once. Until the popup is found, _isInited stays false and each call
// looks for it again.
void ComicsController::InitChaptersComics(std::vector<ComicsPageData> pages) {
  _chapterComics = std::move(pages);
  ComicsUpdate.Invoke();
  if (_isInited) return;
  _comicsScreen = _popups.GetPopupByType(core::PopupType::Comics);
  if (!_comicsScreen) return;
  _comicsScreen->OnClosePopup.Add(*this, &ComicsController::OnComicsClosed);
  _isInited = true;
}

std::shared_ptr<core::Awaiter<>> ComicsController::TryShowComics(int comicsId) {
  _awaiter = std::make_shared<core::Awaiter<>>();
  // The reference keeps the awaiter locked until OnComicsClosed releases it. If there is nothing
  // to show it is released before the return, so the caller does not wait.
  _awaiter->AddRef();
  auto awaiter = _awaiter;
  const ComicsPageData* page = GetComicsPageById(comicsId);
  if (!page || IsComicsSeen(comicsId) || !_comicsScreen) {
    awaiter->Release();
    return awaiter;
  }
  ShowComics(ComicsScreenArgs{.IsNewComics = true, .ComicsPages = {*page}});
  return awaiter;
}

void ComicsController::ShowComics(ComicsScreenArgs args) {
  if (!_awaiter) {
    _awaiter = std::make_shared<core::Awaiter<>>();
    _awaiter->AddRef();
  }
  _popups.ShowPopupByTypeAndArgs(core::PopupType::Comics, std::move(args));
}

void ComicsController::OnComicsClosed() {
  // ShowComics keeps an existing awaiter even if it was released earlier, so the lock is checked
  // to avoid a second release.
  if (_awaiter && _awaiter->IsLocked()) _awaiter->Release();
  ComicsClosed.Invoke();
}

bool ComicsController::IsComicsSeen(int id) const {
  const auto& watched = _user.GetComicsWatched();
  return std::find(watched.begin(), watched.end(), id) != watched.end();
}

// The pointer leads into _chapterComics and holds only until InitChaptersComics replaces the list.
const ComicsPageData* ComicsController::GetComicsPageById(int id) const {
  for (const ComicsPageData& page : _chapterComics) {
    if (page.LevelId == id) return &page;
  }
  return nullptr;
}

// Only the first page counts, and the comparison is strict: if it belongs to level 5, the lowest
// argument that gives true is 6.
bool ComicsController::IsComicsAvailable(int lastPassedLevel) const {
  return !_chapterComics.empty() && _chapterComics.front().LevelId < lastPassedLevel;
}

// The copies come in the chapter's order, not in the order of watching.
std::vector<ComicsPageData> ComicsController::GetWatchedComics() const {
  std::vector<ComicsPageData> watched;
  for (const ComicsPageData& page : _chapterComics) {
    if (IsComicsSeen(page.LevelId)) watched.push_back(page);
  }
  return watched;
}

}  // namespace map
