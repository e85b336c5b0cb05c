#pragma once

#include <string>

#include "engine/tween.h"
#include "engine/ui/control.h"

namespace engine {

/// A button: shows its normal, pressed or disabled look, shrinks a little while held, plays its
/// click sound and raises OnClick when released over itself.
///
///   Button& play = panel.AddChild<Button>("Play");
///   play.SetSize({400, 140});
///   play.Looks = {&green, &greenPressed, &grey};
///   play.OnClick.Add(*this, &LevelPopup::OnPlay);
class Button : public Control {
 public:
  /// How far a held button shrinks, and how fast.
  static constexpr float kPressScale = 0.94f;
  static constexpr double kPressSeconds = 0.08;
  static constexpr const char* kDefaultClickSound = "click_1";

  explicit Button(std::string name);

  ControlLooks Looks;
  /// The id given to the click sound hook; empty for a silent button.
  std::string ClickSound = kDefaultClickSound;
  /// Whether a held button shrinks.
  bool ScalesOnPress = true;

  Signal<> OnClick;
  /// The pointer went down on the button, and came up again (wherever).
  Signal<> OnPress;
  Signal<> OnRelease;

  bool IsPressed() const { return _pressed; }
  /// Clicks the button as a tap would (when enabled and active).
  void Click();

 protected:
  /// A copy has the looks of its own subtree and no subscribers.
  Button(const Button& other);
  std::unique_ptr<Node> CloneThis() const override;
  void OnCloned(const Node& original) override;
  void RefreshLook() override;
  void OnDisable() override;
  bool OnPointerDown(const PointerEvent& event) override;
  bool OnPointerUp(const PointerEvent& event) override;
  bool OnPointerClick(const PointerEvent& event) override;

 private:
  void SetPressed(bool pressed);

  bool _pressed = false;
  glm::vec2 _restScale{1, 1};
  Tween _pressTween;
};

}  // namespace engine
