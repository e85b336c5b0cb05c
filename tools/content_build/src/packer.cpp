#include "packer.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>

namespace content {

namespace {

struct Segment {
  int X = 0;
  int Y = 0;
  int W = 0;
};

class Skyline {
 public:
  explicit Skyline(int size) : _size(size), _segments{{0, 0, size}} {}

  /// Finds the lowest place for a w x h rectangle; false when none is left.
  bool Place(int w, int h, int& outX, int& outY) {
    int bestTop = std::numeric_limits<int>::max();
    int bestX = 0;
    size_t bestIndex = 0;
    bool found = false;
    for (size_t i = 0; i < _segments.size(); ++i) {
      const int x = _segments[i].X;
      if (x + w > _size) break;
      int y = 0;
      int covered = 0;
      for (size_t j = i; j < _segments.size() && covered < w; ++j) {
        y = std::max(y, _segments[j].Y);
        covered += _segments[j].W;
      }
      if (y + h > _size) continue;
      if (y + h < bestTop || (y + h == bestTop && x < bestX)) {
        bestTop = y + h;
        bestX = x;
        bestIndex = i;
        found = true;
      }
    }
    if (!found) return false;
    outX = bestX;
    outY = bestTop - h;
    Raise(bestIndex, w, bestTop);
    return true;
  }

 private:
  // The segments under [x, x + w) become one segment at height `top`.
  void Raise(size_t index, int w, int top) {
    const int x = _segments[index].X;
    const int end = x + w;
    size_t last = index;
    while (last < _segments.size() && _segments[last].X + _segments[last].W <= end) ++last;
    std::vector<Segment> replacement{{x, top, w}};
    if (last < _segments.size() && _segments[last].X < end) {
      Segment& tail = _segments[last];
      tail.W -= end - tail.X;
      tail.X = end;
    }
    _segments.erase(_segments.begin() + static_cast<long>(index),
                    _segments.begin() + static_cast<long>(last));
    _segments.insert(_segments.begin() + static_cast<long>(index), replacement.begin(),
                     replacement.end());
  }

  int _size;
  std::vector<Segment> _segments;
};

}  // namespace

PackResult Pack(const std::vector<PackInput>& inputs, int pageSize, int spacing) {
  std::vector<size_t> order(inputs.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (inputs[a].H != inputs[b].H) return inputs[a].H > inputs[b].H;
    if (inputs[a].W != inputs[b].W) return inputs[a].W > inputs[b].W;
    return a < b;  // the same inputs always pack the same way
  });

  PackResult result;
  result.Placements.resize(inputs.size());
  std::vector<Skyline> pages;
  for (size_t index : order) {
    // The spacing is kept on the right and bottom of each rectangle and on the page's left and
    // top edge, so that no two sprites touch and none touches the page border.
    const int w = inputs[index].W + spacing;
    const int h = inputs[index].H + spacing;
    if (inputs[index].W <= 0 || inputs[index].H <= 0 || w + spacing > pageSize ||
        h + spacing > pageSize) {
      throw std::runtime_error("a sprite of " + std::to_string(inputs[index].W) + " x " +
                               std::to_string(inputs[index].H) + " does not fit a page of " +
                               std::to_string(pageSize));
    }
    int x = 0;
    int y = 0;
    size_t page = 0;
    for (; page < pages.size(); ++page) {
      if (pages[page].Place(w, h, x, y)) break;
    }
    if (page == pages.size()) {
      pages.emplace_back(pageSize - spacing);
      result.Pages.push_back({});
      pages.back().Place(w, h, x, y);
    }
    Placement& placement = result.Placements[index];
    placement.Page = static_cast<int>(page);
    placement.X = x + spacing;
    placement.Y = y + spacing;
    PackResult::Size& extent = result.Pages[page];
    extent.W = std::max(extent.W, placement.X + inputs[index].W + spacing);
    extent.H = std::max(extent.H, placement.Y + inputs[index].H + spacing);
  }
  // Textures with sides a multiple of four suit every GPU's row alignment.
  for (PackResult::Size& extent : result.Pages) {
    extent.W = std::min(pageSize, (extent.W + 3) / 4 * 4);
    extent.H = std::min(pageSize, (extent.H + 3) / 4 * 4);
  }
  return result;
}

}  // namespace content
