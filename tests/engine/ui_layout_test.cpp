/*
 * Checks the layout nodes against positions and sizes worked out by hand, with y growing
 * downwards. The column, row and grid hang under a bare root and move their children when Layout
 * is called, while the anchor test needs an App, whose Step carries a changed safe area through to
 * the anchored boxes.
 */
#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/ui/anchor_layout.h"
#include "engine/ui/layout.h"

namespace engine {
namespace {

Node& Box(Node& parent, const char* name, glm::vec2 size) {
  Node& box = parent.AddChild(name);
  box.SetSize(size);
  return box;
}

TEST(Layout, AColumnStacksItsRowsWithSpacingAndPaddingAndFitsThem) {
  Node root;
  ColumnLayout& column = root.AddChild<ColumnLayout>("column");
  // With the pivot at the top middle, child x counts from the column's centre line and y from its
  // top edge.
  column.SetPivot({0.5f, 0});
  column.SetSize({400, 0});
  column.Spacing = 10;
  column.Padding = {20, 30, 20, 40};
  column.FitContent = true;
  Node& a = Box(column, "a", {100, 50});
  Node& hidden = Box(column, "hidden", {100, 500});
  // An inactive child takes neither its 500 of height nor a spacing gap.
  hidden.SetActive(false);
  Node& b = Box(column, "b", {200, 80});
  // Position is where the pivot lies, so b reports its top left corner (-100 for a width of 200)
  // and a its middle.
  b.SetPivot({0, 0});
  column.Layout();
  EXPECT_EQ(column.Size(), glm::vec2(400, 30 + 50 + 10 + 80 + 40));
  EXPECT_EQ(glm::vec2(a.Position()), glm::vec2(0, 30 + 25));
  EXPECT_EQ(glm::vec2(b.Position()), glm::vec2(-100, 30 + 50 + 10));

  // The width across is what the side padding leaves: 400 - 20 - 20 = 360.
  column.StretchAcross = true;
  column.Layout();
  EXPECT_EQ(a.Size().x, 360);
}

TEST(Layout, ARowCentresItsRunAndAGridFillsRowsOfCells) {
  Node root;
  RowLayout& row = root.AddChild<RowLayout>("row");
  row.SetSize({1000, 200});
  row.MainAlign = Align::Center;
  row.Spacing = 20;
  Node& left = Box(row, "left", {100, 100});
  Node& right = Box(row, "right", {100, 100});
  // The run counts scaled sizes, so this box takes 200 of it.
  right.SetScale(2);
  row.Layout();
  // Run: 100 + 20 + 200 = 320, centred in 1000 around the pivot at the middle.
  EXPECT_EQ(glm::vec2(left.Position()), glm::vec2(-160 + 50, 0));
  EXPECT_EQ(glm::vec2(right.Position()), glm::vec2(-160 + 120 + 100, 0));

  GridLayout& grid = root.AddChild<GridLayout>("grid");
  grid.SetPivot({0, 0});
  // Three cells need 3 * 100 + 2 * 10 = 320 of the 350; a fourth would need 430 and wraps.
  grid.SetSize({350, 0});
  grid.CellSize = {100, 100};
  grid.Spacing = {10, 10};
  grid.FitContent = true;
  for (const char* name : {"1", "2", "3", "4"}) Box(grid, name, {100, 100});
  grid.Layout();
  EXPECT_EQ(grid.Size().y, 210);  // three a row, then one
  EXPECT_EQ(glm::vec2(grid.Child(2).Position()), glm::vec2(270, 50));
  EXPECT_EQ(glm::vec2(grid.Child(3).Position()), glm::vec2(50, 160));
}

TEST(Layout, AnchorsPinAndStretchAndTheSafeAreaFollowsTheScreen) {
  App app({.Windowless = true});
  Scene& scene = app.Scenes().AddLoaded("Ui");
  Node& screen = scene.Root().AddChild("Screen");
  screen.SetPivot({0, 0});
  SafeArea& safe = screen.AddChild<SafeArea>();
  safe.Fit();
  EXPECT_EQ(safe.Size(), kReferenceSize);

  Node& close = Box(safe, "Close", {100, 100});
  Node& panel = Box(safe, "Panel", {0, 0});
  // Equal Min and Max pin the box to one point, here the top right corner: 1080 - 60 = 1020.
  safe.SetAnchor(close, {.Min = {1, 0}, .Max = {1, 0}, .Offset = {-60, 60}});
  // Differing Min and Max stretch the box between them less the insets, replacing its zero size:
  // 1080 - 80 by 1920 - 200.
  safe.SetAnchor(panel, {.Min = {0, 0}, .Max = {1, 1}, .Insets = {40, 100, 40, 100}});
  EXPECT_EQ(close.WorldPosition(), glm::vec3(1020, 60, 0));
  EXPECT_EQ(panel.Size(), glm::vec2(1000, 1720));

  app.GetScreen().SetSafeAreaInsets(0, 80, 0, 40);  // a notch at the top
  // No Fit by hand this time: the step must refit the area to 1920 - 80 - 40 = 1800 high, starting
  // at y 80.
  app.Step();
  EXPECT_EQ(close.WorldPosition(), glm::vec3(1020, 140, 0));
  EXPECT_EQ(panel.Size(), glm::vec2(1000, 1600));
  EXPECT_EQ(panel.WorldPosition(), glm::vec3(540, 80 + 100 + 800, 0));
}

}  // namespace
}  // namespace engine
