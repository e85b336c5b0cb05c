#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/ui/control.h"

namespace engine {

/// A window onto content larger than itself: dragged by the pointer, gliding on after a flick
/// and slowing down, never past the content's edges. It clips its content to its rectangle.
///
///   ScrollView& list = panel.AddChild<ScrollView>("Quests");
///   list.SetSize({900, 1200});
///   Node& content = list.Content();          // its left-top corner is its position
///   content.SetSize({900, 3000});
///   ... add rows under content ...
///   list.SetNormalizedPosition({0, 1});      // the top
class ScrollView : public Control {
 public:
  /// The fraction of its speed a glide keeps after one second.
  static constexpr float kDecelerationRate = 0.135f;
  /// Below this speed (local units a second) a glide stops.
  static constexpr float kStopSpeed = 1;

  explicit ScrollView(std::string name);

  bool Horizontal = false;
  bool Vertical = true;
  bool Inertia = true;

  /// The node that scrolls; its pivot is its left-top corner. Size it to what it holds.
  Node& Content() { return *_content; }

  /// x: 0 at the left edge, 1 at the right; y: 1 at the top, 0 at the bottom.
  glm::vec2 NormalizedPosition() const;
  void SetNormalizedPosition(glm::vec2 position);
  /// Stops a glide.
  void StopMovement() { _velocity = {0, 0}; }
  glm::vec2 Velocity() const { return _velocity; }

  /// Raised whenever the content moved, with the new normalized position.
  Signal<glm::vec2> OnScrolled;

 protected:
  ScrollView(const ScrollView& other);
  std::unique_ptr<Node> CloneThis() const override;
  void OnCloned(const Node& original) override;
  void Update() override;
  void OnDisable() override;
  bool OnPointerDown(const PointerEvent&) override;
  bool OnBeginDrag(const PointerEvent&) override;
  bool OnDrag(const PointerEvent& event) override;
  bool OnEndDrag(const PointerEvent&) override;

 private:
  /// How far the content can move from its left-top placement.
  glm::vec2 Range() const;
  /// Places the content at `offset` (how far it has scrolled, clamped); true when it moved.
  bool MoveTo(glm::vec2 offset);
  glm::vec2 Offset() const;

  Node* _content = nullptr;
  bool _dragging = false;
  glm::vec2 _pendingDrag{0, 0};  // dragged since the last step
  glm::vec2 _velocity{0, 0};
};

}  // namespace engine
