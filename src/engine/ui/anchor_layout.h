#pragma once

#include <map>
#include <string>

#include <glm/vec2.hpp>

#include "engine/node.h"
#include "engine/tween.h"
#include "engine/ui/layout.h"

namespace engine {

/// Where a child sits in its parent's rectangle. Along each axis, anchors at one fraction (Min
/// equals Max) pin the child's pivot at `Offset` from that point with its own size; anchors at two
/// fractions stretch it between them, less the insets.
///
///   {.Min = {1, 0}, .Max = {1, 0}, .Offset = {-60, 60}}        // a close button at the top right
///   {.Min = {0, 0}, .Max = {1, 1}, .Insets = {40, 40, 40, 40}} // a panel filling the screen
struct Anchor {
  glm::vec2 Min{0.5f, 0.5f};
  glm::vec2 Max{0.5f, 0.5f};
  glm::vec2 Offset{0, 0};
  Padding Insets;
};

/// Keeps its children anchored to its own rectangle as it changes size (a resized window, a
/// safe area). Children without an anchor are left alone.
class AnchorLayout : public Node {
 public:
  explicit AnchorLayout(std::string name) : Node(std::move(name)) {}

  void SetAnchor(Node& child, const Anchor& anchor);
  /// The anchor of a child, or null.
  const Anchor* FindAnchor(const Node& child) const;
  /// Moves a pinned child from its anchor point (a panel sliding in from the top).
  void SetOffset(Node& child, glm::vec2 offset);
  void Layout();

 protected:
  AnchorLayout(const AnchorLayout& other) : Node(other) {}
  std::unique_ptr<Node> CloneThis() const override;
  /// A copy anchors the copies of the children.
  void OnCloned(const Node& original) override;
  void Update() override { Layout(); }

 private:
  std::map<Node*, std::pair<NodeHandle<>, Anchor>> _anchors;
};

/// Places `child` in `parent`'s rectangle by `anchor`.
void ApplyAnchor(const Node& parent, Node& child, const Anchor& anchor);

/// Tweens the offset of an anchored child of `layout` (bound to the child).
Tween OffsetTo(AnchorLayout& layout, Node& child, glm::vec2 offset, double seconds);

/// Covers the part of the screen that no notch or rounded corner hides; anchor what must stay in
/// sight to it. It assumes that its parent is placed on the reference screen one to one (a
/// screen camera's root).
class SafeArea : public AnchorLayout {
 public:
  explicit SafeArea(std::string name = "SafeArea") : AnchorLayout(std::move(name)) {}
  /// Fits itself to the safe area, then lays out its children.
  void Fit();

 protected:
  SafeArea(const SafeArea& other) = default;
  std::unique_ptr<Node> CloneThis() const override;
  void Awake() override { Fit(); }
  void Update() override { Fit(); }
};

}  // namespace engine
