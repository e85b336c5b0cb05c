/*
 * Checks the packer's promises from outside: spacing between rectangles, pages trimmed to their
 * use, and refusal of sizes that cannot be placed.
 */
#include "packer.h"

#include <gtest/gtest.h>

#include <random>

namespace content {
namespace {

// A gap smaller than the spacing counts as overlap. With spacing 2, a rectangle at 2 with width 10
// allows a neighbour at 14 but not at 13.
bool Overlap(const PackInput& a, const Placement& pa, const PackInput& b, const Placement& pb,
             int spacing) {
  if (pa.Page != pb.Page) return false;
  return pa.X < pb.X + b.W + spacing && pb.X < pa.X + a.W + spacing &&
         pa.Y < pb.Y + b.H + spacing && pb.Y < pa.Y + a.H + spacing;
}

TEST(Packer, PlacesEveryRectangleApartAndInsideItsPage) {
  // The fixed seed gives the same rectangles on each run, from 1x1 up to 300x200.
  std::mt19937 random(7);
  std::vector<PackInput> inputs;
  for (int i = 0; i < 300; ++i) {
    inputs.push_back({static_cast<int>(random() % 300) + 1, static_cast<int>(random() % 200) + 1});
  }
  const PackResult result = Pack(inputs, 1024, 2);
  ASSERT_EQ(result.Placements.size(), inputs.size());
  EXPECT_GT(result.Pages.size(), 1u);  // the inputs cover more than one page
  for (size_t i = 0; i < inputs.size(); ++i) {
    const Placement& at = result.Placements[i];
    const PackResult::Size& page = result.Pages[static_cast<size_t>(at.Page)];
    EXPECT_GE(at.X, 2);
    EXPECT_GE(at.Y, 2);
    EXPECT_LE(at.X + inputs[i].W, page.W);
    EXPECT_LE(at.Y + inputs[i].H, page.H);
    for (size_t j = 0; j < i; ++j) {
      EXPECT_FALSE(Overlap(inputs[i], at, inputs[j], result.Placements[j], 2))
          << i << " touches " << j;
    }
  }
}

TEST(Packer, TrimsThePageToWhatIsUsed) {
  const PackResult result = Pack({{100, 50}, {30, 30}}, 2048, 2);
  ASSERT_EQ(result.Pages.size(), 1u);
  // Side by side with spacing 2 the pair needs 2+100+2+30+2 = 136 pixels, and the height 2+50+2 =
  // 54.
  EXPECT_LE(result.Pages[0].W, 140);
  EXPECT_LE(result.Pages[0].H, 60);
  EXPECT_EQ(result.Pages[0].W % 4, 0);
}

TEST(Packer, RefusesWhatCannotFitAnEmptyPage) {
  // The width equals the page's, which leaves no room for the spacing.
  EXPECT_THROW(Pack({{2048, 10}}, 2048, 2), std::runtime_error);
  EXPECT_THROW(Pack({{0, 10}}, 2048, 2), std::runtime_error);
}

}  // namespace
}  // namespace content
