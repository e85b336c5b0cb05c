#pragma once

#include <string>
#include <string_view>

#include "engine/node.h"
#include "platform/ads_plugin.h"

namespace engine {
class Text;
}
namespace core::widgets {
class ProgressBar;
}

namespace telemetry {

/// The desktop's stand-in for an ad network's video: a screen over everything with a countdown.
/// Letting it run to its end earns the reward; the close button ("AdClose") ends it at any time,
/// before the end without a reward. It registers itself as the ads plugin's video surface.
class PlaceholderVideoView : public engine::Node, public platform::IAdsVideoSurface {
 public:
  static constexpr const char* kName = "AdVideo";

  /// The text key of the line that says what a placement's video earns ("adVideoForLevelEnd").
  static std::string RewardTextKey(std::string_view placement) {
    return "adVideoFor" + std::string(placement);
  }

  PlaceholderVideoView();
  ~PlaceholderVideoView() override;

  void Present(const std::string& placement, double seconds) override;
  void Dismiss() override;
  void Update() override;

 private:
  void ShowReward(const std::string& placement);
  void ShowCountdown();

  engine::Text* _placement = nullptr;
  engine::Text* _countdown = nullptr;
  core::widgets::ProgressBar* _bar = nullptr;
  double _duration = 0;
  double _secondsLeft = 0;
  bool _playing = false;
};

}  // namespace telemetry
