#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/event_aggregator.h"
#include "core/event_data.h"
#include "core/popups/popup.h"
#include "core/widgets/widgets.h"
#include "engine/task.h"
#include "engine/text/text.h"
#include "engine/tween.h"
#include "engine/ui/button.h"

namespace core {

/// The content pipeline's progress, 0 to 1 (published on the main thread).
class LoadingProgressChanged : public EventData {
 public:
  float Progress = 0;
};
BOOST_DESCRIBE_STRUCT(LoadingProgressChanged, (EventData), (Progress))

/// Which file of how many the pipeline is fetching.
class LoadingFilesProgressChanged : public EventData {
 public:
  int32_t CurrentFileNumber = 0;
  int32_t FilesCount = 0;
};
BOOST_DESCRIBE_STRUCT(LoadingFilesProgressChanged, (EventData), (CurrentFileNumber, FilesCount))

/// The range of chapters a flow asks the content pipeline to check.
struct LoadingArgs {
  int32_t StartChapterId = 0;
  int32_t EndChapterId = 0;
  /// Take the content that ships with the game instead of the network.
  bool UsePreload = false;
  bool LoadMultipleChapters = false;
  engine::CancellationToken CancelToken;

  /// "Range: [1, 2]; Use Pre-load: False"
  std::string ToString() const;
};

/// Shows a random loading tip at once and then every TipChangeDelay seconds while active.
class LoadingTipsComponent : public engine::Node {
 public:
  static constexpr float TipChangeDelay = 5;
  static constexpr int kTipCount = 13;
  explicit LoadingTipsComponent(engine::Text& text);

 protected:
  void OnEnable() override;
  void OnDisable() override { EndOwned(); }

 private:
  engine::Task<> ShowTips();
  engine::Text& _text;
  std::vector<std::string> _tipsList;
};

/// Cycles its label through no dot, ".", "..", "..." while active.
class AnimatedDotsTextView : public engine::Node {
 public:
  explicit AnimatedDotsTextView(engine::Text& text, float dotShowDelay = 0.25f);

 protected:
  void OnEnable() override;
  void OnDisable() override { EndOwned(); }

 private:
  engine::Task<> Animate();
  engine::Text& _text;
  float _dotShowDelay;
};

/// Fades its parent in each time it is enabled.
class CanvasFadeInTween : public engine::Node {
 public:
  explicit CanvasFadeInTween(float duration = 0.5f, float fromAlpha = 0, float toAlpha = 1);

 protected:
  void OnEnable() override;

 private:
  engine::Tween _task;
  float _duration;
  float _fromAlpha;
  float _toAlpha;
};

/// Gives a button's label its disabled look whenever the button is disabled.
class ButtonWithTextView : public engine::Node {
 public:
  ButtonWithTextView(engine::Button& button, engine::Text& text);
  engine::Color EnableMaterial = engine::Color::White();
  engine::Color DisableMaterial = engine::Color::FromHex(0xd8d2e0);

 protected:
  void Update() override;

 private:
  engine::Button& _button;
  engine::Text& _text;
  bool _wasEnabled = true;
};

/// The full-screen loading screen: a caption with animated dots until the content pipeline
/// reports progress, then a bar that fills smoothly and a file counter; tips below.
class LoadingPopup : public AbstractPopupBase {
 public:
  LoadingPopup(PopupManager& popups, EventAggregator& bus);
  PopupType Type() const override { return PopupType::Loading; }
  bool PreventBackButtonToClose() const override { return true; }
  std::string ShowSound() const override { return ""; }
  std::string HideSound() const override { return ""; }

  /// Runs when the popup hides.
  std::function<void()> OnFinish;
  /// The caption's localisation key.
  std::string _localizationKey = "loading";

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  void OnFilesProgress(LoadingFilesProgressChanged& event);
  void OnProgress(LoadingProgressChanged& event);

  EventAggregator& _eventAggregator;
  widgets::ProgressBar* _progressBar = nullptr;
  engine::Node* _dots = nullptr;
  engine::Text* _text = nullptr;
  engine::Tween _currentTweener;
};

}  // namespace core
