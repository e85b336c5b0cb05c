#pragma once
// One picture of the build on its way into an atlas.
#include <array>
#include <optional>
#include <string>

#include "image.h"

namespace content {

struct Sprite {
  std::string Path;  // e.g. "ui/button_green"; how the game asks for it
  Image Picture;
  std::array<double, 2> Pivot{0.5, 0.5};    // fraction of the frame from its top-left
  std::optional<std::array<int, 4>> Slice;  // left, top, right, bottom borders of a 9-slice
};

}  // namespace content
