/*
 * Builds two HUD pieces: a plate that shows a number with a localized caption, and a speech bubble
 * that plays one clip per level. The plate's labels are created once in the constructor, and later
 * calls change only their text and the sign's visibility. The bubble starts a clip, then a
 * coroutine waits for the animator to stop before it calls the completion callback.
 */
#include "battle_view/utils/hud_signs.h"

#include "core/widgets/widgets.h"
#include "engine/animator.h"
#include "engine/localization.h"
#include "engine/text/text.h"

namespace battle_view {

namespace {

/// A small plate: the number of rows still to come over its caption, both inside it.
constexpr glm::vec2 kPlateSize{170, 110};
constexpr glm::vec2 kCounterSize{150, 60};
constexpr glm::vec2 kCaptionSize{150, 34};
constexpr float kCounterY = -16;
constexpr float kCaptionY = 30;

}  // namespace

MultiStageSignView::MultiStageSignView(std::string name) : engine::Node(std::move(name)) {
  namespace widgets = core::widgets;
  widgets::AddImage(*this, "Plate", "ui/counter", kPlateSize, true);
  _counter =
      &widgets::AddLabel(*this, "Counter", "", kCounterSize, 54, widgets::LabelStyle::Number);
  _counter->SetPosition(glm::vec2(0, kCounterY));
  _lines = &widgets::AddLabel(*this, "Lines", "", kCaptionSize, 28, widgets::LabelStyle::Title);
  _lines->SetPosition(glm::vec2(0, kCaptionY));
  _lines->SetRichText(true);
  _counter->SetRichText(true);
}

void MultiStageSignView::Init(int lines) {
  if (lines == 0) {
    SetActive(false);
    return;
  }
  SetActive(true);
  _lines->SetText(engine::Localization::Current().Get("multilevelLinesSign"));
  UpdateLinesCounter(lines);
}

// Changes the number alone: a count of 0 passed here is shown as "0", because hiding happens in
// Init.
void MultiStageSignView::UpdateLinesCounter(int lines) { _counter->SetText(std::to_string(lines)); }

SpeechBubbleView::SpeechBubbleView(std::string name, engine::Animator* bubbleAnimator,
                                   std::vector<std::string> animationsNames)
    : SimpleOverlayView(std::move(name)),
      _bubbleAnimator(bubbleAnimator),
      _animationsNames(std::move(animationsNames)) {}

void SpeechBubbleView::SetEffectLevel(int level) {
  // With three clips, levels 0 to 2 play; -1 or 3 returns here, so no callback follows.
  if (level < 0 || level >= AnimationCounts()) return;
  if (_bubbleAnimator) _bubbleAnimator->PlayClip(_animationsNames[static_cast<std::size_t>(level)]);
  WaitForEnd();
}

engine::Task<> SpeechBubbleView::WaitForEnd() {
  co_await engine::EndOfFrame();
  // Without an animator this holds at its first check, so the callback still comes.
  co_await engine::Until([this] { return !_bubbleAnimator || !_bubbleAnimator->IsPlaying(); });
  if (OnAnimationComplete) OnAnimationComplete();
}

}  // namespace battle_view
