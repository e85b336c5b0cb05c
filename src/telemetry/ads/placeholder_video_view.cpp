#include "telemetry/ads/placeholder_video_view.h"

#include <cmath>

#include <fmt/format.h>

#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/scheduler.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"

namespace telemetry {
namespace {

/// The screen stands a little below the middle, clear of the level HUD's avatar and counters above
/// it (they end 555 above the centre), its ribbon and close button included.
constexpr glm::vec2 kScreenSize{920, 1080};
constexpr glm::vec2 kScreenPosition{0, 40};
constexpr glm::vec2 kBarSize{700, 56};

std::string Localized(std::string_view key) { return engine::Localization::Current().Get(key); }

}  // namespace

PlaceholderVideoView::PlaceholderVideoView() : engine::Node(kName) {
  namespace widgets = core::widgets;
  widgets::AddDimmer(*this, "AdBackground");
  engine::Image& screen = widgets::AddPanel(*this, "AdScreen", kScreenSize);
  screen.SetPosition(kScreenPosition);
  widgets::AddRibbon(screen, "AdRibbon", Localized("adVideoRibbon"), 700)
      .SetPosition(glm::vec2(0, -470));
  widgets::AddLabel(screen, "AdTitle", Localized("adVideoTitle"), {760, 120}, 64,
                    widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(0, -270));
  widgets::AddImage(screen, "AdPicture", "ui/icons/video", {260, 260})
      .SetPosition(glm::vec2(0, -50));
  _placement = &widgets::AddLabel(screen, "AdPlacement", "", {760, 80}, 40);
  _placement->SetPosition(glm::vec2(0, 140));
  _bar = &screen.AddChild<widgets::ProgressBar>("AdProgress", kBarSize);
  _bar->SetPosition(glm::vec2(0, 280));
  _countdown = &widgets::AddLabel(screen, "AdCountdown", "", {760, 90}, 48);
  _countdown->SetPosition(glm::vec2(0, 380));
  // In the screen's top left corner: a popup's own close stands in its top right one, and the
  // second tap of a quick double tap on this one must not close the shop the video came from.
  engine::Button& close = widgets::AddCloseButton(screen, "AdClose");
  close.SetPosition(glm::vec2(-kScreenSize.x * 0.5f + 40, -kScreenSize.y * 0.5f + 40));
  close.OnClick.Add(*this, [] { platform::TovPlugin::CloseVideo(); });
  SetActive(false);
  platform::TovPlugin::SetVideoSurface(this);
}

PlaceholderVideoView::~PlaceholderVideoView() { platform::TovPlugin::SetVideoSurface(nullptr); }

void PlaceholderVideoView::Present(const std::string& placement, double seconds) {
  _duration = seconds;
  _secondsLeft = seconds;
  _playing = true;
  ShowReward(placement);
  ShowCountdown();
  SetActive(true);
  SetAsLastSibling();
}

void PlaceholderVideoView::ShowReward(const std::string& placement) {
  // The reward in the player's words. No screen offers a video for a placement without rules,
  // and such a placement has no words: its line stays empty rather than show a bare name.
  const std::string key = RewardTextKey(placement);
  const engine::Localization& texts = engine::Localization::Current();
  const bool known = texts.Has(key);
  _placement->SetText(known ? texts.Get(key) : std::string());
  _placement->SetActive(known);
}

void PlaceholderVideoView::Dismiss() {
  _playing = false;
  SetActive(false);
}

void PlaceholderVideoView::Update() {
  if (!_playing) return;
  _secondsLeft = std::max(0.0, _secondsLeft - engine::kStepSeconds);
  ShowCountdown();
  if (_secondsLeft <= 0) {
    _playing = false;
    platform::TovPlugin::VideoFinished();
  }
}

void PlaceholderVideoView::ShowCountdown() {
  _bar->SetProgress(_duration <= 0 ? 1.0f : static_cast<float>(1.0 - _secondsLeft / _duration));
  _countdown->SetText(_secondsLeft > 0 ? fmt::format(fmt::runtime(Localized("adVideoCountdown")),
                                                     static_cast<int>(std::ceil(_secondsLeft)))
                                       : Localized("adVideoRewardEarned"));
}

}  // namespace telemetry
