/*
 * Draws small boards as text and checks the geometry and lookups of LevelModel, then the linking
 * of large bodies by BodyLinks. Two coordinate systems run through the tests: positions on the
 * whole board, and positions inside the window of the active stage, which moves when the stage
 * changes. Separate row and column arguments come row first, while a GridCell holds the column
 * first. Tall supplies the two-stage board used for windows, cameras and views; the other boards
 * are drawn where they are needed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "drawn_level.h"
#include "level/elements/bosses.h"
#include "level/elements/obstacles.h"
#include "level/level_file_error.h"
#include "level/model/body_links.h"
#include "level/model/level_model.h"
#include "level/tiles/tile_zone.h"

namespace level {
namespace {

using testing::DrawLevel;

// 7 columns and 20 rows, stages from row 0 and row 9.
std::unique_ptr<LevelModel> Tall(std::string_view extra = "") {
  // The stage lines give start and exclusive end as column, row, so the stages cover rows 0 to 8
  // and 9 to 17, and rows 18 and 19 lie in neither. The extra text is placed before them and must
  // end its own line.
  std::string rows;
  for (int i = 0; i < 20; ++i) rows += "  R G B Y R G B\n";
  return DrawLevel("mission KillAllEnemies global\n" + std::string(extra) +
                   "stage 0 0 7 9\nstage 0 9 7 18\nboard\n" + rows + "end\n");
}

TEST(LevelModel, WindowsAndTheirBounds) {
  auto model = Tall();
  // Height, Width, HasTile and GetTile work on the active window, so the height is 9 although the
  // board has 20 rows.
  EXPECT_EQ(model->Height(), 9);
  EXPECT_EQ(model->Width(), 7);
  EXPECT_FALSE(model->HasTile(-1, 0));
  EXPECT_FALSE(model->HasTile(0, 7));
  // The Try forms return null outside their range, while the Get forms further down throw.
  EXPECT_EQ(model->TryGetTile(9, 0), nullptr);
  EXPECT_EQ(model->TryGetGeneralTile({7, 0}), nullptr);
  // The same tile both ways: column 6, row 19 as a cell, and row 19, column 6 as two arguments.
  EXPECT_EQ(model->TryGetGeneralTile({6, 19}), model->GetGeneralTile(19, 6));
  EXPECT_THROW(model->GetGeneralTile(20, 0), std::out_of_range);
  EXPECT_THROW(model->GetTile(0, -1), std::out_of_range);
  EXPECT_FALSE(model->HasTileInActive({0, 9}));
  ASSERT_TRUE(model->TryGetNextLevel());
  // Window row 0 is now board row 9, the start of the second stage.
  EXPECT_EQ(model->GetTile(0, 0), model->GetGeneralTile(9, 0));
  // Board row 12 less the stage's first row 9 gives window row 3.
  EXPECT_EQ(model->IndexInStageMatrix(GridCell{3, 12}), (GridCell{3, 3}));
  // The cell is counted inside the window: board row 3 is not part of the second stage, yet row 3
  // of its window exists.
  EXPECT_TRUE(model->HasTileInActive({0, 3}));
  EXPECT_FALSE(model->TryGetNextLevel());  // the last stage stays
  EXPECT_EQ(model->CurrentStageIndex(), 1);
  model->ResetLvl();
  EXPECT_EQ(model->CurrentStageIndex(), 0);
}

TEST(LevelModel, CameraPositions) {
  auto model = Tall();
  // Seven columns centre on (7 - 1) / 2 = 3. The nine rows centre on 4, and the camera stands one
  // higher, at 5; the second stage starts 9 rows up, which gives 14.
  EXPECT_EQ(model->GetCameraDestination(), (glm::vec3{3, 5, -10}));
  // One point per stage, from the last down to the first.
  const auto path = model->GetCameraPath();
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[0], (glm::vec3{3, 14, -10}));
  EXPECT_EQ(path[1], (glm::vec3{3, 5, -10}));
  // Eight columns and ten rows put the centre between tiles: 7 / 2 = 3.5 and 9 / 2 + 1 = 5.5. The
  // deeper indent of the top line adds no cells.
  auto even = DrawLevel("mission KillAllEnemies global\nboard\n" + std::string(10, ' ') +
                        "R G B Y R G B Y\n" +
                        [] {
                          std::string rows;
                          for (int i = 0; i < 9; ++i) rows += "  R G B Y R G B Y\n";
                          return rows;
                        }() +
                        "end\n");
  EXPECT_EQ(even->GetCameraDestination(), (glm::vec3{3.5f, 5.5f, -10}));
  auto follows = Tall("mission FollowScout global\n");
  EXPECT_EQ(follows->GetCameraPath().size(), 2u);
}

TEST(LevelModel, TheScoutWindowFollowsARow) {
  auto model = Tall();
  // Rows 2 - 5 and 2 + 4 clamp to [0, 9): the window is already there.
  EXPECT_FALSE(model->TrySetCenterTile({0, 2}));
  // Row 12 gives the window 12 - 5 = 7 to 12 + 4 = 16, still 9 rows high. The result tells whether
  // the window moved, so asking again for the same row returns false.
  ASSERT_TRUE(model->TrySetCenterTile({0, 12}));
  EXPECT_EQ(model->Stages()[0].Start, (GridCell{0, 7}));
  EXPECT_EQ(model->Stages()[0].End, (GridCell{7, 16}));
  EXPECT_FALSE(model->TrySetCenterTile({0, 12}));
}

TEST(LevelModel, UnitTilesAndFinding) {
  auto model = DrawLevel("mission KillAllEnemies global\nboard\n  R g\n  . B\nend\n");
  const auto cats = model->GetAllCatTiles();
  // The guardian and the free tile are not counted among the units.
  ASSERT_EQ(cats.size(), 2u);
  EXPECT_EQ(cats[0], model->GetGeneralTile(1, 0));  // column by column
  EXPECT_EQ(cats[1], model->GetGeneralTile(0, 1));
  const MapElement& guardian = *model->GetGeneralTile(1, 1)->CurrentItem;
  EXPECT_EQ(model->GetTile(guardian), model->GetGeneralTile(1, 1));
  // On an even board the centre is rounded up: 2 / 2 = 1 for both row and column.
  EXPECT_EQ(model->GetCenterTile(), model->GetGeneralTile(1, 1));
  EXPECT_EQ(model->GetBottomCenterTile(), model->GetGeneralTile(0, 1));
}

TEST(LevelModel, FallsAlongGravityIntoFreeTiles) {
  // Units fall towards higher rows unless their tile says otherwise; the "v" turns the bottom left
  // tile towards lower rows.
  auto model = DrawLevel("mission KillAllEnemies global\nboard\n  .  g\n  R  R\n  Rv G\nend\n");
  EXPECT_TRUE(model->CanFallFromTile(*model->GetGeneralTile(1, 0)));   // up into the free tile
  EXPECT_FALSE(model->CanFallFromTile(*model->GetGeneralTile(1, 1)));  // a guardian above
  EXPECT_FALSE(model->CanFallFromTile(*model->GetGeneralTile(0, 0)));  // down, off the board
  EXPECT_FALSE(model->CanFallFromTile(*model->GetGeneralTile(2, 0)));  // empty
}

TEST(LevelModel, ViewsAreKeptById) {
  struct View : IView {};
  auto model = Tall();
  View view;
  model->SetElementView(4, &view);
  EXPECT_EQ(model->GetView(4), &view);
  EXPECT_EQ(model->GetView<View>(4), &view);
  // An unknown element id gives null, but unknown tile and barricade ids throw, so callers cannot
  // treat the three lookups alike.
  EXPECT_EQ(model->GetView(5), nullptr);
  EXPECT_THROW(model->GetTileView(1), std::out_of_range);
  EXPECT_THROW(model->GetBarricadeView(1), std::out_of_range);
}

}  // namespace
}  // namespace level

namespace level {
namespace {

TEST(BodyLinks, PartsFindTheirMainOrTheLevelFails) {
  // Parts name their main element through a shared id: "m" and "a" share big_id 1, "H" and "h"
  // share big_zone_id 4. No main element carries the 9 of "z".
  const std::string legend =
      "legend m item {\"unit_id\": 16, \"big_id\": 1}\n"
      "legend a item {\"unit_id\": 6, \"big_id\": 1}\n"
      "legend z item {\"unit_id\": 6, \"big_id\": 9}\n"
      "legend H zone {\"id\": 100, \"big_zone_id\": 4}\n"
      "legend h zone {\"id\": 101, \"big_zone_id\": 4}\n";
  auto model = testing::DrawLevel(legend +
                                  "mission KillAllEnemies global\nboard\n"
                                  "  a  m  RH\n  a  R  Rh\nend\n");
  const BodyCells cells = BodyLinks::Link(*model);
  auto& log = dynamic_cast<LogElement&>(*model->GetGeneralTile(1, 1)->CurrentItem);
  EXPECT_EQ(log.IndexInMatrix(), (GridCell{1, 1}));
  // The main element counts itself and its two parts.
  EXPECT_EQ(log.KillScore(), 3);
  auto& part = dynamic_cast<BigEnemyPart&>(*model->GetGeneralTile(0, 0)->CurrentItem);
  EXPECT_EQ(part.MainTarget().get(), &log);
  // Keyed by big_zone_id and holding the parts only; the body at column 2, row 1 is not in the
  // list.
  EXPECT_EQ(cells.ZoneParts.at(4), (std::vector<GridCell>{GridCell{2, 0}}));
  auto& body = dynamic_cast<HugePatrolZone&>(*model->GetGeneralTile(1, 2)->TileZones[0]);
  EXPECT_EQ(body.KillScore, 2);
  EXPECT_EQ(body.Position, (GridCell{2, 1}));

  // Drawn outside the try block, so an error raised while drawing cannot be mistaken for the one
  // expected from Link.
  auto orphan = testing::DrawLevel(legend + "mission KillAllEnemies global\nboard\n  z R\nend\n");
  try {
    BodyLinks::Link(*orphan);
    ADD_FAILURE() << "a part without its main was linked";
  } catch (const LevelFileError& error) {
    EXPECT_NE(std::string(error.what()).find("big_id 9"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace level
