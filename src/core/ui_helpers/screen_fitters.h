#pragma once
// Components that fit a screen's parts to the window they are shown in.

#include <glm/vec2.hpp>

#include "engine/node.h"

namespace engine {
class ScrollView;
}

namespace core {

/// Anchors this node to the screen's safe area when it starts: its anchors become the safe
/// area's corners as fractions of the screen. The parent should cover the screen.
class SafeAreaResizer : public engine::Node {
 public:
  explicit SafeAreaResizer(std::string name = "SafeAreaResizer") : Node(std::move(name)) {}

 protected:
  void Start() override;
};

/// Shows the top left of its scroll view (the first one of its subtree) each time it is enabled.
class ScrollRectNormalizer : public engine::Node {
 public:
  explicit ScrollRectNormalizer(std::string name = "ScrollRectNormalizer")
      : Node(std::move(name)) {}

 protected:
  void OnEnable() override;

 private:
  engine::NodeHandle<engine::ScrollView> _scrollRect;
};

/// Scales this node so that what was laid out for a target screen size fits its canvas: its
/// starting scale times the smaller of the canvas's width and height over the target's.
class UIScaler : public engine::Node {
 public:
  explicit UIScaler(std::string name = "UIScaler") : Node(std::move(name)) {}

  void SetTargetScreenSize(glm::vec2 size) { _targetScreenSize = size; }
  void SetCanvas(engine::Node* canvas) { _canvas = canvas; }

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void ScaleToCanvas();

  glm::vec2 _targetScreenSize{1080, 1920};
  engine::NodeHandle<> _canvas;
  engine::NodeHandle<> _rectTransform;  // the canvas's rectangle
  glm::vec2 _originScale{1, 1};
  bool _isInited = false;
};

}  // namespace core
