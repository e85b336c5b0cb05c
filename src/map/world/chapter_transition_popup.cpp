/*
 * Draws the portal that hides a chapter change and shows loading progress on top of it. The
 * constructor picks either the portal rig or a plain gradient cover, and the animation code
 * branches on which of the two exists. While shown, the popup listens on the event bus, and its
 * handlers drive the bar and the file counter. PlayTransitionAnimation closes and opens the portal
 * in turn, remembering the last direction so that a repeated request does nothing.
 */
#include "map/world/chapter_transition_popup.h"

#include <cmath>

#include <spdlog/spdlog.h>

#include "core/audio/audio_manager.h"
#include "core/dialogs/loading_popup.h"
#include "core/event_aggregator.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/node_tweens.h"
#include "engine/resources.h"
#include "engine/rig/rig.h"
#include "engine/screen.h"
#include "engine/text/text.h"
#include "map/world/view_utils.h"

namespace map {
namespace {

namespace widgets = core::widgets;

// Clip names the rig has to provide. They are also what CurrentAnimation reports when the plain
// cover plays instead.
constexpr const char* kFadeInUp = "fade_in_up";
constexpr const char* kFadeInDown = "fade_in_down";
constexpr const char* kFadeOutUp = "fade_out_up";
constexpr const char* kFadeOutDown = "fade_out_down";
constexpr const char* kIdle = "idle";
constexpr glm::vec2 kBarSize{760, 56};
constexpr float kBarY = 700;
constexpr float kCounterY = 620;
constexpr engine::Color kPortalTop = engine::Color::FromHex(0x3b2d52);
constexpr engine::Color kPortalBottom = engine::Color::FromHex(0x9d4fe2);

}  // namespace

ChapterTransitionPopup::ChapterTransitionPopup(core::PopupManager& popups,
                                               core::EventAggregator& bus)
    : AbstractPopupBase("ChapterTransitionPopup", popups), _bus(bus) {
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  panel.SetSize(engine::kReferenceSize);
  panel.SetHitTarget(true);
  _portal = &panel.AddChild<engine::Node>("Portal");
  _portal->SetSize(engine::kReferenceSize);
  // A missing file and a failed load both leave the rig pointer null, which brings in the cover
  // below. Exactly one of the two pointers is set afterwards, and PlayCover relies on that.
  if (engine::Resources::Current().Exists(std::string("rigs/") + kRigName, {".json"})) {
    if (auto data = engine::RigData::Load(kRigName)) {
      _skeletonGraphic = &_portal->AddChild<engine::Rig>("Skeleton", data);
    }
  }
  if (!_skeletonGraphic) {
    // Until the portal's rig exists, a swirl of colour sweeps over the screen.
    _cover = &AddMapImage(*_portal, "Cover", "", {0, 0},
                          {engine::kReferenceWidth, engine::kReferenceHeight * 1.6f});
    _cover->SetGradient(kPortalTop, kPortalBottom);
    _cover->SetActive(false);
  }
  _progressBar = &panel.AddChild<widgets::ProgressBar>("ProgressBar", kBarSize);
  _progressBar->SetPosition(glm::vec2(0, kBarY));
  _text = &widgets::AddLabel(panel, "FileCounter", "", {400, 70}, 50, widgets::LabelStyle::Title);
  _text->SetPosition(glm::vec2(0, kCounterY));
  // Hidden until the first file event arrives, so a move without downloads shows no counter.
  _text->SetActive(false);
}

void ChapterTransitionPopup::OnShow() {
  core::AudioManager::PlayAudio(kPortalSound);
  // A tween left over from an earlier showing would pull the bar away from the 0 set next.
  _progressTween.Kill();
  _progressBar->SetProgress(0);
  _progressBar->SetActive(false);
  // Showing the popup again without a hide in between must not subscribe the handlers twice.
  if (!_listening) {
    _bus.Add(*this, &ChapterTransitionPopup::OnLoadingProgress);
    _bus.Add(*this, &ChapterTransitionPopup::OnFilesProgress);
    _listening = true;
  }
  if (_skeletonGraphic) {
    // Fits the artwork to the portal's height at every showing; a portal 2364 high gives a scale
    // of 2.
    _skeletonGraphic->SetScale(_portal->Size().y / kArtworkHeight);
  }
}

void ChapterTransitionPopup::OnHide() {
  if (_listening) {
    _bus.Remove(*this, &ChapterTransitionPopup::OnLoadingProgress);
    _bus.Remove(*this, &ChapterTransitionPopup::OnFilesProgress);
    _listening = false;
  }
  _text->SetActive(false);
}

void ChapterTransitionPopup::OnFilesProgress(core::LoadingFilesProgressChanged& event) {
  _text->SetActive(true);
  _text->SetText(std::to_string(event.CurrentFileNumber) + "/" + std::to_string(event.FilesCount));
}

void ChapterTransitionPopup::OnLoadingProgress(core::LoadingProgressChanged& event) {
  _progressBar->SetActive(true);
  _progressTween.Kill();
  // Anything within 0.0001 of 1 counts as finished and fills the bar at once, without the
  // half-second glide.
  if (std::abs(event.Progress - 1) < 1e-4f) {
    _progressBar->SetProgress(1);
    return;
  }
  auto* bar = _progressBar;
  _progressTween = engine::TweenValue(*bar, bar->Progress(), event.Progress, kProgressSeconds,
                                      [bar](float value) { bar->SetProgress(value); });
}

engine::Task<> ChapterTransitionPopup::PlayTransitionAnimation(bool forward, bool up) {
  // The remembered direction starts as opening, so an opening asked for before any closing is
  // skipped too.
  if (forward == _lastPlayedForward) {
    spdlog::info("Transition was skipped in {} direction", forward ? "forward" : "backward");
    co_return;
  }
  // Stored before the first wait, so a second request in the same direction is skipped even while
  // this one is still playing.
  _lastPlayedForward = forward;
  co_await engine::DelayMs(10);
  _currentAnimation = forward ? (up ? kFadeInUp : kFadeInDown) : (up ? kFadeOutUp : kFadeOutDown);
  if (_skeletonGraphic) {
    auto entry = _skeletonGraphic->Play(_currentAnimation, false, 0);
    // A null entry, when no track was started, ends the wait instead of blocking the chapter move.
    co_await engine::Until([entry] { return !entry || entry->IsComplete(); });
  } else {
    co_await PlayCover(forward, up);
  }
  // After closing, the portal idles until the opening is requested. The plain cover has no idle
  // motion and simply stays in place; only the reported name changes.
  if (forward) {
    _currentAnimation = kIdle;
    if (_skeletonGraphic) _skeletonGraphic->Play(kIdle, true, 0);
  }
}

engine::Task<> ChapterTransitionPopup::PlayCover(bool forward, bool up) {
  // Moving up the map, the portal rises from below and leaves upwards; down, the other way.
  const float travel = engine::kReferenceHeight * 1.6f;
  // With y pointing down, a positive offset lies below the screen. The distance equals the cover's
  // own height, so it moves fully clear of the area it covers at rest.
  const float enter = up ? travel : -travel;
  _cover->SetActive(true);
  if (forward) {
    _cover->SetPosition(glm::vec2(0, enter));
    co_await engine::MoveLocalTo(*_cover, {0, 0}, kAnimationLength)
        .SetEase(engine::Ease::OutCubic)
        .Completion();
  } else {
    // Starts from wherever the cover stands, normally the centre where the closing left it, and
    // carries on in the direction of travel.
    co_await engine::MoveLocalTo(*_cover, {0, -enter}, kAnimationLength)
        .SetEase(engine::Ease::InCubic)
        .Completion();
    // Hidden only once the move has completed; the next closing activates it again and places it
    // at its entry side.
    _cover->SetActive(false);
  }
}

}  // namespace map
