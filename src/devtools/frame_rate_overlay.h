#pragma once

#include <string_view>

#include "engine/node.h"

namespace engine {
class FPSDisplay;
class Toggle;
}  // namespace engine

namespace devtools {

/// The frame time and rate along the top of the screen, over everything else a developer start
/// draws. Off until the cheat panel's switch turns it on; the switch's stored state holds across
/// relaunches.
///
/// It has a screen camera of its own, drawn after every other camera (the level's effects that
/// fly over the HUD included) and showing only `kLayer`, which the popups' camera leaves out.
class FrameRateOverlay : public engine::Node {
 public:
  /// The drawing layer of the display alone.
  static constexpr int kLayer = 30;
  /// Above the board's, the popups' and the over-the-HUD cameras.
  static constexpr int kCameraDepth = 100;
  /// The stored preference of the cheat panel's switch: 1 shown, 0 (and absent) hidden.
  static constexpr std::string_view kSwitchKey = "ShowFrameRate";

  FrameRateOverlay();

  /// Shows or hides the display; while hidden its camera draws nothing and costs nothing.
  void Show(bool on);
  bool IsShown() const { return IsActiveSelf(); }
  /// Follows `toggle`'s changes for as long as this overlay lives.
  void FollowSwitch(engine::Toggle& toggle);

  engine::FPSDisplay& Display() const { return *_display; }

 private:
  engine::FPSDisplay* _display = nullptr;
};

}  // namespace devtools
