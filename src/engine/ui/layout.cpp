/*
 * Computes where children go in rows, columns and grids. Both layouts work in the same order:
 * collect the active children, measure what they need, resize themselves if FitContent is set,
 * then align the whole block and place each child through PlaceRect. Measuring uses the scaled
 * size, so a child drawn at half scale takes half the room. Nothing is remembered between passes,
 * so children can be added, hidden or resized at will.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

std::vector<Node*> ActiveChildren(const Node& node) {
  std::vector<Node*> result;
  for (Node* child : node.Children()) {
    if (child->IsActiveSelf() && !child->IsDestroyed()) result.push_back(child);
  }
  return result;
}

glm::vec2 Extent(const Node& node) { return node.Size() * glm::abs(node.Scale()); }

// For start 10, room 100 and used 60 the results are 10, 30 and 50. When used exceeds room, Center
// spills over both ends equally and End spills over the start.
float Aligned(Align align, float start, float room, float used) {
  switch (align) {
    case Align::Start:
      return start;
    case Align::Center:
      return start + (room - used) / 2;
    case Align::End:
      return start + room - used;
  }
  return start;
}

/// Resizes `node` along `axis` (0 or 1) to `length`, keeping its pivot point where it is.
void ResizeAlong(Node& node, int axis, float length) {
  glm::vec2 size = node.Size();
  size[axis] = length;
  node.SetSize(size);
}

}  // namespace

// A node's position is that of its pivot, so the scaled distance from corner to pivot is added:
// width 200, scale 0.5 and pivot 0.5 with the corner at 10 give 60.
void PlaceRect(Node& child, glm::vec2 topLeft) {
  const glm::vec2 scale = child.Scale();
  const glm::vec2 offset = child.Pivot() * child.Size() * glm::abs(scale);
  child.SetPosition(topLeft + offset);
}

LinearLayout::LinearLayout(std::string name, Axis axis) : Node(std::move(name)), Direction(axis) {}

std::unique_ptr<Node> LinearLayout::CloneThis() const {
  return std::unique_ptr<Node>(new LinearLayout(*this));
}

void LinearLayout::Layout() {
  const int main = Direction == Axis::Horizontal ? 0 : 1;
  const int cross = 1 - main;
  const std::vector<Node*> children = ActiveChildren(*this);
  const glm::vec2 startPad{Padding.Left, Padding.Top};
  const glm::vec2 endPad{Padding.Right, Padding.Bottom};

  float used = 0;
  for (Node* child : children) used += Extent(*child)[main];
  // The count is unsigned; raising it to at least 1 keeps the subtraction from wrapping round when
  // there are no children.
  used += Spacing * static_cast<float>(std::max<std::size_t>(children.size(), 1) - 1);
  if (FitContent) ResizeAlong(*this, main, used + startPad[main] + endPad[main]);

  // Read after the resize above, which moves the rectangle's edges around the pivot.
  const Rect area = LocalRect();
  const glm::vec2 inner = area.Size - startPad - endPad;
  float along = Aligned(MainAlign, area.Min[main] + startPad[main], inner[main], used);
  for (Node* child : children) {
    if (StretchAcross) {
      const float scale = std::abs(child->Scale()[cross]);
      // Divided by the scale so that the scaled child fills the inner width; a zero scale gets
      // size 0 instead of a division by zero.
      ResizeAlong(*child, cross, scale > 0 ? inner[cross] / scale : 0);
    }
    const glm::vec2 extent = Extent(*child);
    glm::vec2 topLeft;
    topLeft[main] = along;
    topLeft[cross] =
        Aligned(CrossAlign, area.Min[cross] + startPad[cross], inner[cross], extent[cross]);
    PlaceRect(*child, topLeft);
    along += extent[main] + Spacing;
  }
}

GridLayout::GridLayout(std::string name) : Node(std::move(name)) {}

std::unique_ptr<Node> GridLayout::CloneThis() const {
  return std::unique_ptr<Node>(new GridLayout(*this));
}

void GridLayout::Layout() {
  const std::vector<Node*> children = ActiveChildren(*this);
  Rect area = LocalRect();
  const float innerWidth = area.Size.x - Padding.Left - Padding.Right;
  int columns = Columns;
  if (columns <= 0) {
    const float pitch = CellSize.x + Spacing.x;
    // A row of n cells has n - 1 gaps, so one gap is added to the width before dividing: width
    // 320, cells of 100 and gaps of 10 give 330 / 110 = 3 columns.
    columns = pitch > 0 ? static_cast<int>(std::floor((innerWidth + Spacing.x) / pitch)) : 1;
  }
  columns = std::max(1, columns);
  const int count = static_cast<int>(children.size());
  // Rounds up: 7 children in 3 columns need 3 rows.
  const int rows = (count + columns - 1) / columns;
  const int usedColumns = std::min(count, columns);
  const glm::vec2 block{usedColumns * CellSize.x + std::max(0, usedColumns - 1) * Spacing.x,
                        rows * CellSize.y + std::max(0, rows - 1) * Spacing.y};
  if (FitContent) {
    // Only the height changes, so the column count worked out from the width still holds.
    SetSize({Size().x, block.y + Padding.Top + Padding.Bottom});
    area = LocalRect();
  }
  const float innerHeight = area.Size.y - Padding.Top - Padding.Bottom;
  const glm::vec2 origin{Aligned(HorizontalAlign, area.Min.x + Padding.Left, innerWidth, block.x),
                         Aligned(VerticalAlign, area.Min.y + Padding.Top, innerHeight, block.y)};
  for (int i = 0; i < count; ++i) {
    Node& child = *children[static_cast<std::size_t>(i)];
    // In 3 columns, child 4 lands in column 1 of row 1, both counted from 0.
    const glm::vec2 cell = origin + glm::vec2((i % columns) * (CellSize.x + Spacing.x),
                                              (i / columns) * (CellSize.y + Spacing.y));
    // Each child is centred in its cell.
    PlaceRect(child, cell + (CellSize - Extent(child)) * 0.5f);
  }
}

}  // namespace engine
