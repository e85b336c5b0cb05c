/*
 * Three nodes that fit themselves or a scroll view to the space given, one on start, one on each
 * enable and one on both. Without the parent, view or canvas it works on, a node changes nothing.
 */
#include "core/ui_helpers/screen_fitters.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/screen.h"
#include "engine/ui/anchor_layout.h"
#include "engine/ui/scroll_view.h"

namespace core {

void SafeAreaResizer::Start() {
  engine::App* app = engine::App::CurrentOrNull();
  // Without an app the safe area is the whole reference rectangle, which gives anchors from 0 to
  // 1.
  const engine::Rect safe =
      app ? app->GetScreen().SafeArea() : engine::Rect{{0, 0}, engine::kReferenceSize};
  engine::Anchor anchor;
  anchor.Min = safe.Min / engine::kReferenceSize;
  anchor.Max = safe.Max() / engine::kReferenceSize;
  engine::Node* parent = Parent();
  if (!parent) return;
  if (auto* layout = dynamic_cast<engine::AnchorLayout*>(parent)) {
    layout->SetAnchor(*this, anchor);  // kept as the parent's size changes
  } else {
    engine::ApplyAnchor(*parent, *this, anchor);
  }
}

void ScrollRectNormalizer::OnEnable() {
  if (!_scrollRect) _scrollRect = FindOfType<engine::ScrollView>();
  if (engine::ScrollView* view = _scrollRect.Get()) view->SetNormalizedPosition({0, 1});
}

void UIScaler::Start() {
  _originScale = Scale();
  // The canvas is taken over once, here, so it has to be set before the node starts.
  _rectTransform = _canvas;
  ScaleToCanvas();
  _isInited = true;
}

void UIScaler::OnEnable() {
  // An enable before Start has no starting scale to work from yet; Start does the first fit
  // itself.
  if (_isInited) ScaleToCanvas();
}

void UIScaler::ScaleToCanvas() {
  engine::Node* canvas = _rectTransform.Get();
  if (!canvas || _targetScreenSize.x <= 0 || _targetScreenSize.y <= 0) return;
  const glm::vec2 size = canvas->Size();
  // A canvas of 1080 by 2400 for the default target gives min(1, 1.25) = 1. The factor multiplies
  // the stored starting scale, so repeated enables do not compound.
  const float factor = std::min(size.x / _targetScreenSize.x, size.y / _targetScreenSize.y);
  SetScale(_originScale * factor);
}

}  // namespace core
