/*
 * Fits the rectangle's width, height or both to the label's preferred size. Enabling finds the
 * missing parts and then measures; Resize measures at once or a frame later, and Measure picks the
 * side. Each side remembers the text size it last applied, so that repeated calls neither resize
 * nor signal again.
 */
#include "engine/resize_text.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ResizeText::FindParts() {
  if (!_textLabel) _textLabel = dynamic_cast<Text*>(static_cast<Node*>(this));
  if (!_textLabel) _textLabel = FindOfType<Text>();
  if (!_rectTransformToResize) _rectTransformToResize = static_cast<Node*>(this);
}

void ResizeText::OnEnable() {
  FindParts();
  Resize();
}

void ResizeText::OnDisable() {
  // With -1 remembered, a size of 0 or more counts as changed, so the next enabling fits again.
  _previousTextWidth = -1;
  _previousTextHeight = -1;
}

void ResizeText::OnParentChanged() {
  if (IsActiveInHierarchy()) Resize();
}

void ResizeText::Resize() {
  if (!_textLabel) return;
  if (_waitForNextFrame) {
    MeasureNextFrame();
  } else {
    Measure();
  }
}

Task<> ResizeText::MeasureNextFrame() {
  co_await NextFrame();
  Measure();
}

void ResizeText::Measure() {
  // Looked up again, since a frame may have passed since Resize checked it.
  Text* label = _textLabel.Get();
  if (!label) return;
  switch (_resizeType) {
    case EResizeType::Vertical:
      FitHeight(*label);
      break;
    case EResizeType::Horizontal:
      FitWidth(*label);
      break;
    case EResizeType::Both:
      FitHeight(*label);
      FitWidth(*label);
      break;
    case EResizeType::Automatic:
      if (label->Wraps()) {
        FitHeight(*label);
      } else {
        FitWidth(*label);
      }
      break;
  }
}

// Labels here have no margins of their own: the measured size is the text's.
void ResizeText::FitHeight(Text& label) {
  const float size = label.PreferredSize().y;
  // Whole parts are compared: 20.2 to 20.9 is no change, 20.9 to 21.1 is.
  if (std::trunc(size) == std::trunc(_previousTextHeight)) return;
  // Text of 20 with padding 4 and a minimum of 30 gives 30; text of 40 gives 44.
  const float total = std::max(size + _paddingToAdd, _minimumTotalSize);
  if (Node* rect = _rectTransformToResize.Get()) rect->SetSize({rect->Size().x, total});
  onResized.Invoke(total);
  _previousTextHeight = size;
}

void ResizeText::FitWidth(Text& label) {
  const float size = label.PreferredSize().x;
  if (std::trunc(size) == std::trunc(_previousTextWidth)) return;
  const float total = std::max(size + _paddingToAdd, _minimumTotalSize);
  if (Node* rect = _rectTransformToResize.Get()) rect->SetSize({total, rect->Size().y});
  onResized.Invoke(total);
  _previousTextWidth = size;
}

}  // namespace engine
