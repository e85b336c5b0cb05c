#pragma once

// A chapter's story in comic pages. A page belongs to a level and shows once, when the player
// returns to the map after first winning that level: its panels fade in one after another, a tap
// completes them or closes the page, and the page is then remembered as seen.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>
#include <glm/vec2.hpp>

#include "core/awaiter.h"
#include "core/popups/popup.h"
#include "engine/json_fwd.h"
#include "engine/node.h"
#include "engine/signal.h"
#include "engine/task.h"

namespace core {
class PopupManager;
}
namespace engine {
class Image;
class Text;
}  // namespace engine
namespace player_data {
class UserModel;
}

namespace map {

/// One panel of a page: a picture placed relative to the page's centre (y up).
struct ComicsPanelData {
  std::string Sprite;
  float X = 0;
  float Y = 0;
  float W = 0;
  float H = 0;
  float ShowDelay = 0;
  float ShowTime = 0.5f;
};
BOOST_DESCRIBE_STRUCT(ComicsPanelData, (), (Sprite, X, Y, W, H, ShowDelay, ShowTime))

/// A page template of the chapter's comics ("ChapterComics{N}": {"Pages": [...]}).
struct ComicsPageData {
  std::int32_t LevelId = 0;
  std::string Background;
  float W = 1000;
  float H = 1500;
  std::vector<ComicsPanelData> Parts;
};
BOOST_DESCRIBE_STRUCT(ComicsPageData, (), (LevelId, Background, W, H, Parts))

/// Reads the "Pages" of a comics bundle. Throws engine::json::JsonError.
std::vector<ComicsPageData> ReadComicsPages(const engine::json::Json& json);

/// A panel: fades in after its delay and reports when it is fully shown.
class ComicsPagePart : public engine::Node {
 public:
  /// The fade's step.
  static constexpr double kStep = 0.01;

  ComicsPagePart(std::string name, const ComicsPanelData& data);

  engine::Signal<> Showed;

  void SetAlpha(float alpha);
  float PartAlpha() const { return _alpha; }
  void SetPartVisible(bool visible) { SetAlpha(visible ? 1 : 0); }
  /// Starts the fade.
  void AnimatePart();
  /// Stops the fade and shows the panel.
  void SkipAnimation();

 private:
  engine::Task<> Animate(int run);

  engine::Image* _image = nullptr;
  float _showDelay = 0;
  float _showTime = 0.5f;
  float _alpha = 0;
  int _run = 0;
};

/// A page: its background and panels. A tap (a release within 100 pixels of the press) raises
/// `Clicked`; a longer one raises `Swiped` with its main direction.
class ComicsPage : public engine::Node {
 public:
  static constexpr float kTapDistance = 100;

  explicit ComicsPage(const ComicsPageData& data);

  engine::Signal<> Clicked;
  engine::Signal<glm::ivec2> Swiped;
  engine::Signal<> AnimationEnded;

  int LevelId() const { return _levelId; }
  /// Fits the background inside `size`.
  void Init(glm::vec2 size);
  void ShowComics(bool animated);
  void SkipAnimation();
  void SetImagesVisible(bool visible);
  const std::vector<ComicsPagePart*>& Parts() const { return _comicsParts; }
  /// The gesture from a press to a release (what the pointer handlers feed).
  void Gesture(glm::vec2 press, glm::vec2 release);

 protected:
  bool OnPointerDown(const engine::PointerEvent& event) override;
  bool OnPointerUp(const engine::PointerEvent& event) override;
  bool OnDrag(const engine::PointerEvent&) override { return true; }
  bool OnBeginDrag(const engine::PointerEvent&) override { return true; }
  bool OnEndDrag(const engine::PointerEvent&) override { return true; }

 private:
  void OnPartShowed();

  int _levelId = 0;
  engine::Image* _backgroundTransform = nullptr;
  std::vector<ComicsPagePart*> _comicsParts;
  glm::vec2 _startPosition{0, 0};
  int _animatedCount = 0;
};

struct ComicsScreenArgs {
  /// A page shown for the first time, with its animation.
  bool IsNewComics = false;
  std::vector<ComicsPageData> ComicsPages;
};

/// The comics screen (popup type Comics): the pages side by side in a strip that slides.
class ComicsScreen : public core::AbstractPopupBase {
 public:
  static constexpr double kSlideSeconds = 0.5;

  ComicsScreen(core::PopupManager& popups, player_data::UserModel* user);

  core::PopupType Type() const override { return core::PopupType::Comics; }
  const std::vector<ComicsPage*>& Pages() const { return _pages; }
  engine::Node& Holder() const { return *_comicsHolder; }

  void OnPageClicked();
  void OnPageSwiped(glm::ivec2 direction);

 protected:
  void OnShow(const std::any& args) override;
  void OnShowLate() override;
  void OnHide() override;

 private:
  void OnAnimationEnded();

  player_data::UserModel* _userModel;
  engine::Node* _comicsHolder = nullptr;
  engine::Node* _scrollViewRect = nullptr;
  engine::Text* _hintText = nullptr;
  ComicsScreenArgs _args;
  std::vector<ComicsPage*> _pages;
  bool _isAnimationEnded = false;
  bool _isTransitioning = false;
};

/// Holds the current chapter's pages and shows the one of a level after its first win.
class ComicsController : public engine::Owner {
 public:
  ComicsController(core::PopupManager& popups, player_data::UserModel& user);

  /// Keeps the chapter's pages (the map calls it for every page it builds).
  void InitChaptersComics(std::vector<ComicsPageData> pages);
  /// Completes once the level's page has been seen, or at once when there is none or it was seen.
  std::shared_ptr<core::Awaiter<>> TryShowComics(int comicsId);
  void ShowComics(ComicsScreenArgs args);
  bool IsComicsSeen(int id) const;
  const ComicsPageData* GetComicsPageById(int id) const;
  bool IsComicsAvailable(int lastPassedLevel) const;
  std::vector<ComicsPageData> GetWatchedComics() const;

  engine::Signal<> ComicsClosed;
  engine::Signal<> ComicsUpdate;

 private:
  void OnComicsClosed();

  core::PopupManager& _popups;
  player_data::UserModel& _user;
  std::vector<ComicsPageData> _chapterComics;
  core::IPopup* _comicsScreen = nullptr;
  std::shared_ptr<core::Awaiter<>> _awaiter;
  bool _isInited = false;
};

}  // namespace map
