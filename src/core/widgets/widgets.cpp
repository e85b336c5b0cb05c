/*
 * Builds the kit's pictures, labels, buttons and bars as children of a given parent. The pictures
 * and labels are made by AddImage and AddLabel, which set a centred pivot, the size and the look;
 * the compound builders then shift their parts into place. Counter and ProgressBar keep a pointer
 * to the child that they update later.
 */
#include "core/widgets/widgets.h"

#include <algorithm>

#include "core/widgets/backdrop.h"
#include "engine/screen.h"

namespace core::widgets {
namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};
// Left free on each side of a button's label, so it is subtracted twice.
constexpr float kButtonLabelInset = 36;
constexpr float kCloseButtonSize = 128;
constexpr float kRibbonHeight = 150;
constexpr float kCounterHeight = 84;
constexpr float kCounterIcon = 100;
// Titles and numbers carry a dark outline of this many pixels, as the art does.
constexpr int kTitleOutline = 6;
constexpr int kNumberOutline = 4;
constexpr std::string_view kPanelSprite = "ui/panel";
constexpr std::string_view kInsetSprite = "ui/panel_inner";

std::string_view ButtonSprite(ButtonColor color) {
  switch (color) {
    case ButtonColor::Green:
      return "ui/button_green";
    case ButtonColor::Blue:
      return "ui/button_blue";
    case ButtonColor::Red:
      return "ui/button_red";
    case ButtonColor::Grey:
      return "ui/button_grey";
  }
  return "ui/button_grey";
}

}  // namespace

engine::Image& AddImage(engine::Node& parent, std::string name, std::string_view sprite,
                        glm::vec2 size, bool sliced) {
  auto& image = parent.AddChild<engine::Image>(std::move(name));
  // An empty name leaves the image without a sprite, as the dimmer's plainly coloured shade needs.
  if (!sprite.empty()) image.SetSprite(sprite);
  // The tag follows from the sprite and not from the builder, so a panel picture added directly
  // through AddImage gets it too.
  if (IsBackdropSprite(sprite)) image.SetTag(std::string(kBackdropTag));
  image.SetPivot(kCentre);
  image.SetSize(size);
  if (sliced) image.SetType(engine::Image::Type::Sliced);
  return image;
}

// The font size is the upper end of a range that reaches down to its half: a label asked for at 40
// may shrink to 20. Only the Body style turns wrapping on here.
engine::Text& AddLabel(engine::Node& parent, std::string name, std::string text, glm::vec2 size,
                       float fontSize, LabelStyle style) {
  auto& label = parent.AddChild<engine::Text>(std::move(name));
  label.SetPivot(kCentre);
  label.SetSize(size);
  label.SetAlignment(engine::TextAlign::Center, engine::TextVerticalAlign::Middle);
  switch (style) {
    case LabelStyle::Body:
      label.SetFont(std::string(kBodyFont));
      label.SetColor(palette::Ink);
      label.SetWrap(true);
      break;
    case LabelStyle::Title:
      label.SetFont(std::string(kTitleFont));
      label.SetColor(engine::Color::White());
      label.SetOutline(kTitleOutline, palette::Outline);
      break;
    case LabelStyle::Number:
      label.SetFont(std::string(kTitleFont));
      label.SetColor(engine::Color::White());
      label.SetOutline(kNumberOutline, palette::Outline);
      break;
  }
  // Long words in other languages shrink rather than spill out of their box.
  label.SetAutoSize(fontSize * 0.5f, fontSize);
  label.SetText(std::move(text));
  return label;
}

// Gives the button three pictures of the same size, listed in Looks as normal, pressed and
// disabled. The label is a child of the button itself and not of one picture, so every state
// shares it.
engine::Button& AddButton(engine::Node& parent, std::string name, ButtonColor color,
                          std::string label, glm::vec2 size) {
  auto& button = parent.AddChild<engine::Button>(std::move(name));
  button.SetPivot(kCentre);
  button.SetSize(size);
  // The pressed picture's name is derived from this one, "ui/button_blue" giving
  // "ui/button_blue_pressed", so each colour needs both pictures.
  const std::string sprite(ButtonSprite(color));
  auto& normal = AddImage(button, "Normal", sprite, size, true);
  auto& pressed = AddImage(button, "Pressed", sprite + "_pressed", size, true);
  auto& disabled = AddImage(button, "Disabled", "ui/button_grey", size, true);
  button.Looks = {&normal, &pressed, &disabled};
  // On a button of 400 by 150 the label's box is 328 by 93 and its font between 31.5 and 63.
  auto& text =
      AddLabel(button, "Label", std::move(label), {size.x - kButtonLabelInset * 2, size.y * 0.62f},
               size.y * 0.42f, LabelStyle::Number);
  text.SetPosition(glm::vec2(0, -size.y * 0.04f));
  return button;
}

// Finds the label by the name that AddButton gives it, so the two must change together. A child of
// another type yields null.
engine::Text* ButtonLabel(engine::Button& button) {
  return dynamic_cast<engine::Text*>(button.FindChild("Label"));
}

// Returns the toggle, while y moves the whole row. The label spans x from -330 to 110 of a row
// that reaches from -360 to 360, which leaves the right end to the toggle.
engine::Toggle& AddSwitchRow(engine::Node& panel, std::string name, std::string label, float y) {
  constexpr glm::vec2 kToggleSize{150, 84};
  auto& row = AddInset(panel, name + "Row", {720, 110});
  row.SetPosition(glm::vec2(0, y));
  AddLabel(row, "Label", std::move(label), {440, 80}, 52).SetPosition(glm::vec2(-110, 0));
  // The name is moved from only here, after the row's own name has been built from it.
  auto& toggle = row.AddChild<engine::Toggle>(std::move(name), true);
  toggle.SetSize(kToggleSize);
  toggle.SetPosition(glm::vec2(240, 0));
  toggle.OnLook = &AddImage(toggle, "On", "ui/toggle_on", kToggleSize);
  toggle.OffLook = &AddImage(toggle, "Off", "ui/toggle_off", kToggleSize);
  return toggle;
}

engine::Button& AddCloseButton(engine::Node& parent, std::string name) {
  auto& button = parent.AddChild<engine::Button>(std::move(name));
  button.SetPivot(kCentre);
  button.SetSize({kCloseButtonSize, kCloseButtonSize});
  auto& normal = AddImage(button, "Normal", "ui/close_button", button.Size());
  auto& pressed = AddImage(button, "Pressed", "ui/close_button_pressed", button.Size());
  // The normal picture doubles as the disabled one, so a disabled close button looks no different.
  button.Looks = {&normal, &pressed, &normal};
  return button;
}

// Names are compared exactly, so a panel picture under a new name stays untagged until it is
// listed here.
bool IsBackdropSprite(std::string_view sprite) {
  return sprite == kPanelSprite || sprite == kInsetSprite;
}

engine::Image& AddPanel(engine::Node& parent, std::string name, glm::vec2 size) {
  return AddImage(parent, std::move(name), kPanelSprite, size, true);
}

engine::Image& AddInset(engine::Node& parent, std::string name, glm::vec2 size) {
  return AddImage(parent, std::move(name), kInsetSprite, size, true);
}

// The title's box is 280 narrower than the ribbon, so the width must be larger than that: 800
// leaves the title 520 by 90.
engine::Image& AddRibbon(engine::Node& parent, std::string name, std::string title, float width) {
  auto& ribbon = AddImage(parent, std::move(name), "ui/ribbon", {width, kRibbonHeight}, true);
  auto& label = AddLabel(ribbon, "Label", std::move(title), {width - 280, kRibbonHeight * 0.6f}, 72,
                         LabelStyle::Title);
  label.SetPosition(glm::vec2(0, -10));
  return ribbon;
}

// Returns a button so that the caller can act on taps beside a popup. Sound and press scaling are
// off, since the whole dimmed surface would otherwise click and scale when touched.
engine::Button& AddDimmer(engine::Node& parent, std::string name) {
  auto& dimmer = parent.AddChild<engine::Button>(std::move(name));
  dimmer.SetPivot(kCentre);
  // Wider and taller than the reference screen, so that a letterboxed window is covered too.
  const glm::vec2 size = engine::kReferenceSize * 3.0f;
  dimmer.SetSize(size);
  dimmer.ClickSound.clear();
  dimmer.ScalesOnPress = false;
  auto& shade = AddImage(dimmer, "Shade", "", size);
  shade.SetColor(palette::Dimmer);
  return dimmer;
}

// Sets the icon over the left end and the number in the rest. At a width of 300 the icon's centre
// is at -150 + 35 = -115, so it reaches from -165, 15 beyond the back, to -65; the number's box is
// 180 wide around 40, from -50 to 130.
Counter::Counter(std::string name, std::string_view icon, float width) : Node(std::move(name)) {
  SetPivot(kCentre);
  SetSize({width, kCounterHeight});
  AddImage(*this, "Back", "ui/counter", Size(), true);
  AddImage(*this, "Icon", icon, {kCounterIcon, kCounterIcon})
      .SetPosition(glm::vec2(-width / 2 + kCounterIcon * 0.35f, 0));
  _label = &AddLabel(*this, "Value", "0", {width - kCounterIcon - 20, kCounterHeight * 0.8f}, 50,
                     LabelStyle::Number);
  _label->SetPosition(glm::vec2(kCounterIcon * 0.4f, -2));
}

void Counter::SetValue(std::string text) { _label->SetText(std::move(text)); }

ProgressBar::ProgressBar(std::string name, glm::vec2 size, std::string_view back,
                         std::string_view fill)
    : Node(std::move(name)) {
  SetPivot(kCentre);
  SetSize(size);
  AddImage(*this, "Back", back, size, true);
  _fill = &AddImage(*this, "Fill", fill, size, true);
  // Comes last because SetProgress needs both the size and _fill; the bar starts with its fill
  // hidden.
  SetProgress(0);
}

void ProgressBar::SetProgress(float progress) {
  progress = std::clamp(progress, 0.0f, 1.0f);
  // The fill keeps its rounded ends: it grows from the left as a sliced picture, no narrower
  // than its two end caps, and is hidden when empty.
  const glm::vec2 size = Size();
  const float inset = size.y * 0.16f;
  const float full = size.x - inset * 2;
  const float caps = size.y - inset * 2;
  // In a bar of 500 by 50 the inset is 8, full is 484 and caps is 34. Half progress gives a width
  // of 242, while 5 percent would give 24.2 and is raised to 34.
  const float width = std::max(caps, full * progress);
  _fill->SetFill(engine::Image::FillMethod::Horizontal, engine::Image::FillOrigin::Left);
  _fill->SetSize({width, size.y - inset * 2});
  // Keeps the left end at -full / 2 for every width: in that bar at half progress the centre is
  // -242 + 121 = -121.
  _fill->SetPosition(glm::vec2(-full / 2 + width / 2, 0));
  _fill->SetShown(progress > 0);
  // Keeps the clamped progress and not the drawn share, which the minimum width can make larger.
  _fillAmount = progress;
}

engine::Image& AddCard(engine::Node& parent, std::string name, glm::vec2 size) {
  return AddImage(parent, std::move(name), "ui/card", size, true);
}

// The arrow is centred on the bubble's edge, so half of it stands outside: at a height of 200 it
// spans 82 to 118 around the edge at 100. The label's box leaves 24 free at each side and 18 above
// and below.
engine::Image& AddTooltip(engine::Node& parent, std::string name, std::string text,
                          glm::vec2 size) {
  auto& bubble = AddImage(parent, std::move(name), "ui/tooltip", size, true);
  AddImage(bubble, "Arrow", "ui/tooltip_arrow", {48, 36}).SetPosition(glm::vec2(0, size.y / 2));
  AddLabel(bubble, "Label", std::move(text), {size.x - 48, size.y - 36}, 40);
  return bubble;
}

}  // namespace core::widgets
