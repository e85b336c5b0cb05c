#pragma once

namespace level {

/// A cell of the level grid: `X` is the column, `Y` the row. Row 0 is the bottom of the screen.
struct GridCell {
  int X = 0;
  int Y = 0;

  friend bool operator==(const GridCell&, const GridCell&) = default;
};

}  // namespace level
