/*
 * Lays three pages side by side on one strip behind a clipping window, and turns them by letting
 * an animator slide the strip. Pointer down and up are reduced to a direction that is raised
 * through Swiped; the popup hears its own signal and turns the direction into the animator's Next
 * or Prev trigger. It listens to that signal and to its button only between OnShow and OnHide,
 * with _listening keeping the two in step. Node, clip and state names must agree, as the animator
 * finds its parts by them.
 */
#include "tutorial/active_effects_map_popup.h"

#include <string>

#include "battle/moves/swipe_component.h"
#include "core/widgets/widgets.h"
#include "engine/animator.h"
#include "engine/input.h"
#include "engine/localization.h"

namespace tutorial {
namespace {

namespace widgets = core::widgets;

constexpr glm::vec2 kPanelSize{900, 1240};
constexpr float kPageWidth = 900;
// Serves as both the clip length and the cross-fade time.
constexpr double kTurnSeconds = 0.3;

// Title and Text are localization keys, looked up when the popup is built; Icon is a sprite name.
struct Page {
  const char* Icon;
  const char* Title;
  const char* Text;
};

// The three kinds, each on a colour that the lessons give it.
constexpr Page kPageTexts[ActiveEffectsMapTutorialPopup::kPages] = {
    {"rewards/boosted_attack_green", "boosted_attack_title", "activeEffectsTutorialBoosted"},
    {"rewards/backup_attack_blue", "backup_attack_title", "activeEffectsTutorialBackup"},
    {"rewards/splash_attack_red", "splash_attack_title", "activeEffectsTutorialSplash"},
};

// Counts from one: index 0 gives "Page1". States and clips share the name, so a state finds its
// clip by it.
std::string PageName(int index) { return "Page" + std::to_string(index + 1); }

/// A state per page holding the strip where that page shows; the turns cross-fade between them,
/// so the strip slides.
std::shared_ptr<const engine::AnimatorController> PageTurns() {
  auto controller = std::make_shared<engine::AnimatorController>();
  for (int i = 0; i < ActiveEffectsMapTutorialPopup::kPages; ++i) {
    // The strip moves opposite to the page: page index 2 sits at 1800 on the strip, so the strip
    // goes to -1800 to bring it to the window's centre.
    const float x = -kPageWidth * static_cast<float>(i);
    // Both keys hold the same x, so the clip itself stands still and only the cross-fade moves the
    // strip.
    controller->Clips.push_back({.Name = PageName(i),
                                 .Duration = kTurnSeconds,
                                 .Tracks = {{.Path = "Strip",
                                             .Property = engine::AnimatedProperty::PositionX,
                                             .Keys = {{0, {x}}, {kTurnSeconds, {x}}}}}});
    controller->States.push_back({.Name = PageName(i), .Clip = PageName(i)});
    // Links neighbours both ways and stops before the last page, so there is no wrap-around: three
    // pages give 0-1 and 1-2, four transitions in all.
    if (i + 1 < ActiveEffectsMapTutorialPopup::kPages) {
      controller->Transitions.push_back({.From = PageName(i),
                                         .To = PageName(i + 1),
                                         .Conditions = {{"Next"}},
                                         .Duration = kTurnSeconds});
      controller->Transitions.push_back({.From = PageName(i + 1),
                                         .To = PageName(i),
                                         .Conditions = {{"Prev"}},
                                         .Duration = kTurnSeconds});
    }
  }
  controller->DefaultState = PageName(0);
  return controller;
}

}  // namespace

ActiveEffectsMapTutorialPopup::ActiveEffectsMapTutorialPopup(core::PopupManager& popups)
    : AbstractPopupBase("ActiveEffectsMapTutorialPopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& loc = engine::Localization::Current();
  auto& panel = widgets::AddPanel(*this, "Panel", kPanelSize);
  // The panel catches the drags that turn the pages (they bubble up to the popup).
  panel.SetHitTarget(true);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", loc.Get("activeEffectsTutorialTitle"), 760)
      .SetPosition(glm::vec2(0, -kPanelSize.y / 2 + 20));
  auto& window = panel.AddChild<engine::Node>("Window");
  window.SetSize({kPageWidth, 860});
  // The window is exactly one page wide; without clipping, the neighbouring pages would show
  // beside it.
  window.SetClipsChildren(true);
  _animator = &window.AddChild<engine::Animator>("Pages", PageTurns());
  // The name must stay "Strip", the path that the clips' tracks animate.
  auto& strip = _animator->AddChild<engine::Node>("Strip");
  for (int i = 0; i < kPages; ++i) {
    auto& page = strip.AddChild<engine::Node>(PageName(i));
    page.SetPosition(glm::vec2(kPageWidth * static_cast<float>(i), 0));
    // Added before the icon at the same centre, so that the glow lies behind it.
    widgets::AddImage(page, "Glow", "tutorial/glow", {420, 420}).SetPosition(glm::vec2(0, -200));
    widgets::AddImage(page, "Icon", kPageTexts[i].Icon, {260, 260}).SetPosition(glm::vec2(0, -200));
    widgets::AddLabel(page, "Title", loc.Get(kPageTexts[i].Title), {760, 90}, 64,
                      widgets::LabelStyle::Title)
        .SetPosition(glm::vec2(0, 40));
    auto& text = widgets::AddLabel(page, "Text", loc.Get(kPageTexts[i].Text), {720, 260}, 42);
    text.SetWrap(true);
    text.SetPosition(glm::vec2(0, 220));
  }
  widgets::AddLabel(panel, "SwipeHint", loc.Get("activeEffectsTutorialSwipe"), {760, 60}, 36)
      .SetPosition(glm::vec2(0, kPanelSize.y / 2 - 250));
  _gotItButton = &widgets::AddButton(panel, "GotIt", widgets::ButtonColor::Green,
                                     loc.Get("lineTaptoClose"), {380, 130});
  _gotItButton->SetPosition(glm::vec2(0, kPanelSize.y / 2 - 120));
}

void ActiveEffectsMapTutorialPopup::OnShow() { OnShow(std::any{}); }

void ActiveEffectsMapTutorialPopup::OnShow(const std::any& args) {
  AbstractPopupBase::OnShow(args);
  // The base sees every show, but a second show without a hide must not subscribe again, or one
  // swipe would be handled twice.
  if (_listening) return;
  _listening = true;
  Swiped.Add(*this, &ActiveEffectsMapTutorialPopup::OnSwiped);
  _gotItButton->OnClick.Add(*this, &ActiveEffectsMapTutorialPopup::Hide);
}

void ActiveEffectsMapTutorialPopup::OnHide() {
  AbstractPopupBase::OnHide();
  if (!_listening) return;
  _listening = false;
  Swiped.Remove(*this, &ActiveEffectsMapTutorialPopup::OnSwiped);
  _gotItButton->OnClick.Remove(*this, &ActiveEffectsMapTutorialPopup::Hide);
}

bool ActiveEffectsMapTutorialPopup::OnPointerDown(const engine::PointerEvent& event) {
  // Kept until the release, which measures the swipe from here.
  _startPosition = event.Position;
  return true;
}

bool ActiveEffectsMapTutorialPopup::OnPointerUp(const engine::PointerEvent& event) {
  // Nobody listens while the popup is not shown, so the direction need not be worked out.
  if (Swiped.IsEmpty()) return true;
  const level::GridCell way =
      battle::SwipeUtils::GetSwipedDirection(_startPosition, event.Position);
  Swiped.Invoke(glm::ivec2(way.X, way.Y));
  return true;
}

void ActiveEffectsMapTutorialPopup::OnSwiped(glm::ivec2 direction) {
  // A left swipe has a negative x and asks for the next page; a vertical swipe or a short drag has
  // x 0 and sets no trigger.
  if (direction.x < 0) {
    // Drops an opposite request still waiting, such as a Prev made on the first page, where no
    // transition takes it; it could otherwise turn the page back later.
    _animator->ResetTrigger("Prev");
    _animator->SetTrigger("Next");
  } else if (direction.x > 0) {
    _animator->ResetTrigger("Next");
    _animator->SetTrigger("Prev");
  }
}

}  // namespace tutorial
