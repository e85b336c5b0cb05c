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
constexpr float kCaptionWidth = kRowWidth - kControlWidth - 60;
/// Long lists stay on screen: their items are lower than the field itself.
constexpr float kListItemHeight = 72;
constexpr engine::Color kLocked = engine::Color::FromHex(0x8a7d73);

engine::Node& AddRow(engine::Node& panel, const std::string& name, std::string caption, float y,
                     float captionWidth = kCaptionWidth) {
  auto& row = widgets::AddInset(panel, name + "Row", {kRowWidth, kRowHeight});
  row.SetPosition(glm::vec2(0, y));
  auto& label = widgets::AddLabel(row, "Caption", std::move(caption),
                                  {captionWidth, kRowHeight - 20}, kFontSize);
  label.SetAlignment(engine::TextAlign::Left);
  label.SetPosition(glm::vec2(-kRowWidth / 2 + 30 + captionWidth / 2, 0));
  return row;
}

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
  _label->SetAutoSize(20, kFontSize);
  _input->OnDisplayChanged.Add(*this, [this] { Refresh(); });
  Refresh();
}

void TextField::SetInteractable(bool interactable) {
  _input->SetEnabled(interactable);
  if (!interactable) _input->Unfocus();
  Refresh();
}

void TextField::Refresh() {
  std::string shown = _input->DisplayText();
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
  _dropdown->DecorateItem = [](engine::Button& item, const std::string& option, int) {
    const glm::vec2 itemSize = item.Size();
    auto& back = widgets::AddImage(item, "Back", "ui/panel", itemSize, true);
    back.SetPosition(itemSize * 0.5f);
    auto& label = widgets::AddLabel(item, "Label", option, itemSize - glm::vec2(24, 8), 34);
    label.SetWrap(false);
    label.SetAutoSize(16, 34);
    label.SetPosition(itemSize * 0.5f);
  };
  _dropdown->OnChanged.Add(*this, [this](int) { Refresh(); });
}

void DropdownField::Fill(std::vector<std::string> options) {
  _dropdown->SetOptions(std::move(options));
  _dropdown->SetValue(0, false);
  Refresh();
}

void DropdownField::Select(int index) {
  _dropdown->SetValue(index, false);
  Refresh();
}

void DropdownField::Refresh() { _caption->SetText(_dropdown->Caption()); }

SliderField::SliderField(std::string name, glm::vec2 size) : engine::Node(name + "Field") {
  SetPivot(kCentre);
  SetSize(size);
  _slider = &AddChild<engine::Slider>(std::move(name));
  _slider->SetPivot(kCentre);
  _slider->SetSize(size);
  widgets::AddImage(*_slider, "Back", "ui/bar_back", size, true);
  auto& fill = widgets::AddImage(*_slider, "Fill", "ui/bar_fill", size, true);
  _slider->Fill = &fill;
  auto& handle =
      widgets::AddImage(*_slider, "Handle", "ui/icons/star", {size.y * 1.4f, size.y * 1.4f});
  _slider->Handle = &handle;
}

TextField& AddTextField(engine::Node& panel, std::string name, std::string caption, float y) {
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
