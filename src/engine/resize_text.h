#pragma once

#include "engine/node.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "engine/text/text.h"

namespace engine {

/// Which side of a rectangle ResizeText fits to its label.
enum class EResizeType {
  Automatic = 0,  ///< the height when the label wraps, else the width
  Vertical = 1,
  Horizontal = 2,
  Both = 3,  ///< the height, then the width
};

/// Keeps a rectangle as large as its label's text, plus padding and at least a minimum: when
/// enabled, when moved in the tree, and whenever Resize is called. A change of less than a whole
/// unit is left alone.
class ResizeText : public Node {
 public:
  using Node::Node;

  /// Set up as a screen's layout does; without a label or a rectangle, this node's own (this node
  /// itself when it is a label).
  void SetTextLabel(Text* label) { _textLabel = label; }
  void SetRectToResize(Node* rect) { _rectTransformToResize = rect; }
  void SetPaddingToAdd(float padding) { _paddingToAdd = padding; }
  void SetMinimumTotalSize(float size) { _minimumTotalSize = size; }
  void SetResizeType(EResizeType type) { _resizeType = type; }
  void SetWaitForNextFrame(bool wait) { _waitForNextFrame = wait; }

  using ResizeEvent = Signal<float>;
  /// Raised with each new size.
  ResizeEvent onResized;

  /// Measures and resizes now (or on the next frame, when so set).
  void Resize();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnParentChanged() override;

 private:
  Task<> MeasureNextFrame();
  void Measure();
  void FitHeight(Text& label);
  void FitWidth(Text& label);
  void FindParts();

  NodeHandle<Text> _textLabel;
  NodeHandle<> _rectTransformToResize;
  float _paddingToAdd = 0;
  float _minimumTotalSize = 0;
  EResizeType _resizeType = EResizeType::Automatic;
  float _previousTextWidth = -1;
  float _previousTextHeight = -1;
  bool _waitForNextFrame = false;
};

}  // namespace engine
