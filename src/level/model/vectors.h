#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "level/grid_cell.h"

namespace level {

/// A grid position moved by a step (a gravity, a side): both are grid cells.
constexpr GridCell Offset(GridCell cell, GridCell step) {
  return {cell.X + step.X, cell.Y + step.Y};
}

}  // namespace level
