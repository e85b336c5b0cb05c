/*
 * Sets up tiles by hand, gives them to floor views as neighbours and reads back which sides are
 * open, which mark is worn and at what depth the view sits. Other tests place the background under
 * a camera, tap a tile and hit a barricade. Floor views are made by id and owned by the board,
 * while the barricade comes from the pool and goes back to it.
 */
#include <gtest/gtest.h>

#include "battle_view/background_view.h"
#include "battle_view/board_input_events.h"
#include "battle_view/floor_views.h"
#include "battle_view/view_catalog.h"
#include "board_fixture.h"
#include "engine/camera.h"
#include "engine/draw/image.h"
#include "engine/input.h"
#include "level/constants/action_stage_constants.h"
#include "level/tiles/tile.h"

namespace battle_view {
namespace {

class Floors : public BoardFixture {
 protected:
  // The cast is unchecked, so `T` must be the type that the factory makes for this id. The board
  // takes ownership and the reference stays good while the view is its child.
  template <class T>
  T& Floor(std::string_view id) {
    auto view = MakeFloorView(id);
    return static_cast<T&>(board.Adopt(std::move(view)));
  }
};

TEST_F(Floors, WallsJoinWallsOfTheirKindAndGapsOnlyTheGapsAboveAndBelow) {
  level::Wall wall;
  wall.SetPrefabID("Wall");
  level::Wall otherWall;
  otherWall.SetPrefabID("WallStone");
  level::Gap gap;
  level::Tile tile;
  struct Case {
    const char* name;
    bool isWall;
    TileNeighbours tiles;  // the tile, up, left, down, right
    int openSides;
  };
  // Only matching neighbours open a side. In the first row the wall joins up and right, but not
  // the plain tile below or the missing one to the left. A gap ignores gaps beside it, so the
  // third row stays closed with one on either hand.
  const Case kCases[] = {
      {"wall up and right",
       true,
       {&wall, &wall, nullptr, &tile, &wall},
       sides::kUp | sides::kRight},
      {"a wall of another id does not join",
       true,
       {&wall, &otherWall, &otherWall, nullptr, nullptr},
       0},
      {"gap between side gaps is closed", false, {&gap, &tile, &gap, &tile, &gap}, 0},
      {"gap column", false, {&gap, &gap, nullptr, &gap, nullptr}, sides::kUp | sides::kDown},
  };
  for (const Case& c : kCases) {
    if (c.isWall) {
      auto& view = Floor<WallView>("Wall");
      view.Initialize(c.tiles);
      EXPECT_EQ(view.OpenSides(), c.openSides) << c.name;
    } else {
      auto& view = Floor<GapView>("Gap");
      view.Initialize(c.tiles);
      EXPECT_EQ(view.OpenSides(), c.openSides) << c.name;
    }
  }
  DependentBackground names;
  names.Sprites[0] = "closed";
  names.Sprites[6] = "openUpRight";
  EXPECT_EQ(names.GetSprite(6), "openUpRight");
  // A number without a sprite of its own falls back to entry 0, so 99 gives "closed".
  EXPECT_EQ(names.GetSprite(99), "closed");
}

// A tile whose units fall another way than up the screen wears the mark of that way; a plain
// tile, one whose level names the default, and a view made again for a plain tile wear none.
TEST_F(Floors, ATileMarksTheWayItsUnitsFallWhenItIsNotUp) {
  struct Case {
    level::GridCell gravity;
    const char* mark;
  };
  // Up is {0, 1}, the default, and expects no mark.
  const Case kCases[] = {{{0, 1}, ""},
                         {{-1, 0}, "floor/fall_left"},
                         {{1, 0}, "floor/fall_right"},
                         {{0, -1}, "floor/fall_down"}};
  for (const Case& c : kCases) {
    level::Tile tile;
    tile.GravityDirection = c.gravity;
    auto& view = Floor<TileView>("SimpleTile");
    view.Initialize(TileNeighbours{&tile, nullptr, nullptr, nullptr, nullptr});
    EXPECT_EQ(view.ShownFallMark(), c.mark) << c.gravity.X << "," << c.gravity.Y;
    // The child may be missing or merely inactive, and both count as no mark. The pointer is kept
    // over the second `Initialize`, so the last check sees the same node being hidden.
    const engine::Node* mark = view.FindChild("FallMark");
    EXPECT_EQ(mark != nullptr && mark->IsActiveSelf(), *c.mark != '\0');
    level::Tile plain;
    view.Initialize(TileNeighbours{&plain, nullptr, nullptr, nullptr, nullptr});
    EXPECT_EQ(view.ShownFallMark(), "");
    EXPECT_TRUE(mark == nullptr || !mark->IsActiveSelf());
  }
}

TEST_F(Floors, AGapSitsAtATenthOfItsColumnAboveItsRowAndATileKeepsItsDepth) {
  auto& gap = Floor<GapView>("Gap");
  gap.SetPosition({3, 2, 0});
  // Depth is the row plus a tenth of the column: 2 + 0.3 = 2.3. The tile at the same place keeps
  // the depth of 0 it was given.
  EXPECT_NEAR(gap.WorldPosition().z, 2.3f, 1e-6);
  auto& tile = Floor<TileView>("SimpleTile");
  tile.SetPosition({3, 2, 0});
  EXPECT_EQ(tile.WorldPosition(), glm::vec3(3, 2, 0));
}

// The board camera looks at a stage from above its middle; the field behind the cells must still
// lie on them, for boards of any size.
TEST_F(Floors, TheBackgroundFieldLiesOnTheCellsUnderTheBoardCamera) {
  // One odd and one even width: the middles are (3, 4) and (3.5, 4.5), so the second falls between
  // cells.
  for (const glm::ivec2 size : {glm::ivec2(7, 9), glm::ivec2(8, 10)}) {
    auto& camera = board.AddChild<engine::Camera>("MainCamera");
    const glm::vec2 middle(static_cast<float>(size.x - 1) / 2, static_cast<float>(size.y - 1) / 2);
    camera.SetPosition(middle + glm::vec2(level::ActionStageConstants::CameraOffset));
    // The background is a child of the camera and moves with it, so the field has to make up for
    // the camera's offset to land on the middle of the board.
    auto& background = static_cast<BackgroundView&>(camera.Adopt(MakeBackgroundView()));
    background.Init(size.x, size.y);
    const glm::vec3 field = background.ResizableField->WorldPosition();
    EXPECT_FLOAT_EQ(field.x, middle.x);
    EXPECT_FLOAT_EQ(field.y, middle.y);
    // Removed so that the next size starts without a second camera of the same name.
    camera.Destroy();
  }
}

TEST_F(Floors, TappingAnEmptyTileReportsItsCell) {
  // The using lines make the click handler callable from here and keep the constructors that
  // `AddChild` needs.
  struct TapTile : TileView {
    using TileView::OnPointerClick;
    using TileView::TileView;
  };
  auto& tile = board.AddChild<TapTile>("SimpleTile");
  tile.SetMapIndex({1, 6});
  // Starts off the board, so a tap that sends no event cannot pass by chance.
  level::GridCell tapped{-1, -1};
  bus.Add<ItemClickEvent>(board, [&](ItemClickEvent& e) { tapped = e.MapIndex; });
  tile.OnPointerClick({});
  EXPECT_EQ(tapped, (level::GridCell{1, 6}));
}

TEST_F(Floors, ABarricadeLosesALevelPerHitAndNeverShowsBelowItsFirst) {
  auto* barricade = pool.GetOrCreate<BarricadeView>(TemplatePath("Zone", "BarricadeHor"));
  ASSERT_NE(barricade, nullptr);
  // Strength 2 reaches level 0 with one hit. Strength 1 is there from the start, so its hit
  // changes nothing.
  barricade->Initialize(2);
  barricade->GetDamage(0.5f, 1, false, nullptr);
  EXPECT_EQ(barricade->CurrentLevel(), 0);
  barricade->Initialize(1);
  barricade->GetDamage(0, 1, false, nullptr);
  EXPECT_EQ(barricade->CurrentLevel(), 0);
  pool.DestroyItemView(barricade);
  EXPECT_EQ(pool.CountFree("VFX_WoodDestroy"), 0u);  // the destruction shows on release
}

}  // namespace
}  // namespace battle_view
