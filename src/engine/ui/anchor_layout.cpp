/*
 * Turns stored anchors into the size and position of children inside the parent's rectangle.
 * SetAnchor records an anchor and applies it at once; Layout applies the stored ones again on
 * every update, so children follow when the rectangle changes. Entries are keyed by node address
 * but also carry a handle, which tells a live child from a destroyed one. SafeArea first takes its
 * own rectangle from the screen, then runs the same pass.
 */
#include "engine/ui/anchor_layout.h"

#include <vector>

#include "engine/app.h"
#include "engine/screen.h"

namespace engine {

void ApplyAnchor(const Node& parent, Node& child, const Anchor& anchor) {
  const Rect area = parent.LocalRect();
  const glm::vec2 startInset{anchor.Insets.Left, anchor.Insets.Top};
  const glm::vec2 endInset{anchor.Insets.Right, anchor.Insets.Bottom};
  glm::vec2 size = child.Size();
  glm::vec2 position = glm::vec2(child.Position());
  const glm::vec2 scale = child.Scale();
  for (int axis = 0; axis < 2; ++axis) {
    const float from = area.Min[axis] + area.Size[axis] * anchor.Min[axis];
    const float to = area.Min[axis] + area.Size[axis] * anchor.Max[axis];
    // The axes are independent: a child may be pinned along one and stretched along the other.
    if (anchor.Min[axis] == anchor.Max[axis]) {
      position[axis] = from + anchor.Offset[axis];
      continue;
    }
    const float span = (to - from) - startInset[axis] - endInset[axis];
    // The span is in the parent's units but the size is before scaling, hence the division; a zero
    // scale counts as 1. In a parent 1000 wide, anchors 0 and 1, insets of 40, scale 2 and pivot
    // 0.5 give a span of 920, a size of 460 and a position 500 from the left edge.
    const float factor = scale[axis] != 0 ? std::abs(scale[axis]) : 1;
    size[axis] = std::max(0.0f, span) / factor;
    position[axis] = from + startInset[axis] + child.Pivot()[axis] * std::max(0.0f, span);
  }
  child.SetSize(size);
  child.SetPosition(glm::vec3(position, child.Position().z));
}

void AnchorLayout::SetAnchor(Node& child, const Anchor& anchor) {
  _anchors[&child] = {NodeHandle<>(&child), anchor};
  ApplyAnchor(*this, child, anchor);
}

std::unique_ptr<Node> AnchorLayout::CloneThis() const {
  return std::unique_ptr<Node>(new AnchorLayout(*this));
}

void AnchorLayout::OnCloned(const Node& original) {
  for (const auto& [key, entry] : static_cast<const AnchorLayout&>(original)._anchors) {
    // The copy constructor leaves the map empty, so each entry is keyed anew by the copied child.
    Node* copy = entry.first ? Counterpart(original, entry.first.Get(), *this) : nullptr;
    if (copy) _anchors[copy] = {NodeHandle<>(copy), entry.second};
  }
}

std::unique_ptr<Node> SafeArea::CloneThis() const {
  return std::unique_ptr<Node>(new SafeArea(*this));
}

const Anchor* AnchorLayout::FindAnchor(const Node& child) const {
  auto it = _anchors.find(const_cast<Node*>(&child));
  return it != _anchors.end() && it->second.first ? &it->second.second : nullptr;
}

void AnchorLayout::SetOffset(Node& child, glm::vec2 offset) {
  // A child without an anchor gets the default one, pinned to the centre. Along a stretched axis
  // the offset changes nothing.
  Anchor anchor = FindAnchor(child) ? *FindAnchor(child) : Anchor{};
  anchor.Offset = offset;
  SetAnchor(child, anchor);
}

Tween OffsetTo(AnchorLayout& layout, Node& child, glm::vec2 offset, double seconds) {
  NodeHandle<AnchorLayout> owner(&layout);
  return TweenTo<glm::vec2>(
      child,
      [owner, &child] {
        const Anchor* anchor = owner ? owner->FindAnchor(child) : nullptr;
        return anchor ? anchor->Offset : glm::vec2(0, 0);
      },
      [owner, &child](const glm::vec2& value) {
        if (owner) owner->SetOffset(child, value);
      },
      offset, seconds);
}

void AnchorLayout::Layout() {
  for (auto it = _anchors.begin(); it != _anchors.end();) {
    Node* child = it->second.first.Get();
    if (!child || child->Parent() != this) {
      it = _anchors.erase(it);  // destroyed, or moved elsewhere
      continue;
    }
    ApplyAnchor(*this, *child, it->second.second);
    ++it;
  }
}

void SafeArea::Fit() {
  App* app = App::CurrentOrNull();
  const Rect safe = app ? app->GetScreen().SafeArea() : Rect{{0, 0}, kReferenceSize};
  SetSize(safe.Size);
  // The position is that of the pivot: a safe area starting at 100 and 800 wide, with pivot 0.5,
  // puts it at 500.
  SetWorldPosition(safe.Min + Pivot() * safe.Size);
  Layout();
}

}  // namespace engine
