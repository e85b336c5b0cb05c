/*
 * Builds captioned rows for developer screens by wrapping engine input controls in nodes that add
 * the kit's pictures and labels. Each Add function makes a row, puts the caption at its left and
 * places the control at its right. The text and dropdown fields draw their own labels, so a change
 * in the control has to pass through Refresh to become visible. Positions are measured from the
 * centre of the parent, which is why the arithmetic works in half widths.
 */
#include "devtools/dev_widgets.h"

#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/text/text.h"
#include "engine/ui/toggle.h"

namespace devtools {
namespace {

namespace widgets = core::widgets;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr float kFontSize = 40;
// 900 - 520 - 60 = 320. The 60 covers the 30 before the caption, the 20 after the control and a
// gap of 10 between them.
constexpr float kCaptionWidth = kRowWidth - kControlWidth - 60;
/// Long lists stay on screen: their items are lower than the field itself.
constexpr float kListItemHeight = 72;
/// An option's picture is this much lower than its item, and this far from its left edge.
constexpr float kListIconMargin = 16;
constexpr float kListIconInset = 20;
constexpr engine::Color kLocked = engine::Color::FromHex(0x8a7d73);

engine::Node& AddRow(engine::Node& panel, const std::string& name, std::string caption, float y,
                     float captionWidth = kCaptionWidth) {
  auto& row = widgets::AddInset(panel, name + "Row", {kRowWidth, kRowHeight});
  row.SetPosition(glm::vec2(0, y));
  auto& label = widgets::AddLabel(row, "Caption", std::move(caption),
                                  {captionWidth, kRowHeight - 20}, kFontSize);
  label.SetAlignment(engine::TextAlign::Left);
  // Turns a left margin of 30 into a centre position: with the default width of 320, -450 + 30 +
  // 160 = -260, so the caption spans -420 to -100.
  label.SetPosition(glm::vec2(-kRowWidth / 2 + 30 + captionWidth / 2, 0));
  return row;
}

// Centre of a control whose right edge is 20 inside the row: 450 - 20 - 260 = 170, so it spans -90
// to 430.
glm::vec2 ControlPlace() { return {kRowWidth / 2 - 20 - kControlWidth / 2, 0}; }

}  // namespace

TextField::TextField(std::string name, glm::vec2 size) : engine::Node(name + "Field") {
  SetPivot(kCentre);
  SetSize(size);
  widgets::AddImage(*this, "Back", "ui/panel_inner", size, true);
  _input = &AddChild<engine::TextInput>(std::move(name));
  _input->SetPivot(kCentre);
  _input->SetSize(size);
  _label = &widgets::AddLabel(*this, "Text", "", size - glm::vec2(30, 16), kFontSize);
  _label->SetWrap(false);
  // With wrapping off, a long text shrinks from 40 down to 20 to fit the line.
  _label->SetAutoSize(20, kFontSize);
  _input->OnDisplayChanged.Add(*this, [this] { Refresh(); });
  Refresh();
}

void TextField::SetInteractable(bool interactable) {
  _input->SetEnabled(interactable);
  // Locking a field that is being typed in must also take the keyboard away, or it would go on
  // showing the caret.
  if (!interactable) _input->Unfocus();
  Refresh();
}

void TextField::Refresh() {
  std::string shown = _input->DisplayText();
  // While focused, the typed text replaces the display text, so an empty field shows a bare caret
  // instead of its placeholder.
  if (_input->IsFocused()) shown = _input->Text() + "|";
  _label->SetText(std::move(shown));
  _label->SetColor(_input->IsEnabled() ? widgets::palette::Ink : kLocked);
}

DropdownField::DropdownField(std::string name, glm::vec2 size) : engine::Node(name + "Field") {
  SetPivot(kCentre);
  SetSize(size);
  _dropdown = &AddChild<engine::Dropdown>(std::move(name));
  _dropdown->SetPivot(kCentre);
  _dropdown->SetSize(size);
  _dropdown->ItemHeight = kListItemHeight;
  widgets::AddImage(*_dropdown, "Back", "ui/panel_inner", size, true);
  // The caption keeps clear of the arrow at the right.
  _caption = &widgets::AddLabel(*_dropdown, "Caption", "", size - glm::vec2(90, 16), kFontSize);
  _caption->SetWrap(false);
  _caption->SetAutoSize(20, kFontSize);
  _caption->SetPosition(glm::vec2(-30, 0));
  widgets::AddLabel(*_dropdown, "Arrow", "v", {40, size.y - 16}, kFontSize,
                    widgets::LabelStyle::Number)
      .SetPosition(glm::vec2(size.x / 2 - 34, 0));
  // Hidden until the chosen option has a picture.
  _captionIcon = &widgets::AddImage(*_dropdown, "CaptionIcon", "", glm::vec2(size.y - 24));
  _captionIcon->SetPosition(glm::vec2(-size.x / 2 + 12 + (size.y - 24) / 2, 0));
  _captionIcon->SetActive(false);
  // The lambda holds the same shared vector as the field, so pictures written later by Fill reach
  // it. Fill must therefore change the vector's contents; pointing _icons at a new vector would
  // leave the list with the old pictures.
  _dropdown->DecorateItem = [icons = _icons](engine::Button& item, const std::string& option,
                                             int index) {
    // The item's origin is its centre, as every node's.
    const glm::vec2 itemSize = item.Size();
    widgets::AddImage(item, "Back", "ui/panel", itemSize, true);
    // A picture, when the option has one, stands at the left and the text keeps clear of it.
    float indent = 0;
    // The picture list may be shorter than the options, or hold empty names; such items get text
    // alone.
    if (index >= 0 && index < static_cast<int>(icons->size()) && !(*icons)[index].empty()) {
      const float side = itemSize.y - kListIconMargin;
      widgets::AddImage(item, "Icon", (*icons)[index], glm::vec2(side))
          .SetPosition(glm::vec2(-itemSize.x / 2 + kListIconInset + side / 2, 0));
      // For an item 72 high the side is 56 and the indent 76. The label becomes 76 narrower and
      // moves right by 38, so its right edge stays 12 from the item's edge and its left edge
      // starts 12 past the picture.
      indent = side + kListIconInset;
    }
    auto& label =
        widgets::AddLabel(item, "Label", option, itemSize - glm::vec2(24 + indent, 8), 34);
    label.SetWrap(false);
    label.SetAutoSize(16, 34);
    label.SetPosition(glm::vec2(indent / 2, 0));
  };
  // Covers choices made in the list. Fill and Select set the value without notifying, so they call
  // Refresh themselves.
  _dropdown->OnChanged.Add(*this, [this](int) { Refresh(); });
}

void DropdownField::Fill(std::vector<std::string> options, std::vector<std::string> icons) {
  *_icons = std::move(icons);
  _dropdown->SetOptions(std::move(options));
  _dropdown->SetValue(0, false);
  Refresh();
}

std::string DropdownField::Icon(int index) const {
  if (index < 0 || index >= static_cast<int>(_icons->size())) return {};
  return (*_icons)[index];
}

void DropdownField::Select(int index) {
  _dropdown->SetValue(index, false);
  Refresh();
}

void DropdownField::Refresh() {
  _caption->SetText(_dropdown->Caption());
  const std::string icon = Icon(_dropdown->Value());
  _captionIcon->SetActive(!icon.empty());
  if (!icon.empty()) _captionIcon->SetSprite(icon);
  // The caption keeps clear of the arrow at the right, and of the picture at the left.
  const glm::vec2 size = Size();
  // In a 520 by 84 field the indent is 72: the caption shrinks from 430 to 358 and its centre
  // moves from -30 to 6. The right edge stays at 185, clear of the arrow, and the left edge moves
  // from -245 to -173, clear of the picture.
  const float indent = icon.empty() ? 0 : size.y - 12;
  _caption->SetSize(size - glm::vec2(90 + indent, 16));
  _caption->SetPosition(glm::vec2(-30 + indent / 2, 0));
}

SliderField::SliderField(std::string name, glm::vec2 size) : engine::Node(name + "Field") {
  SetPivot(kCentre);
  SetSize(size);
  _slider = &AddChild<engine::Slider>(std::move(name));
  _slider->SetPivot(kCentre);
  _slider->SetSize(size);
  widgets::AddImage(*_slider, "Back", "ui/bar_back", size, true);
  auto& fill = widgets::AddImage(*_slider, "Fill", "ui/bar_fill", size, true);
  // The slider gets plain pointers to the fill and the handle, which are its own child nodes.
  _slider->Fill = &fill;
  auto& handle =
      widgets::AddImage(*_slider, "Handle", "ui/icons/star", {size.y * 1.4f, size.y * 1.4f});
  _slider->Handle = &handle;
}

TextField& AddTextField(engine::Node& panel, std::string name, std::string caption, float y) {
  // The row copies the name before the next statement moves it away; swapping them would name the
  // row from an emptied string. A name "Server" gives the nodes ServerRow, ServerField and Server,
  // nested in that order.
  engine::Node& row = AddRow(panel, name, std::move(caption), y);
  auto& field = row.AddChild<TextField>(std::move(name), glm::vec2(kControlWidth, kRowHeight - 16));
  field.SetPosition(ControlPlace());
  return field;
}

DropdownField& AddDropdownField(engine::Node& panel, std::string name, std::string caption,
                                float y) {
  engine::Node& row = AddRow(panel, name, std::move(caption), y);
  auto& field =
      row.AddChild<DropdownField>(std::move(name), glm::vec2(kControlWidth, kRowHeight - 16));
  field.SetPosition(ControlPlace());
  return field;
}

engine::Toggle& AddToggle(engine::Node& parent, std::string name, glm::vec2 size) {
  auto& toggle = parent.AddChild<engine::Toggle>(std::move(name), false);
  toggle.SetSize(size);
  toggle.OnLook = &widgets::AddImage(toggle, "On", "ui/toggle_on", size);
  toggle.OffLook = &widgets::AddImage(toggle, "Off", "ui/toggle_off", size);
  return toggle;
}

engine::Toggle& AddSwitchField(engine::Node& panel, std::string name, std::string caption,
                               float y) {
  constexpr glm::vec2 kToggleSize{150, 84};
  // The switch is narrow: the caption has most of the row.
  engine::Node& row = AddRow(panel, name, std::move(caption), y, kRowWidth - kToggleSize.x - 120);
  auto& toggle = AddToggle(row, std::move(name), kToggleSize);
  toggle.SetPosition(glm::vec2(kRowWidth / 2 - 40 - kToggleSize.x / 2, 0));
  return toggle;
}

}  // namespace devtools
