#pragma once

#include <functional>
#include <string>
#include <vector>

#include "battle_view/simple_overlay_view.h"
#include "engine/node.h"
#include "engine/task.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace battle_view {

/// The HUD's counter of the lines a multi-stage level still has to go.
class MultiStageSignView : public engine::Node {
 public:
  explicit MultiStageSignView(std::string name = "MultiStageSign");
  /// 0 hides the sign; otherwise it shows "multilevelLinesSign" and the number.
  void Init(int lines);
  void UpdateLinesCounter(int lines);
  engine::Text* Counter() const { return _counter; }
  engine::Text* Lines() const { return _lines; }

 private:
  engine::Text* _counter = nullptr;
  engine::Text* _lines = nullptr;
};

/// An enemy's speech bubble: one clip per level, and a callback once the clip has played.
class SpeechBubbleView : public SimpleOverlayView {
 public:
  explicit SpeechBubbleView(std::string name, engine::Animator* bubbleAnimator = nullptr,
                            std::vector<std::string> animationsNames = {});
  /// Plays the clip of that index; OnAnimationComplete follows when it stops.
  void SetEffectLevel(int level) override;
  void RemoveEffect(int) override {}
  int AnimationCounts() const { return static_cast<int>(_animationsNames.size()); }
  std::function<void()> OnAnimationComplete;

 private:
  engine::Task<> WaitForEnd();
  engine::Animator* _bubbleAnimator;
  std::vector<std::string> _animationsNames;
};

}  // namespace battle_view
