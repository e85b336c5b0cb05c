#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/draw/image.h"
#include "engine/node.h"
#include "engine/text/text.h"
#include "engine/tween.h"
#include "level/elements/element_overlay_type.h"
#include "tutorial/tutorial_types.h"

namespace tutorial {

/// The mentor's speech bubble: a parchment box whose height follows its text, with one of four
/// tails pointing at the speaker.
class SpeechBubble : public engine::Node {
 public:
  static constexpr double ScaleTime = 0.2;
  static constexpr float kWidth = 660;

  SpeechBubble();

  /// Pops the bubble in and fits its background to the text's height (never its width).
  void SetText(std::string text);
  /// Left, Up, TopRight or TopLeft shows that tail alone; any other value changes nothing.
  void SetTaleDirection(level::Direction direction);
  /// Puts the upward tail on the right half of the box, for a speaker right of it.
  void SetTaleSide(bool right);

  engine::Text& BubbleText() const { return *_bubbleText; }
  engine::Image& Background() const { return *_bubbleBackground; }
  engine::Node* Tale(level::Direction direction) const;

 private:
  engine::Text* _bubbleText = nullptr;
  engine::Image* _bubbleBackground = nullptr;
  float _speechBubbleTextOffset = 80;
  engine::Image* _topTale = nullptr;
  engine::Image* _leftTale = nullptr;
  engine::Image* _topRightTale = nullptr;
  engine::Image* _topLeftTale = nullptr;
  engine::Tween _scaleTween;
  bool _taleOnRight = false;

  void PlaceTales();
};

/// The figure who speaks inside the tutorial overlay: a panel that slides between four heights,
/// a portrait that takes one of nine speaker placements, and the speech bubble.
class MentorHolder : public engine::Node {
 public:
  using VerticalMentorState = tutorial::VerticalMentorState;
  using MentorSpeekerState = tutorial::MentorSpeekerState;

  static constexpr double HideScaleTime = 0.2;
  static constexpr double MoveTime = 0.3;
  static constexpr int kShowDelayMilliseconds = 200;

  MentorHolder();

  /// Records `Bottom` without moving the panel, then hides it.
  void Init();
  void SetVerticalMentorState(VerticalMentorState state, bool isInstant);
  /// Over a level's board the top placement stands under the HUD's top bar, so that the speaker
  /// leaves its counters (the moves left, the goals) in view; elsewhere it is the screen's top.
  /// A panel standing at the top moves to the new place at once.
  void SetTopUnderLevelHud(bool under);
  /// Over the slot machine the top placement stands higher still, above the machine's title and
  /// lights, so that its lessons leave the machine they speak of in sight.
  void SetTopOverMachine(bool over);
  void SetMentorSpeekerState(MentorSpeekerState state);
  /// The panel appears 200 ms later.
  void Show();
  /// Shrinks the panel away.
  void Hide();
  void KillTween();
  /// Forgets both placements, so that the next requests are carried out even when equal.
  void Clear();
  void SetSpeechBubbleText(std::string text) { _speechBubble->SetText(std::move(text)); }

  /// Moves the whole placement (the panel and the places it goes to) this far down the screen
  /// (up when negative), so that the screen can keep a bubble in sight and off what it lights.
  void SetShift(float shift);
  float Shift() const;
  /// Where a part of the panel (the bubble, what it holds) stands once the panel has come to its
  /// place and grown in (a move may be under way), without the shift: in the space of the
  /// holder's parent, the reference screen.
  engine::Rect SettledRect(const engine::Node& part) const;
  /// A point of the world in the space of the holder's parent, whatever the parent's scale.
  glm::vec2 ToHolderSpace(glm::vec2 world) const;

  engine::Node& Panel() const { return *_panel; }
  SpeechBubble& Bubble() const { return *_speechBubble; }
  engine::Image& Portrait() const { return *_mentorImage; }
  std::optional<VerticalMentorState> CurrentVerticalState() const { return _currentVerticalState; }
  std::optional<MentorSpeekerState> CurrentSpeekerState() const { return _currentSpeekerState; }

 private:
  void PlaceTop();
  /// Where a speaker stands and where its bubble goes, relative to the panel.
  struct Placement {
    engine::Node* portrait = nullptr;
    engine::Node* bubble = nullptr;
    const char* sprite = "";
    level::Direction tale = level::Direction::None;
  };
  engine::Task<> ShowAfterDelay();
  engine::Node& AddPlaceholder(engine::Node& parent, std::string name, glm::vec2 position,
                               float scale = 1);

  engine::Node* _panel = nullptr;
  SpeechBubble* _speechBubble = nullptr;
  engine::Image* _mentorImage = nullptr;
  engine::Node* _mentorTransform = nullptr;
  std::array<Placement, 9> _placements{};
  std::array<engine::Node*, 4> _verticalPlaceholders{};
  std::optional<VerticalMentorState> _currentVerticalState;
  std::optional<MentorSpeekerState> _currentSpeekerState;
  bool _topUnderLevelHud = false;
  bool _topOverMachine = false;
  engine::Tween _hideTween;
  engine::Tween _moveTween;
};

}  // namespace tutorial
