/*
 * Builds the loading screen and updates it from two bus events, with small nodes that animate its
 * labels. OnShow subscribes and resets the view to a caption with dots; a progress event swaps the
 * dots for the bar, and a file event replaces the caption with a counter. OnHide restores the
 * caption, unsubscribes and then calls OnFinish. The tips and the dots are endless tasks started
 * in OnEnable, which rely on OnDisable to end them.
 */
#include "core/dialogs/loading_popup.h"

#include <cmath>

#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/random.h"
#include "engine/screen.h"

namespace core {
namespace {
constexpr double kFillSeconds = 0.5;
constexpr float kNearlyZero = 1e-4f;
}  // namespace

// LoadMultipleChapters and CancelToken are left out, so two requests that differ just in those
// read the same.
std::string LoadingArgs::ToString() const {
  return "Range: [" + std::to_string(StartChapterId) + ", " + std::to_string(EndChapterId) +
         "]; Use Pre-load: " + (UsePreload ? "True" : "False");
}

LoadingTipsComponent::LoadingTipsComponent(engine::Text& text) : Node("LoadingTips"), _text(text) {}

void LoadingTipsComponent::OnEnable() {
  // OnEnable runs on every activation; without the clear the list would grow by 13 entries each
  // time.
  _tipsList.clear();
  for (int i = 1; i <= kTipCount; ++i) {
    _tipsList.push_back(engine::Localization::Current().Get("loadingTip" + std::to_string(i)));
  }
  ShowTips();
}

engine::Task<> LoadingTipsComponent::ShowTips() {
  while (true) {
    // The same tip may come twice in a row, as a plain draw gives.
    _text.SetText(_tipsList[engine::Random::Range(0, static_cast<int>(_tipsList.size()))]);
    co_await engine::Delay(TipChangeDelay);
  }
}

AnimatedDotsTextView::AnimatedDotsTextView(engine::Text& text, float dotShowDelay)
    : Node("AnimatedDots"), _text(text), _dotShowDelay(dotShowDelay) {}

void AnimatedDotsTextView::OnEnable() { Animate(); }

engine::Task<> AnimatedDotsTextView::Animate() {
  static constexpr const char* kDots[] = {"", ".", "..", "..."};
  // Steps go 0, 1, 2, 3 and wrap to 0, so at the default delay of 0.25 s a cycle takes one second.
  for (int step = 0;; step = (step + 1) % 4) {
    _text.SetText(kDots[step]);
    co_await engine::Delay(_dotShowDelay);
  }
}

CanvasFadeInTween::CanvasFadeInTween(float duration, float fromAlpha, float toAlpha)
    : Node("FadeIn"), _duration(duration), _fromAlpha(fromAlpha), _toAlpha(toAlpha) {}

void CanvasFadeInTween::OnEnable() {
  engine::Node* group = Parent();
  if (!group) return;
  group->SetAlpha(_fromAlpha);
  // Ends a fade left from an earlier enable, so that two tweens do not write the same alpha.
  _task.Kill();
  _task = engine::FadeTo(*group, _toAlpha, _duration);
}

ButtonWithTextView::ButtonWithTextView(engine::Button& button, engine::Text& text)
    : Node("ButtonWithText"), _button(button), _text(text) {}

void ButtonWithTextView::Update() {
  const bool enabled = _button.IsEnabled();
  // _wasEnabled starts true, so a button that begins enabled leaves the label's colour untouched
  // until it is first disabled.
  if (enabled == _wasEnabled) return;
  _wasEnabled = enabled;
  _text.SetColor(enabled ? EnableMaterial : DisableMaterial);
}

LoadingPopup::LoadingPopup(PopupManager& popups, EventAggregator& bus)
    : AbstractPopupBase("LoadingPopup", popups), _eventAggregator(bus) {
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  widgets::AddImage(panel, "Background", "loading/background", engine::kReferenceSize);
  widgets::AddImage(panel, "Logo", "loading/logo", {860, 250}).SetPosition(glm::vec2(0, -620));

  _text = &widgets::AddLabel(panel, "Caption", "", {900, 90}, 64, widgets::LabelStyle::Number);
  _text->SetPosition(glm::vec2(0, 650));
  auto& dotsLabel =
      widgets::AddLabel(panel, "Dots", "", {120, 90}, 64, widgets::LabelStyle::Number);
  // Left alignment keeps the first dot in place as more are added; centred text would shift at
  // each step.
  dotsLabel.SetAlignment(engine::TextAlign::Left);
  dotsLabel.SetPosition(glm::vec2(168, 650));
  _dots = &dotsLabel;
  // The animation is a child of the label, so deactivating the label through _dots stops it too.
  dotsLabel.AddChild<AnimatedDotsTextView>(dotsLabel);

  _progressBar = &panel.AddChild<widgets::ProgressBar>("ProgressBar", glm::vec2(760, 64),
                                                       "loading/bar_back", "loading/bar_fill");
  _progressBar->SetPosition(glm::vec2(0, 745));

  auto& tip = widgets::AddLabel(panel, "Tip", "", {900, 160}, 44);
  tip.SetColor(engine::Color::White());
  tip.SetOutline(3, widgets::palette::Outline);
  tip.SetPosition(glm::vec2(0, 850));
  tip.AddChild<LoadingTipsComponent>(tip);
}

void LoadingPopup::OnShow() {
  _eventAggregator.Add(*this, &LoadingPopup::OnProgress);
  _eventAggregator.Add(*this, &LoadingPopup::OnFilesProgress);
  _progressBar->SetActive(false);
  _progressBar->SetProgress(0);
  _text->SetText(engine::Localization::Current().Get(_localizationKey));
  _dots->SetActive(true);
}

void LoadingPopup::OnFilesProgress(LoadingFilesProgressChanged& event) {
  _text->SetText(std::to_string(event.CurrentFileNumber) + "/" + std::to_string(event.FilesCount));
}

void LoadingPopup::OnProgress(LoadingProgressChanged& event) {
  _dots->SetActive(false);
  _progressBar->SetActive(true);
  _currentTweener.Kill();
  const float target = event.Progress;
  // Both ends are set without animation: a target of 0 or 1 gets a duration of 0, while 0.4 is
  // reached over 0.5 s from the bar's current value.
  const bool atOnce = std::abs(target) < kNearlyZero || std::abs(target - 1) < kNearlyZero;
  widgets::ProgressBar* bar = _progressBar;
  _currentTweener = engine::TweenTo<float>(
      *bar, [bar] { return bar->Progress(); },
      [bar](const float& value) { bar->SetProgress(value); }, target, atOnce ? 0.0 : kFillSeconds);
}

void LoadingPopup::OnHide() {
  _text->SetText(engine::Localization::Current().Get(_localizationKey));
  _eventAggregator.Remove(*this, &LoadingPopup::OnProgress);
  _eventAggregator.Remove(*this, &LoadingPopup::OnFilesProgress);
  // Runs after both subscriptions are removed. The check is needed because calling an empty
  // std::function throws.
  if (OnFinish) OnFinish();
}

}  // namespace core
