#pragma once

// Layouts place their active children; each lays out at every step and whenever Layout is
// called (a screen built in code calls it once to be right before its first step). A child's
// extent is its rectangle times its scale; rotation is not taken into account.
//
//   ColumnLayout& list = panel.AddChild<ColumnLayout>("Rows");
//   list.Spacing = 16;
//   list.Padding = {24, 24, 24, 24};
//   list.FitContent = true;          // the column grows to hold its rows

#include <string>

#include <glm/vec2.hpp>

#include "engine/node.h"

namespace engine {

struct Padding {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
};

enum class Align { Start, Center, End };

/// Places its children one after another along an axis, inside its rectangle minus padding.
class LinearLayout : public Node {
 public:
  enum class Axis { Horizontal, Vertical };

  LinearLayout(std::string name, Axis axis);

  Axis Direction;
  float Spacing = 0;
  Padding Padding;
  /// Where the run of children sits along the axis, when it is shorter than the layout.
  Align MainAlign = Align::Start;
  /// Where each child sits across the axis.
  Align CrossAlign = Align::Center;
  /// Children take the layout's whole width across the axis (a column of full-width rows).
  bool StretchAcross = false;
  /// The layout's size along the axis becomes what its children need (the pivot stays put).
  bool FitContent = false;

  void Layout();

 protected:
  LinearLayout(const LinearLayout&) = default;
  std::unique_ptr<Node> CloneThis() const override;
  void Update() override { Layout(); }
};

class RowLayout : public LinearLayout {
 public:
  explicit RowLayout(std::string name) : LinearLayout(std::move(name), Axis::Horizontal) {}

 protected:
  std::unique_ptr<Node> CloneThis() const override {
    return std::unique_ptr<Node>(new RowLayout(*this));
  }
};

class ColumnLayout : public LinearLayout {
 public:
  explicit ColumnLayout(std::string name) : LinearLayout(std::move(name), Axis::Vertical) {}

 protected:
  std::unique_ptr<Node> CloneThis() const override {
    return std::unique_ptr<Node>(new ColumnLayout(*this));
  }
};

/// Places its children in cells of one size, row by row from the left-top.
class GridLayout : public Node {
 public:
  explicit GridLayout(std::string name);

  glm::vec2 CellSize{100, 100};
  glm::vec2 Spacing{0, 0};
  Padding Padding;
  /// Cells in a row; 0 fits as many as the width allows.
  int Columns = 0;
  /// Where the block of cells sits in each direction.
  Align HorizontalAlign = Align::Start;
  Align VerticalAlign = Align::Start;
  /// The height becomes what the rows need.
  bool FitContent = false;

  void Layout();

 protected:
  GridLayout(const GridLayout&) = default;
  std::unique_ptr<Node> CloneThis() const override;
  void Update() override { Layout(); }
};

/// Places a child so that its rectangle (scaled) has its left-top corner at `topLeft` in the
/// parent's space.
void PlaceRect(Node& child, glm::vec2 topLeft);

}  // namespace engine
