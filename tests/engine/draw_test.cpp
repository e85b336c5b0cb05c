#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/app.h"
#include "engine/camera.h"
#include "engine/draw/image.h"
#include "engine/draw/sprites.h"
#include "engine/draw_order.h"
#include "engine/input.h"
#include "engine/renderer.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

/// A content folder with one 64 x 32 atlas: a red square on the left, a 9-sliced green one on
/// the right.
class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / fmt::format("tarnwick-draw-{}", ::getpid());
    fs::create_directories(dir / "atlases");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 32, 32}, right{32, 0, 32, 32};
    SDL_FillRect(surface, &left, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
    SDL_FillRect(surface, &right, SDL_MapRGBA(surface->format, 0, 255, 0, 255));
    IMG_SavePNG(surface, (dir / "atlases/ui.png").c_str());
    SDL_FreeSurface(surface);
    std::ofstream(dir / "atlases/ui.json") << R"({"image": "ui.png", "frames": {
        "ui/red": {"x": 0, "y": 0, "w": 32, "h": 32, "pivot": [0.5, 0.5]},
        "ui/panel": {"x": 32, "y": 0, "w": 32, "h": 32, "pivot": [0.5, 0.5], "slice": [8, 8, 8, 8]}}})";
    std::ofstream(dir / "atlases/index.json")
        << R"({"ui/red": "ui", "ui/panel": "ui", "ui/gone": "nowhere"})";
    sprites = std::make_unique<SpriteLibrary>(dir);
    SpriteLibrary::SetCurrent(sprites.get());
    root = &app.Scenes().AddLoaded("Ui").Root();
  }
  void TearDown() override {
    SpriteLibrary::SetCurrent(nullptr);
    fs::remove_all(dir);
  }
  Image& AddImage(Node& parent, std::string_view sprite, glm::vec2 at, glm::vec2 size) {
    Image& image = parent.AddChild<Image>(std::string(sprite));
    if (!sprite.empty()) image.SetSprite(sprite);
    image.SetPosition(at);
    image.SetSize(size);
    return image;
  }
  /// The colour at a reference point of a frame drawn offscreen at the reference size.
  SDL_Color PixelAt(glm::ivec2 point) {
    const fs::path shot = dir / "shot.png";
    EXPECT_TRUE(app.SaveScreenshot(shot.string()));
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* pixel =
        static_cast<const uint8_t*>(rgba->pixels) + point.y * rgba->pitch + point.x * 4;
    SDL_Color color{pixel[0], pixel[1], pixel[2], pixel[3]};
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    return color;
  }

  fs::path dir;
  std::unique_ptr<SpriteLibrary> sprites;
  App app{{.Windowless = true}};
  Node* root = nullptr;
};

TEST_F(DrawTest, AtlasSpritesAreFoundByPathAndMissingOnesReportedOnce) {
  const SpriteFrame* panel = sprites->Find("ui/panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->ImageSize, glm::ivec2(64, 32));
  EXPECT_TRUE(panel->IsSliced());
  EXPECT_EQ(panel->Uv({0, 0}), glm::vec2(32.5f / 64, 0.5f / 32));  // half a pixel in
  EXPECT_EQ(sprites->Find("ui/gone"), nullptr);
  EXPECT_EQ(sprites->Find("ui/gone"), nullptr);
  EXPECT_EQ(sprites->Find("ui/never"), nullptr);
  EXPECT_EQ(sprites->Missing(), (std::vector<std::string>{"ui/gone", "ui/never"}));

  // Unloading keeps the frames that pictures point to, and the texture comes back when drawn.
  auto renderer = Renderer::Offscreen({8, 8});
  const TextureId before = renderer->Texture(panel->ImagePath);
  const std::string image = sprites->UnloadAtlas("ui");
  EXPECT_EQ(image, panel->ImagePath);
  renderer->Release(image);
  EXPECT_EQ(sprites->Find("ui/panel"), panel);
  const TextureId after = renderer->Texture(image);
  EXPECT_NE(after, 0u);
  EXPECT_NE(after, before);
}

// The art of a screen met once in a while leaves at the change of screens after next; what the
// last two screens drew stays, and what leaves loads again when drawn.
TEST_F(DrawTest, TexturesThatTheLastTwoScreensDidNotDrawAreFreed) {
  const std::string everywhere = sprites->Find("ui/red")->ImagePath;
  const std::string once = (dir / "atlases/once.png").string();
  fs::copy_file(everywhere, once);
  auto renderer = Renderer::Offscreen({8, 8});
  const TextureId onceId = renderer->Texture(once);
  const TextureId everywhereId = renderer->Texture(everywhere);
  EXPECT_EQ(renderer->TextureBytes(), 2u * 64 * 32 * 4);
  renderer->ScreensChanged();
  renderer->Texture(everywhere);
  renderer->ScreensChanged();
  EXPECT_EQ(renderer->TextureSize(onceId), glm::ivec2(64, 32));  // drawn before the last screens
  renderer->Texture(everywhere);
  renderer->ScreensChanged();
  EXPECT_EQ(renderer->TextureSize(onceId), glm::ivec2(0, 0));
  EXPECT_EQ(renderer->TextureSize(everywhereId), glm::ivec2(64, 32));
  EXPECT_EQ(renderer->TextureBytes(), 64u * 32 * 4);
  EXPECT_EQ(renderer->TextureSize(renderer->Texture(once)), glm::ivec2(64, 32));
}

TEST_F(DrawTest, SpritesOfOneAtlasShareADrawCall) {
  auto renderer = Renderer::Offscreen({108, 192});
  DrawList list;
  AddImage(*root, "ui/red", {100, 100}, {50, 50});
  AddImage(*root, "ui/panel", {200, 100}, {50, 50});
  Image& plain = AddImage(*root, "", {300, 100}, {50, 50});
  AddImage(*root, "ui/red", {400, 100}, {50, 50});
  renderer->BuildFrame(app.Scenes(), list);
  EXPECT_EQ(list.DrawCalls(), 3);  // atlas, plain colour, atlas

  plain.SetSorting("Default", -1);  // sent to the back: the atlas run joins up
  renderer->BuildFrame(app.Scenes(), list);
  EXPECT_EQ(list.DrawCalls(), 2);

  Node& clipped = root->AddChild<Node>("clip");
  clipped.SetPosition(glm::vec2(540, 960));
  clipped.SetSize({100, 100});
  clipped.SetClipsChildren(true);
  AddImage(clipped, "ui/red", {0, 0}, {300, 300});
  renderer->BuildFrame(app.Scenes(), list);
  ASSERT_EQ(list.DrawCalls(), 3);
  ASSERT_TRUE(list.Commands().back().Clip.has_value());
  EXPECT_NEAR(list.Commands().back().Clip->Min.x, 490, 1e-3);
  EXPECT_NEAR(list.Commands().back().Clip->Min.y, 910, 1e-3);
}

TEST_F(DrawTest, MaskedVisualsShowOnlyWithinAMask) {
  auto renderer = Renderer::Offscreen({108, 192});
  DrawList list;
  Image& field = AddImage(*root, "ui/red", {540, 960}, {800, 800});
  field.SetMaskInteraction(Visual::MaskInteraction::VisibleInsideMask);
  renderer->BuildFrame(app.Scenes(), list);
  EXPECT_EQ(list.DrawCalls(), 0);  // no mask: nothing of it shows

  SpriteMask& mask = root->AddChild<SpriteMask>();
  mask.SetPosition(glm::vec2(540, 960));
  mask.SetSize({400, 200});
  renderer->BuildFrame(app.Scenes(), list);
  ASSERT_EQ(list.DrawCalls(), 1);
  EXPECT_NEAR(list.Commands()[0].Clip->Min.x, 340, 1e-3);
  EXPECT_NEAR(list.Commands()[0].Clip->Size.y, 200, 1e-3);
  mask.SetActive(false);
  renderer->BuildFrame(app.Scenes(), list);
  EXPECT_EQ(list.DrawCalls(), 0);
}

TEST_F(DrawTest, ABoardShowsAndTakesTapsOnlyInsideItsFrameButWhatFliesOutIsFree) {
  auto renderer = Renderer::Offscreen({108, 192});
  DrawList list;
  Node& board = root->AddChild<Node>("board");
  board.SetMaskScope(Node::MaskScope::Inside);
  Image& cell = AddImage(board, "ui/red", {540, 300}, {100, 100});  // a row above the frame
  cell.SetHitTarget(true);
  Image& trail = AddImage(board, "ui/panel", {540, 300}, {50, 50});
  trail.SetMaskScope(Node::MaskScope::Free);
  renderer->BuildFrame(app.Scenes(), list);
  ASSERT_EQ(list.DrawCalls(), 1);  // no frame at all: the board shows whole, in one call
  EXPECT_FALSE(list.Commands()[0].Clip.has_value());

  SpriteMask& frame = root->AddChild<SpriteMask>();
  frame.SetPosition(glm::vec2(540, 960));
  frame.SetSize({700, 900});
  renderer->BuildFrame(app.Scenes(), list);
  // The cell is drawn through the frame (where it is not); the trail flies on, unclipped.
  ASSERT_EQ(list.DrawCalls(), 2);
  ASSERT_TRUE(list.Commands()[0].Clip.has_value());
  EXPECT_NEAR(list.Commands()[0].Clip->Min.y, 510, 1e-3);
  EXPECT_NEAR(list.Commands()[0].Clip->Size.y, 900, 1e-3);
  EXPECT_FALSE(list.Commands()[1].Clip.has_value());
  Input& input = app.GetInput();
  EXPECT_EQ(input.HitTest({540, 300}), nullptr);
  cell.SetPosition(glm::vec2(540, 960));  // the row scrolled into the frame
  EXPECT_EQ(input.HitTest({540, 960}), &cell);

  // The whole board, rows 510 to 1510: the frame reaches its top and side edges, where what
  // pokes out over the board (a boss's horns) still shows, and cuts only at its bottom.
  board.SetSize({700, 1000});
  board.SetPivot({-190.0f / 700, -510.0f / 1000});
  renderer->BuildFrame(app.Scenes(), list);
  ASSERT_TRUE(list.Commands()[0].Clip.has_value());
  const Rect open = *list.Commands()[0].Clip;
  EXPECT_LT(open.Min.x, -1e6);
  EXPECT_LT(open.Min.y, -1e6);
  EXPECT_GT(open.Max().x, 1e6);
  EXPECT_NEAR(open.Max().y, 1410, 1);
}

// A board the frame's own size is open at every edge, so what pokes out of a cell in its frame
// shows (a helmet over the top row); a unit whose cell reaches beyond the frame (one sliding in
// from under the board, where the booster bar is) is cut on that side, and only there.
TEST_F(DrawTest, AUnitShowsOverTheFramesEdgeFromACellInsideButNotFromOneBeyondIt) {
  auto renderer = Renderer::Offscreen({108, 192});
  DrawList list;
  SpriteMask& frame = root->AddChild<SpriteMask>();
  frame.SetPosition(glm::vec2(540, 960));
  frame.SetSize({700, 900});  // 190 to 890 across, 510 to 1410 down
  Node& board = root->AddChild<Node>("board");
  board.SetMaskScope(Node::MaskScope::Inside);
  board.SetSize({700, 900});
  board.SetPivot({-190.0f / 700, -510.0f / 900});
  struct Case {
    const char* name;
    glm::vec2 cell;     // the middle of the unit's cell, 100 by 100
    float top, bottom;  // where the frame cuts it, or an open side
  };
  constexpr float kOpen = 0;
  const Case cases[] = {
      {"in the top row", {540, 560}, kOpen, kOpen},
      {"in the middle", {340, 960}, kOpen, kOpen},
      {"half way in from below", {540, 1410}, kOpen, 1410},
      {"under the board", {840, 1510}, kOpen, 1410},
      {"coming down from above", {240, 480}, 510, kOpen},
  };
  for (const Case& c : cases) {
    Node& unit = board.AddChild<Node>(c.name);
    unit.SetMaskScope(Node::MaskScope::Inside);
    unit.SetSize({100, 100});
    unit.SetPosition(c.cell);
    AddImage(unit, "ui/red", {0, -40}, {100, 140});  // a tall helmet
    renderer->BuildFrame(app.Scenes(), list);
    ASSERT_EQ(list.DrawCalls(), 1) << c.name;
    ASSERT_TRUE(list.Commands()[0].Clip.has_value()) << c.name;
    const Rect clip = *list.Commands()[0].Clip;
    if (c.top == kOpen) {
      EXPECT_LT(clip.Min.y, -1e6) << c.name;
    } else {
      EXPECT_NEAR(clip.Min.y, c.top, 1) << c.name;
    }
    if (c.bottom == kOpen) {
      EXPECT_GT(clip.Max().y, 1e6) << c.name;
    } else {
      EXPECT_NEAR(clip.Max().y, c.bottom, 1) << c.name;
    }
    EXPECT_LT(clip.Min.x, -1e6) << c.name;
    EXPECT_GT(clip.Max().x, 1e6) << c.name;
    unit.SetActive(false);
  }

  // A board taller than its frame (rows on to 1510) stays cut at the frame's bottom, also for a
  // unit in the frame's last row.
  board.SetSize({700, 1000});
  board.SetPivot({-190.0f / 700, -510.0f / 1000});
  Node& unit = board.AddChild<Node>("last row");
  unit.SetMaskScope(Node::MaskScope::Inside);
  unit.SetSize({100, 100});
  unit.SetPosition(glm::vec2(540, 1360));
  AddImage(unit, "ui/red", {0, 0}, {100, 140});
  renderer->BuildFrame(app.Scenes(), list);
  ASSERT_EQ(list.DrawCalls(), 1);
  ASSERT_TRUE(list.Commands()[0].Clip.has_value());
  EXPECT_NEAR(list.Commands()[0].Clip->Max().y, 1410, 1);
  EXPECT_LT(list.Commands()[0].Clip->Min.y, -1e6);
}

TEST_F(DrawTest, FramesShowTintGroupAlphaAndSlices) {
  Camera& camera = root->AddChild<Camera>("Ui");
  camera.MakeScreenCamera();
  camera.SetClearColor(Color::Black());
  Node& group = root->AddChild<Node>("group");
  group.SetAlpha(0.5f);
  Image& red = AddImage(group, "ui/red", {200, 200}, {100, 100});
  red.SetColor(Color::White());
  AddImage(*root, "ui/panel", {700, 700}, {300, 100}).SetType(Image::Type::Sliced);

  const SDL_Color half = PixelAt({200, 200});
  EXPECT_NEAR(half.r, 128, 3);
  EXPECT_EQ(half.g, 0);
  const SDL_Color green = PixelAt({600, 700});  // inside the stretched middle of the slice
  EXPECT_EQ(green.g, 255);
  EXPECT_EQ(PixelAt({10, 10}).r, 0);  // the camera's clear colour
}

TEST_F(DrawTest, EachCameraShowsAndHitTestsOnlyTheSceneItStandsIn) {
  // A board scene with its world camera beside the screen's own: neither takes the other's.
  Node& board = app.Scenes().AddLoaded("Board").Root();
  auto& boardCamera = board.AddChild<Camera>("BoardCamera");
  boardCamera.SetYUp(true);
  boardCamera.SetOrthographicSize(7.25f);
  Image& unit = AddImage(board, "ui/red", {0, 0}, {1, 1});
  unit.SetHitTarget(true);
  auto& screenCamera = root->AddChild<Camera>("ScreenCamera");
  screenCamera.MakeScreenCamera();
  Image& button = AddImage(*root, "ui/panel", {540, 960}, {200, 100});
  button.SetHitTarget(true);

  for (const bool hitTargetsOnly : {false, true}) {
    std::map<const Camera*, std::vector<const Node*>> shown;
    for (const CameraView& view : CollectViews(app.Scenes(), hitTargetsOnly)) {
      for (const ShownNode& node : view.Nodes) shown[view.View].push_back(node.Target);
    }
    EXPECT_EQ(shown[&boardCamera], std::vector<const Node*>{&unit});
    EXPECT_EQ(shown[&screenCamera], std::vector<const Node*>{&button});
  }
}

TEST_F(DrawTest, TheSoftwareRendererDrawsARotatedPictureAsLargeAsTheScreen) {
  // A turning portal of a large atlas: SDL's software fill overflows on its two triangles (it
  // crashed), so they are drawn in pieces, which cover the same pixels.
  auto renderer = Renderer::Offscreen({1080, 1920});
  std::vector<uint8_t> red(1964 * 1032 * 4);
  for (std::size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
  const TextureId texture = renderer->TextureFromPixels("portal", red.data(), 1964, 1032, true);
  DrawList list;
  list.AddQuad(texture, {glm::vec2(298, -60), {1604, 695}, {848, 2004}, {-458, 1250}},
               {glm::vec2(0.553f, 0.0015f), {0.998f, 0.0015f}, {0.998f, 0.51f}, {0.553f, 0.51f}},
               {Color::White(), Color::White(), Color::White(), Color::White()});
  Screen screen;
  screen.SetWindowSize(renderer->OutputSize());
  renderer->Draw(list, screen);
  const fs::path shot = dir / "portal.png";
  ASSERT_TRUE(renderer->SavePng(shot.string()));
  SDL_Surface* loaded = IMG_Load(shot.c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  const auto pixel = [&](int x, int y) {
    return static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
  };
  EXPECT_EQ(pixel(573, 972)[0], 255);   // the middle of the picture
  EXPECT_EQ(pixel(1000, 1800)[0], 18);  // beside it: the letterbox colour
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(loaded);
}

TEST(ImageMesh, FillsAndSlices) {
  Image image;
  image.SetSize({100, 100});
  image.SetType(Image::Type::Filled);

  image.SetFill(Image::FillMethod::Horizontal, Image::FillOrigin::Right);
  image.SetFillAmount(0.25f);
  Image::Mesh mesh = image.BuildMesh();
  ASSERT_EQ(mesh.Points.size(), 4u);
  EXPECT_EQ(mesh.Points[0], glm::vec2(0.75f, 0));

  // A quarter clockwise from twelve: the top right quarter, in two triangles (one corner).
  image.SetFill(Image::FillMethod::Radial360, Image::FillOrigin::Top);
  mesh = image.BuildMesh();
  EXPECT_EQ(mesh.Indices.size(), 6u);
  for (glm::vec2 point : mesh.Points) {
    EXPECT_GE(point.x, 0.5f - 1e-5f);
    EXPECT_LE(point.y, 0.5f + 1e-5f);
  }
  image.SetFillAmount(0);
  EXPECT_TRUE(image.BuildMesh().Indices.empty());

  SpriteFrame frame{
      .Path = "p", .ImageSize = {32, 32}, .Pixels = {{0, 0}, {32, 32}}, .Slice = {8, 8, 8, 8}};
  image.SetSprite(&frame);
  image.SetType(Image::Type::Sliced);
  image.SetSize({10, 100});  // narrower than both borders: they shrink to fit
  mesh = image.BuildMesh();
  EXPECT_NEAR(mesh.Points[1].x, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace engine
