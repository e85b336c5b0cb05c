#pragma once

#include <string>

#include "core/ui_helpers/material.h"
#include "engine/node.h"
#include "engine/resize_text.h"
#include "engine/text/text.h"

namespace core {

/// Writes text into a label: the first label of this node's subtree, found when the node wakes.
/// Without a label it does nothing.
class SetTextBase : public engine::Node {
 public:
  explicit SetTextBase(std::string name = "SetText") : Node(std::move(name)) {}

  virtual void SetText(std::string text);
  /// Draws the label with `material`: its face colour, when the material offers one.
  virtual void SetFontMaterial(const Material& material);

 protected:
  void Awake() override;
  /// The label written to.
  virtual engine::Text* Label() const;

  mutable engine::NodeHandle<engine::Text> _text;
};

/// A label whose box follows its text: after each SetText, when enabled and when moved in the
/// tree, the box takes the text's size plus padding, at least a minimum. Changes of less than a
/// whole unit leave the box alone.
class ResizableSetText : public SetTextBase {
 public:
  using EResizeType = engine::EResizeType;

  explicit ResizableSetText(std::string name = "ResizableSetText");

  /// A label on another node, used instead of this node's own.
  void SetLabelTarget(engine::Text* label) { _labelTarget = label; }
  /// The box to resize; this node's own rectangle when not set.
  void SetRectToResize(engine::Node* rect) { _rectTransformToResize = rect; }
  void SetPaddingToAdd(float padding) { _resizer.SetPaddingToAdd(_paddingToAdd = padding); }
  void SetMinimumTotalSize(float size) { _resizer.SetMinimumTotalSize(_minimumTotalSize = size); }
  void SetResizeType(EResizeType type) { _resizer.SetResizeType(_resizeType = type); }
  /// Measures one frame after the text changed (a label laid out by its parent meanwhile).
  void SetWaitForNextFrame(bool wait) { _resizer.SetWaitForNextFrame(_waitForNextFrame = wait); }

  void SetText(std::string text) override;
  /// Picks the label and the box and resizes.
  void Register();
  void Resize();

 protected:
  void OnEnable() override;
  void OnParentChanged() override;
  engine::Text* Label() const override;

 private:
  engine::NodeHandle<engine::Text> _labelTarget;
  engine::NodeHandle<> _rectTransformToResize;
  float _paddingToAdd = 0;
  float _minimumTotalSize = 0;
  EResizeType _resizeType = EResizeType::Automatic;
  bool _waitForNextFrame = false;
  // Measures and remembers the last sizes; it forgets them whenever this node is disabled.
  engine::ResizeText& _resizer;
};

}  // namespace core
