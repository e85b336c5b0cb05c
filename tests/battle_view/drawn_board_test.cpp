// A small board drawn through the offscreen renderer with the built content: floors, walls, a
// gap, the six units, barricades, mountains and a health bar. Skipped without the content next to
// the binary.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "battle_view/built_content.h"
#include "battle_view/elements/special_element_views.h"
#include "battle_view/floor_views.h"
#include "battle_view/hp_bar_view.h"
#include "battle_view/skeletal_unit_view.h"
#include "battle_view/view_catalog.h"
#include "battle_view/view_pool.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "engine/draw/image.h"
#include "engine/scene.h"
#include "engine/visual.h"
#include "level/tiles/tile.h"

namespace battle_view {
namespace {

constexpr int kWidth = 7;
constexpr int kHeight = 9;
// Half the height the camera sees: 14.5 units in all, which leaves a margin above and below the 9
// rows.
constexpr float kCameraHalfHeight = 7.25f;

TEST(DrawnBoard, ABoardOfFloorsUnitsAndABarIsDrawn) {
  // Stays outside the inner block on purpose. The app, the pool and the views die at the end of
  // that block, while the sprite library is still current.
  const battle_view::testing::BuiltContent built;
  ASSERT_TRUE(built.Found()) << "the content is built with the tree";
  {
    engine::App app{{.Windowless = true}};
    engine::Node& root = app.Scenes().AddLoaded("Board").Root();
    auto& camera = root.AddChild<engine::Camera>("MainCamera");
    camera.SetTag("MainCamera");
    camera.SetYUp(true);
    camera.SetOrthographicSize(kCameraHalfHeight);
    camera.SetClearColor(engine::Color::FromHex(0x7FB6D9));
    // Cells are centred on whole coordinates, 0 to 6 across and 0 to 8 up, so the middle of the
    // board is (3, 4).
    camera.SetPosition(glm::vec2((kWidth - 1) / 2.0f, (kHeight - 1) / 2.0f));
    engine::Node& board = root.AddChild("Field");
    ViewPool pool(board);
    RegisterBoardViews(pool);

    // The grid: walls in two corners, a gap column in the middle.
    std::vector<std::unique_ptr<level::Tile>> tiles;
    // Walls fill (0, 7), (0, 8), (6, 0) and (6, 1), and the gap is (3, 4) and (3, 5). The result
    // is a plain character pointer, so callers turn it into a string before comparing.
    auto kindAt = [](int x, int y) {
      if ((x == 0 && y >= 7) || (x == 6 && y <= 1)) return "Wall";
      if (x == 3 && (y == 4 || y == 5)) return "Gap";
      return "SimpleTile";
    };
    // Borrowed pointers, row by row: cell (3, 4) is entry 4 * 7 + 3 = 31. `tiles` owns the objects
    // and must live as long as the grid is read.
    std::vector<const level::Tile*> grid(kWidth * kHeight, nullptr);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const std::string kind = kindAt(x, y);
        std::unique_ptr<level::Tile> tile;
        if (kind == "Wall") {
          tile = std::make_unique<level::Wall>();
          // Walls join only walls with the same id, so the id has to be set before the floor views
          // look at their neighbours.
          tile->SetPrefabID("Wall");
        } else if (kind == "Gap") {
          tile = std::make_unique<level::Gap>();
        } else {
          tile = std::make_unique<level::Tile>();
        }
        grid[y * kWidth + x] = tile.get();
        tiles.push_back(std::move(tile));
      }
    }
    // A cell off the board gives null, so cells on the edge need no special case below.
    auto at = [&](int x, int y) -> const level::Tile* {
      return x < 0 || y < 0 || x >= kWidth || y >= kHeight ? nullptr : grid[y * kWidth + x];
    };
    // A second pass, because a floor reads the tiles above it and to its right, which the first
    // pass would not have made yet.
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        auto& floor = static_cast<TileView&>(board.Adopt(MakeFloorView(kindAt(x, y))));
        floor.SetPosition({float(x), float(y), 0});
        // The order is the tile itself, up, left, down, right, and up is y + 1.
        floor.Initialize(
            TileNeighbours{at(x, y), at(x, y + 1), at(x - 1, y), at(x, y - 1), at(x + 1, y)});
      }
    }
    // The six units, two rows of three, and one unit in each other free cell of row 0.
    int placed = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Leaves out walls, gaps and each cell whose x + y divides by three, so (0, 0), (3, 0) and
        // (2, 1) show bare floor between the units.
        if (std::string(kindAt(x, y)) != "SimpleTile" || (x + y) % 3 == 0) continue;
        const int color = placed++ % 6 + 1;
        auto* unit = pool.GetOrCreate<StandartElementSkeletalView>(
            TemplatePath("Elements", "StandardElement" + std::to_string(color)));
        ASSERT_NE(unit, nullptr);
        unit->Initialize(static_cast<level::ColorType>(color));
        unit->SetVisible(true);
        unit->SetPosition({float(x), float(y), 0});
        unit->SetLayerAndOrder("Elements", 0);
        // `placed` has already been raised, so this is the eighth unit: colour 7 % 6 + 1 = 2,
        // standing at (4, 1).
        if (placed == 8) {
          auto* bar = unit->GetOrCreateOverlayView<HpBarView>(TemplatePath("Overlay", "HpBar"));
          ASSERT_NE(bar, nullptr);
          bar->SetPosition({0, 0.5f, 0});
          bar->SetCurrentValue(0.6f);
        }
      }
    }
    auto* barricade = pool.GetOrCreate<BarricadeView>(TemplatePath("Zone", "BarricadeHor"));
    barricade->Initialize(2);
    barricade->SetPosition({2, 6.5f, 0});
    // Obstacles of any strength and on either edge wear their pictures, not stand-in colours.
    auto* strong = pool.GetOrCreate<BarricadeView>(TemplatePath("Zone", "BarricadeHor"));
    strong->Initialize(16);
    strong->SetPosition({4, 6.5f, 0});
    // The order matters: the barricades take entries 0 and 1, so the mountains added next are
    // entries 2 and 3 when they are positioned below.
    std::vector<BaseView*> obstacles{barricade, strong};
    for (const char* edge : {"MountainHor", "MountainVert"}) {
      auto* mountain = pool.GetOrCreate<MountainView>(TemplatePath("Zone", edge));
      ASSERT_NE(mountain, nullptr) << edge;
      mountain->Initialize({});
      obstacles.push_back(mountain);
    }
    // Edge obstacles lie between cells: y = 2.5 is the border of rows 2 and 3, and x = 1.5 the
    // border of columns 1 and 2.
    obstacles[2]->SetPosition({5, 2.5f, 0});
    obstacles[3]->SetPosition({1.5f, 3, 0});
    // A log lying along a row and one standing along a column.
    const std::vector<std::vector<level::GridCell>> logs{{{1, 8}, {2, 8}}, {{6, 4}, {6, 5}}};
    for (const auto& body : logs) {
      auto* log = pool.GetOrCreate<LogElementView>(TemplatePath("Elements", "LogElement"));
      ASSERT_NE(log, nullptr);
      // The main cell lies just outside the body, one step before its first cell. The log along
      // row 8 starts at (1, 8) and gets (0, 8); the one in column 6 starts at (6, 4) and gets (6,
      // 3).
      const level::GridCell main{body.front().X - (body.front().Y == body.back().Y ? 1 : 0),
                                 body.front().Y - (body.front().Y == body.back().Y ? 0 : 1)};
      log->SetMapIndex(main);
      log->InitializeBigView(body);
      obstacles.push_back(log);
    }
    for (int i = 0; i < 30; ++i) app.RunFrame();
    // Looks only at direct children that are images. The obstacle and part names in the message
    // tell which picture failed to load.
    for (BaseView* obstacle : obstacles) {
      for (engine::Node* part : obstacle->Children()) {
        if (auto* image = dynamic_cast<engine::Image*>(part)) {
          EXPECT_NE(image->Sprite(), nullptr) << obstacle->Name() << "/" << part->Name();
        }
      }
    }
    // Named by process: other test runs on this machine write their pictures beside it.
    const std::filesystem::path shot = std::filesystem::path(::testing::TempDir()) /
                                       ("board_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(app.SaveScreenshot(shot.string()));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    EXPECT_TRUE(built.Sprites.Missing().empty()) << built.Sprites.Missing().front();
  }
}

}  // namespace
}  // namespace battle_view
