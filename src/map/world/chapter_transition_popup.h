#pragma once

#include <string>

#include "core/popups/popup.h"
#include "engine/task.h"
#include "engine/tween.h"
#include "level/constants/audio_constants.h"

namespace core {
class EventAggregator;
class LoadingFilesProgressChanged;
class LoadingProgressChanged;
namespace widgets {
class ProgressBar;
}
}  // namespace core
namespace engine {
class Image;
class Rig;
class Text;
}  // namespace engine

namespace map {

/// The full-screen portal over a chapter move: it closes over the old chapter, stays (with the
/// download's progress and file counter) while the new chapter's content is made ready, and opens
/// over the new one. Not closed by the back key.
class ChapterTransitionPopup : public core::AbstractPopupBase {
 public:
  static constexpr float kAnimationLength = 1.33f;
  /// The portal's artwork is made for this height.
  static constexpr float kArtworkHeight = 1182;
  static constexpr double kProgressSeconds = 0.5;
  static constexpr std::string_view kPortalSound = level::AudioConstants::Portal;
  static constexpr const char* kRigName = "portal";

  ChapterTransitionPopup(core::PopupManager& popups, core::EventAggregator& bus);

  core::PopupType Type() const override { return core::PopupType::ChapterTransition; }
  bool PreventBackButtonToClose() const override { return true; }
  std::string ShowSound() const override { return ""; }
  std::string HideSound() const override { return ""; }
  float AnimLength() const override { return kAnimationLength; }

  /// Plays the closing (forward) or the opening animation, upwards or downwards; a request in the
  /// direction played last is skipped.
  engine::Task<> PlayTransitionAnimation(bool forward, bool up);
  /// The animation playing now ("fade_in_up", ..., "idle").
  const std::string& CurrentAnimation() const { return _currentAnimation; }
  core::widgets::ProgressBar& ProgressBar() const { return *_progressBar; }
  engine::Text& FileCounter() const { return *_text; }

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  void OnLoadingProgress(core::LoadingProgressChanged& event);
  void OnFilesProgress(core::LoadingFilesProgressChanged& event);
  engine::Task<> PlayCover(bool forward, bool up);

  core::EventAggregator& _bus;
  engine::Node* _portal = nullptr;
  engine::Rig* _skeletonGraphic = nullptr;
  engine::Image* _cover = nullptr;
  core::widgets::ProgressBar* _progressBar = nullptr;
  engine::Text* _text = nullptr;
  engine::Tween _progressTween;
  std::string _currentAnimation;
  bool _lastPlayedForward = false;
  bool _listening = false;
};

}  // namespace map
