#include "battle_view/utils/hud_signs.h"

#include "engine/animator.h"
#include "engine/localization.h"
#include "engine/text/text.h"

namespace battle_view {

MultiStageSignView::MultiStageSignView(std::string name) : engine::Node(std::move(name)) {
  _lines = &AddChild<engine::Text>("Lines");
  _counter = &AddChild<engine::Text>("Counter");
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

void MultiStageSignView::UpdateLinesCounter(int lines) { _counter->SetText(std::to_string(lines)); }

SpeechBubbleView::SpeechBubbleView(std::string name, engine::Animator* bubbleAnimator,
                                   std::vector<std::string> animationsNames)
    : SimpleOverlayView(std::move(name)),
      _bubbleAnimator(bubbleAnimator),
      _animationsNames(std::move(animationsNames)) {}

void SpeechBubbleView::SetEffectLevel(int level) {
  if (level < 0 || level >= AnimationCounts()) return;
  if (_bubbleAnimator) _bubbleAnimator->PlayClip(_animationsNames[static_cast<std::size_t>(level)]);
  WaitForEnd();
}

engine::Task<> SpeechBubbleView::WaitForEnd() {
  co_await engine::EndOfFrame();
  co_await engine::Until([this] { return !_bubbleAnimator || !_bubbleAnimator->IsPlaying(); });
  if (OnAnimationComplete) OnAnimationComplete();
}

}  // namespace battle_view
