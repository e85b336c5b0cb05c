/*
 * Builds and runs three popups shown over a level: a banner with the squad colours of a combo, a
 * fixed shuffle banner and a two-page hint. The constructors build the node trees once and later
 * showings reuse them, except for the buff icons, which are cloned afresh. ComboPopup does its
 * work in OnShow: it reads the arguments, refills the buff row, moves portraits into holders and
 * centres them. In HintPopup a touch goes from SwipeArea to PointerDown and PointerUp, becomes a
 * direction, and returns through the Swiped signal to OnSwiped, which switches pages.
 */
#include "level_ui/in_level_popups.h"

#include <algorithm>
#include <cmath>

#include "core/audio/audio_manager.h"
#include "core/features/feature_utils.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/input.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/ui/button.h"
#include "level/constants/audio_constants.h"
#include "level/economy/reward_entities.h"

namespace level_ui {
namespace {

/// The hint's panel stands this far below the middle, so that its ribbon and close button stay
/// clear of the level HUD's avatar and counters (their row ends 555 above the middle).
constexpr float kHintPanelDrop = 110;

namespace widgets = core::widgets;

constexpr float kIconSize = 150;
// Ten more than the portrait's width, which leaves a gap of 10 between neighbours.
constexpr float kHolderSpacing = 160;
constexpr float kBuffSize = 64;
constexpr double kPopSeconds = 0.25;

// The popups call this from their constructors, so a text is looked up once, in the language
// current when the popup is built.
std::string InLevelPopupsLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

/// The portrait of a squad colour.
std::string_view ColorPortrait(int color) {
  static constexpr std::string_view kPortraits[] = {"",
                                                    "units/cat_blue",
                                                    "units/cat_red",
                                                    "units/cat_green",
                                                    "units/cat_purple",
                                                    "units/cat_yellow",
                                                    "units/cat_pink"};
  // The table is indexed by the colour itself, so entry 0 is only a filler. Anything outside 1 to
  // 6 falls back to blue, which also keeps the index inside the table: 3 gives green, while 0 and
  // 7 both give blue.
  return color >= 1 && color <= 6 ? kPortraits[color] : std::string_view("units/cat_blue");
}

/// The buff's own picture from the reward picture table (its kind in its colour), or "" when the
/// table has none.
std::string BuffSprite(const level::ActiveEffect& buff) {
  // A temporary reward is filled in just to ask it for its picture, so the popup needs no picture
  // table of its own.
  level::ActiveEffectRewardEntity reward;
  reward._unitColor = buff.UnitColor;
  reward._activeEffectType = buff.Type;
  return reward.GetSprite();
}

/// Takes the touches of the hint popup's pages and reports where they went down and came up.
class SwipeArea : public engine::Node {
 public:
  SwipeArea(std::string name, HintPopup& popup, glm::vec2 size)
      : Node(std::move(name)), _popup(popup) {
    SetPivot({0.5f, 0.5f});
    SetSize(size);
    SetHitTarget(true);
  }

 protected:
  bool OnPointerDown(const engine::PointerEvent& event) override {
    // Both ends of a touch are reported in world coordinates, so the popup can subtract one from
    // the other.
    _popup.PointerDown(event.WorldPosition());
    return true;
  }
  bool OnPointerUp(const engine::PointerEvent& event) override {
    _popup.PointerUp(event.WorldPosition());
    return true;
  }

 private:
  HintPopup& _popup;
};

}  // namespace

// `features` may be null; OnShow then skips the buffs, whose nodes are left hidden here.
ComboPopup::ComboPopup(core::PopupManager& popups, const core::FeatureUtils* features)
    : AbstractPopupBase("ComboPopup", popups), _features(features) {
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  // Over the board's top, under the HUD's counters, which the banner would otherwise cut through.
  panel.SetPosition(glm::vec2(0, -330));
  _content = &panel.AddChild<engine::Node>("Content");
  widgets::AddRibbon(*_content, "Ribbon", InLevelPopupsLocalized("combo_title"), 980)
      .SetPosition(glm::vec2(0, -140));
  // The icons' row is moved as a whole so that however many colours show, they stand centred.
  _iconsRow = &_content->AddChild<engine::Node>("Icons");
  _holderForComboOne = &_iconsRow->AddChild<engine::Node>("HolderOne");
  for (int i = 0; i < kHolders; ++i) {
    _iconHolders[i] = &_iconsRow->AddChild<engine::Node>("Holder" + std::to_string(i));
    // Spreads the holders evenly about the row's middle. A row of four would stand at -240, -80,
    // 80 and 240; dividing by 2.0f keeps the half steps.
    _iconHolders[i]->SetPosition(
        glm::vec2((static_cast<float>(i) - (kHolders - 1) / 2.0f) * kHolderSpacing, 0));
  }
  // Icons are indexed by colour, starting at 1. They begin as hidden children of the row, and
  // Place later moves them into a holder.
  for (int color = 1; color <= kColors; ++color) {
    _icons[color] = &widgets::AddImage(*_iconsRow, "Icon" + std::to_string(color),
                                       ColorPortrait(color), {kIconSize, kIconSize});
    _icons[color]->SetActive(false);
  }
  _activeBuffsBackground = &widgets::AddInset(*_content, "BuffsBack", {700, 96});
  _activeBuffsBackground->SetPosition(glm::vec2(0, 130));
  _activeBuffsItems = &_content->AddChild<engine::Node>("BuffsItems");
  _activeBuffsItems->SetPosition(glm::vec2(0, 130));
  _activeBuffsList = &_activeBuffsItems->AddChild<engine::Node>("BuffsList");
  // Kept outside the buff list, so that clearing the list leaves the template in place for the
  // next showing.
  _buffTemplate =
      &widgets::AddImage(*_content, "BuffTemplate", "ui/icons/buff", {kBuffSize, kBuffSize});
  _buffTemplate->SetActive(false);
  _activeBuffsBackground->SetActive(false);
  _activeBuffsItems->SetActive(false);
}

engine::Node* ComboPopup::SlotOf(int color) const {
  engine::Image& icon = Icon(color);
  // A hidden icon still hangs on the holder it last stood in, so the parent means something only
  // while the icon is active.
  if (!icon.IsActiveSelf()) return nullptr;
  return icon.Parent();
}

// The icon is moved, not copied, so a colour can stand in one slot at a time. Position and scale
// are reset after the move so that nothing carries over from its former place.
void ComboPopup::Place(int color, engine::Node& slot) {
  engine::Image& icon = *_icons.at(color);
  icon.SetParent(slot, false);
  icon.SetPosition(glm::vec2(0));
  icon.SetScale(1.0f);
  icon.SetActive(true);
}

void ComboPopup::OnShow(const std::any& args) {
  // The cast throws std::bad_any_cast unless the caller passed exactly a ComboPopupArgs.
  const auto& data = std::any_cast<const battle_view::ComboPopupArgs&>(args);
  std::vector<int> colors;
  for (const auto& [color, _] : data.ColorData) colors.push_back(static_cast<int>(color));
  // Portraits from an earlier showing must go first: the centring further down counts whichever
  // icons are active.
  for (int color = 1; color <= kColors; ++color) _icons[color]->SetActive(false);
  _buffTemplate->SetActive(false);

  if (_features && _features->IsActiveEffectsEnabled()) {
    std::vector<level::ActiveEffect> buffs;
    for (const auto& [_, unit] : data.ColorData) {
      buffs.insert(buffs.end(), unit.ActiveActiveEffects.begin(), unit.ActiveActiveEffects.end());
    }
    // The stable sort keeps buffs of equal type in the order they were gathered: types 2, 1, 2
    // from blue, red and green become red's 1, then blue's 2, then green's 2.
    std::stable_sort(buffs.begin(), buffs.end(), [](const auto& a, const auto& b) {
      return static_cast<int>(a.Type) < static_cast<int>(b.Type);
    });
    // Destroyed icons can still be listed among the children, so the placing loop below skips them
    // and counts with an index of its own.
    for (engine::Node* child : _activeBuffsList->Children()) child->Destroy();
    int made = 0;
    for (const level::ActiveEffect& buff : buffs) {
      // The buff's own colour is tested, not that of the unit it was gathered from; buffs for
      // colours outside this combo are left out.
      if (std::find(colors.begin(), colors.end(), static_cast<int>(buff.UnitColor)) ==
          colors.end()) {
        continue;
      }
      auto copy = _buffTemplate->Clone();
      engine::Node& icon = _activeBuffsList->Adopt(std::move(copy));
      icon.SetName("Buff" + std::to_string(made));
      // The copy comes from a hidden template, so it has to be switched on.
      icon.SetActive(true);
      if (const std::string sprite = BuffSprite(buff); !sprite.empty()) {
        // Without a picture of its own, the buff keeps the template's general icon. The cast holds
        // because the template is an Image.
        static_cast<engine::Image&>(icon).SetSprite(sprite);
      }
      ++made;
    }
    // Icons stand 76 apart, 64 of width plus a gap of 12, about the middle: three of them land at
    // -76, 0 and 76.
    const float left = -(kBuffSize + 12) * static_cast<float>(made - 1) / 2;
    int index = 0;
    for (engine::Node* icon : _activeBuffsList->Children()) {
      if (icon->IsDestroyed()) continue;
      icon->SetPosition(glm::vec2(left + (kBuffSize + 12) * static_cast<float>(index++), 0));
    }
    // With no matching buff, the backing is hidden too instead of showing as an empty strip.
    _activeBuffsBackground->SetActive(made > 0);
    _activeBuffsItems->SetActive(made > 0);
  }

  if (colors.size() == 1) {
    Place(colors.front(), *_holderForComboOne);
  } else if (!colors.empty()) {
    std::vector<engine::Node*> slots(_iconHolders.begin(), _iconHolders.end());
    // The red squad always stands in the second place.
    constexpr int kRed = 2;
    // Red and its holder leave both lists together, so the loop below can fill the remaining
    // holders without knowing about red.
    if (const auto red = std::find(colors.begin(), colors.end(), kRed); red != colors.end()) {
      Place(kRed, *slots[1]);
      colors.erase(red);
      slots.erase(slots.begin() + 1);
    }
    std::sort(colors.begin(), colors.end());
    // The remaining colours go in from the highest number down. For 1, 2 and 4, red (2) takes the
    // second holder, 4 the first and 1 the third. The loop ends with the shorter list, so if
    // holders run out, the lowest colours are not shown.
    for (std::size_t i = 0; i < slots.size() && i < colors.size(); ++i) {
      Place(colors[colors.size() - 1 - i], *slots[i]);
    }
  }
  // The shown slots sit centred whatever their number.
  float minX = 0, maxX = 0;
  // Makes the first icon set both bounds; otherwise the initial 0 would count as a position. In a
  // row of four with the first two filled, the bounds are -240 and -80, so the row shifts by 160
  // and the icons stand at -80 and 80. Holder positions are relative to the row, so shifts do not
  // add up between showings.
  bool first = true;
  for (int color = 1; color <= kColors; ++color) {
    if (!_icons[color]->IsActiveSelf()) continue;
    const float x = _icons[color]->Parent()->Position().x;
    minX = first ? x : std::min(minX, x);
    maxX = first ? x : std::max(maxX, x);
    first = false;
  }
  _iconsRow->SetPosition(glm::vec2(-(minX + maxX) / 2, 0));

  core::AudioManager::PlayAudio(level::AudioConstants::ComboVisualSound2,
                                core::AudioPlayMode::Overlay, 1.0f, core::PlaybackType::Sound);
  // The small scale is set at once, so the first frame does not show the banner at full size.
  // OutBack then carries it slightly past 1 before it settles.
  _content->SetScale(0.3f);
  _animation = engine::ScaleTo(*_content, 1.0f, kPopSeconds).SetEase(engine::Ease::OutBack);
}

void ComboPopup::OnHide() {
  // Hiding may come before the pop has finished, and the tween must not go on scaling the content.
  // The next OnShow sets the scale again.
  if (_animation.IsValid()) _animation.Kill();
  for (int color = 1; color <= kColors; ++color) _icons[color]->SetActive(false);
}

// Has no show or hide step, since nothing on it changes; how long it stays up is decided by
// whoever shows it.
ShufflePopup::ShufflePopup(core::PopupManager& popups) : AbstractPopupBase("ShufflePopup", popups) {
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  widgets::AddRibbon(panel, "Banner", InLevelPopupsLocalized("shuffle_title"), 860);
  // The line stands over the board's units: a backing of its own keeps it readable.
  widgets::AddImage(panel, "TextBack", "ui/counter", {660, 80}, true)
      .SetPosition(glm::vec2(0, 110));
  widgets::AddLabel(panel, "Text", InLevelPopupsLocalized("shuffle_text"), {620, 70}, 44,
                    widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(0, 110));
}

HintPopup::HintPopup(core::PopupManager& popups) : AbstractPopupBase("HintPopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  const glm::vec2 size{920, 1180};
  auto& panel = widgets::AddPanel(*this, "Panel", size);
  panel.SetPosition(glm::vec2(0, kHintPanelDrop));
  SetPanel(panel);
  widgets::AddRibbon(panel, "Header", InLevelPopupsLocalized("hint_title"), 690)
      .SetPosition(glm::vec2(0, -size.y / 2));
  // The area is 980 high, so it ends 490 from the middle, short of the centres of the ribbon at
  // -590 and the close button at -550.
  panel.AddChild<SwipeArea>("SwipeArea", *this, glm::vec2(size.x, size.y - 200));

  auto page = [&](std::string name, std::initializer_list<int> colors, std::string_view text,
                  std::string_view icon) {
    auto& node = panel.AddChild<engine::Node>(std::move(name));
    widgets::AddInset(node, "Picture", {760, 420}).SetPosition(glm::vec2(0, -220));
    int i = 0;
    for (int color : colors) {
      // Portraits stand 180 apart about the middle: page one's three at -180, 0 and 180, page
      // two's four at -270, -90, 90 and 270.
      widgets::AddImage(node, "Cat" + std::to_string(i), ColorPortrait(color), {170, 170})
          .SetPosition(glm::vec2((static_cast<float>(i) - (colors.size() - 1) / 2.0f) * 180, -240));
      ++i;
    }
    if (!icon.empty()) {
      widgets::AddImage(node, "Mark", icon, {120, 120}).SetPosition(glm::vec2(0, -80));
    }
    widgets::AddLabel(node, "Text", InLevelPopupsLocalized(text), {760, 300}, 48)
        .SetPosition(glm::vec2(0, 140));
    return &node;
  };
  // Both pages occupy the same place and neither is hidden here; OnShow makes the first one
  // visible alone.
  _page1 = page("Page1", {1, 1, 1}, "hint_page_1", "ui/icons/hint");
  _page2 = page("Page2", {2, 2, 2, 2}, "hint_page_2", "ui/icons/star");
  widgets::AddLabel(panel, "Swipe", InLevelPopupsLocalized("hint_swipe"), {760, 50}, 36)
      .SetPosition(glm::vec2(0, 340));
  _gotItButton = &widgets::AddButton(panel, "GotIt", widgets::ButtonColor::Green,
                                     InLevelPopupsLocalized("hint_got_it"), {380, 140});
  _gotItButton->SetPosition(glm::vec2(0, 470));
  _closeButton = &widgets::AddCloseButton(panel);
  _closeButton->SetPosition(glm::vec2(size.x / 2 - 40, -size.y / 2 + 40));
}

glm::ivec2 HintPopup::SwipeDirection(glm::vec2 from, glm::vec2 to) {
  const glm::vec2 delta = to - from;
  // A move of exactly kSwipeLength still counts as no swipe, reported as (0, 0).
  if (std::hypot(delta.x, delta.y) <= kSwipeLength) return {0, 0};
  // Screen y grows downwards; a swipe's "down" is negative y.
  if (std::abs(delta.x) >= std::abs(delta.y)) return {delta.x < 0 ? -1 : 1, 0};
  return {0, delta.y > 0 ? -1 : 1};
}

void HintPopup::OnShow() {
  _page1->SetActive(true);
  _page2->SetActive(false);
  // The page reset above runs on each showing, but the handlers are added only once until OnHide
  // removes them, so one click never closes twice.
  if (_bound) return;
  _bound = true;
  Swiped.Add(*this, &HintPopup::OnSwiped);
  _closeButton->OnClick.Add(*this, &HintPopup::Close);
  _gotItButton->OnClick.Add(*this, &HintPopup::Close);
}

void HintPopup::OnHide() {
  if (!_bound) return;
  _bound = false;
  Swiped.Remove(*this, &HintPopup::OnSwiped);
  _closeButton->OnClick.Remove(*this, &HintPopup::Close);
  _gotItButton->OnClick.Remove(*this, &HintPopup::Close);
}

void HintPopup::Close() { Hide(); }

void HintPopup::PointerDown(glm::vec2 position) { _pointerDown = position; }

void HintPopup::PointerUp(glm::vec2 position) {
  // Swiped has a listener of this popup only between OnShow and OnHide; with no listeners the
  // direction is not worked out. Short touches are still sent, as (0, 0), and listeners have to
  // ignore them.
  if (Swiped.IsEmpty()) return;
  Swiped.Invoke(SwipeDirection(_pointerDown, position));
}

void HintPopup::OnSwiped(glm::ivec2 direction) {
  // Swiping left moves on and swiping right moves back, without wrapping round: a left swipe on
  // the second page changes nothing. Vertical swipes and (0, 0) match neither branch.
  if (direction == glm::ivec2(-1, 0)) {
    _page2->SetActive(true);
    _page1->SetActive(false);
  } else if (direction == glm::ivec2(1, 0)) {
    _page1->SetActive(true);
    _page2->SetActive(false);
  }
}

// The page's active flag is the only record of which page is up, so both pages must be switched
// together, as OnShow and OnSwiped do.
bool HintPopup::IsFirstPageShown() const { return _page1->IsActiveSelf(); }

}  // namespace level_ui
