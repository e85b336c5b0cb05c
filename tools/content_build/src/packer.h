#pragma once
// Packs sprite rectangles into square pages (a skyline packer: each rectangle goes where its top
// edge ends lowest). Large rectangles go first, so pages fill densely.
#include <vector>

namespace content {

struct PackInput {
  int W = 0;
  int H = 0;
};

struct Placement {
  int Page = 0;
  int X = 0;
  int Y = 0;
};

struct PackResult {
  std::vector<Placement> Placements;  // in the order of the inputs
  struct Size {
    int W = 0;
    int H = 0;
  };
  std::vector<Size> Pages;  // the used extent of each page, at most pageSize each way
};

inline constexpr int kPageSize = 2048;

/// Places every rectangle with `spacing` free pixels around it. Throws when one cannot fit on
/// an empty page.
PackResult Pack(const std::vector<PackInput>& inputs, int pageSize = kPageSize, int spacing = 2);

}  // namespace content
