#pragma once

// The developer screens' fields, composed from the widget kit: a choice list, a text field and a
// slider, each on an inset with its caption at the left.
//
//   auto& server = devtools::AddTextField(panel, "ServicesUrl", loc.Get("setup_services"), y);
//   server.Input().SetText(ApiUtils::GetServicesEndPoint());

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/node.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_input.h"

namespace engine {
class Image;
class Text;
class Toggle;
}  // namespace engine

namespace devtools {

/// The width of a field row and of the control at its right.
inline constexpr float kRowWidth = 900;
inline constexpr float kRowHeight = 100;
inline constexpr float kControlWidth = 520;

/// A one-line text field on an inset; the label shows the text (or the placeholder) with a caret
/// while it has the keyboard.
class TextField : public engine::Node {
 public:
  TextField(std::string name, glm::vec2 size);
  engine::TextInput& Input() { return *_input; }
  const engine::TextInput& Input() const { return *_input; }
  engine::Text& Label() { return *_label; }
  /// Whether a tap gives it the keyboard; a locked field is greyed.
  void SetInteractable(bool interactable);

 private:
  void Refresh();

  engine::TextInput* _input = nullptr;
  engine::Text* _label = nullptr;
};

/// A choice list on an inset: the caption of the chosen option, and a list of kit insets.
class DropdownField : public engine::Node {
 public:
  DropdownField(std::string name, glm::vec2 size);
  engine::Dropdown& Dropdown() { return *_dropdown; }
  const engine::Dropdown& Dropdown() const { return *_dropdown; }
  /// Replaces the options, the first chosen, without telling the listeners. `icons` may give a
  /// picture to each option (an empty name: none), shown before its text in the list and in the
  /// caption.
  void Fill(std::vector<std::string> options, std::vector<std::string> icons = {});
  /// Chooses an option without telling the listeners.
  void Select(int index);
  /// The chosen option's text.
  std::string Caption() const { return _dropdown->Caption(); }
  /// The picture of option `index`; empty when it has none.
  std::string Icon(int index) const;
  engine::Image& CaptionIcon() { return *_captionIcon; }

 private:
  void Refresh();

  engine::Dropdown* _dropdown = nullptr;
  engine::Text* _caption = nullptr;
  engine::Image* _captionIcon = nullptr;
  /// Shared with the list's decoration, which outlives no field but is copied with its dropdown.
  std::shared_ptr<std::vector<std::string>> _icons = std::make_shared<std::vector<std::string>>();
};

/// A track with a fill and a handle, for whole numbers or fractions.
class SliderField : public engine::Node {
 public:
  SliderField(std::string name, glm::vec2 size);
  engine::Slider& Slider() { return *_slider; }

 private:
  engine::Slider* _slider = nullptr;
};

/// A row at height `y`: the caption on the left, the field on the right. Each control is named
/// `name`; the row is `name` + "Row".
TextField& AddTextField(engine::Node& panel, std::string name, std::string caption, float y);
DropdownField& AddDropdownField(engine::Node& panel, std::string name, std::string caption,
                                float y);
/// A row with an on/off switch named `name` at its right.
engine::Toggle& AddSwitchField(engine::Node& panel, std::string name, std::string caption, float y);
/// An on/off switch of the kit's look.
engine::Toggle& AddToggle(engine::Node& parent, std::string name, glm::vec2 size);

}  // namespace devtools
