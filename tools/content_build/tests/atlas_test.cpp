/*
 * Tests the path from a small art folder to a checked build: pictures are read as sprites, packed
 * into atlas pages, listed in an index and checked together with fonts, rigs and sounds. Each test
 * starts from the same two pictures in a folder of its own and adds the data or the damage it is
 * about.
 */
#include "atlas.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "check.h"
#include "files.h"

namespace content {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder with a 60x40 box and a 20x20 dot, sizes that the slice cases rely
// on.
class AtlasFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    _root = fs::temp_directory_path() /
            ("content_atlas_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_root);
    fs::create_directories(_root / "art" / "icons");
    Picture("art/box.svg", 60, 40);
    Picture("art/icons/dot.svg", 20, 20);
  }
  void TearDown() override { fs::remove_all(_root); }

  // The path is relative to the test's root. The shape fills the whole frame apart from its
  // rounded corners.
  void Picture(const std::string& path, int w, int h) {
    WriteFileAtomically(_root / path, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                                          std::to_string(w) + "\" height=\"" + std::to_string(h) +
                                          "\"><rect width=\"100%\" height=\"100%\" rx=\"4\" "
                                          "fill=\"#3d8bfd\"/></svg>");
  }

  fs::path _root;
};

TEST_F(AtlasFolder, SpritesAreNamedByPathAndCarryTheirSlices) {
  // Keys are paths inside the art folder, without the "ui" prefix and without an extension.
  WriteFileAtomically(_root / "art/sprites.json", R"({"box": {"slice": [10, 8, 10, 8]}})");
  const std::vector<Sprite> sprites = ReadPlainSprites(_root / "art", "ui", {});
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].Path, "ui/box");
  EXPECT_EQ(sprites[0].Picture.Width(), 60);
  EXPECT_EQ(sprites[0].Slice, (std::array<int, 4>{10, 8, 10, 8}));
  EXPECT_EQ(sprites[1].Path, "ui/icons/dot");
  EXPECT_FALSE(sprites[1].Slice);
}

TEST_F(AtlasFolder, APictureCanHaveASecondName) {
  WriteFileAtomically(_root / "art/sprites.json", R"({"icons/Dot_2": {"same_as": "icons/dot"}})");
  const std::vector<Sprite> sprites = ReadPlainSprites(_root / "art", "ui", {});
  ASSERT_EQ(sprites.size(), 3u);
  // The second name comes after the sprites read from pictures, and its capital letter and
  // underscore are accepted.
  EXPECT_EQ(sprites[2].Path, "ui/icons/Dot_2");
  EXPECT_TRUE(sprites[2].Picture.SamePixels(sprites[1].Picture));
}

// Each entry overwrites the same file, so it is judged alone. In the slice case the borders 30 and
// 30 use up all 60 pixels of the box's width.
TEST_F(AtlasFolder, BadSpriteDataIsRefused) {
  const char* kBad[] = {
      R"({"icons/other": {"same_as": "icons/none"}})",  // a second name of nothing
      R"({"box": {"same_as": "icons/dot"}})",           // taken by a picture
      R"({"box": {"slice": [30, 8, 30, 8]}})",          // no middle left
      R"({"boxes": {"slice": [1, 1, 1, 1]}})",          // names no picture
  };
  for (const char* meta : kBad) {
    WriteFileAtomically(_root / "art/sprites.json", meta);
    EXPECT_THROW(ReadPlainSprites(_root / "art", "ui", {}), std::runtime_error) << meta;
  }
  // The last bad entry has to go first, or it would cause the throw by itself and the file name
  // would not be tested.
  fs::remove(_root / "art/sprites.json");
  Picture("art/Bad Name.svg", 10, 10);
  EXPECT_THROW(ReadPlainSprites(_root / "art", "ui", {}), std::runtime_error);
}

// A complete build must pass first, so that the problems found later can only come from the three
// pieces of damage added after it.
TEST_F(AtlasFolder, TheCheckFindsWhatTheGameWouldMiss) {
  const fs::path out = _root / "out";
  WriteAtlas("ui", ReadPlainSprites(_root / "art", "ui", {}), out / "atlases");
  const auto index = WriteIndex(out / "atlases");
  EXPECT_EQ(index.at("ui/box"), "ui");
  EXPECT_EQ(index.at("ui/icons/dot"), "ui");
  fs::create_directories(out / "fonts");
  // Placeholder text is enough here; the check passes without real font data.
  for (const char* font : {"fonts/Dosis-ExtraBold.otf", "fonts/Dosis-SemiBold.otf"}) {
    WriteFileAtomically(out / font, "font");
  }
  EXPECT_EQ(CheckContent(out), std::vector<std::string>{});

  // A rig that names a sprite no atlas has, and a frame that leaves its page.
  WriteFileAtomically(out / "rigs/imp.json",
                      R"({"parts":[{"name":"a","sprite":"ui/gone"}],"skins":{},"clips":{}})");
  nlohmann::json page = nlohmann::json::parse(ReadFile(out / "atlases/ui.json"));
  // Far beyond any page that could hold these two small pictures.
  page["frames"]["ui/box"]["x"] = 5000;
  WriteFileAtomically(out / "atlases/ui.json", page.dump());
  // An audio database whose clip was never built.
  WriteFileAtomically(out / "sounds/pop.ogg", "ogg");
  // Only "boom" lacks its file; "pop" is there to show that a clip that exists is not reported.
  WriteFileAtomically(out / "Audio/Default.json",
                      R"({"audioData": [{"id": "pop", "clip": "sounds/pop"},
                                        {"id": "boom", "clip": "sounds/boom"}]})");
  const std::vector<std::string> problems = CheckContent(out);
  // The order is part of the expectation: atlas frames, then rigs, then audio.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].find("ui/box lies outside"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("ui/gone is in no atlas"), std::string::npos) << problems[1];
  EXPECT_NE(problems[2].find("'boom' (sounds/boom) is not built"), std::string::npos)
      << problems[2];
}

TEST_F(AtlasFolder, ASmallerBuildRemovesTheExtraPagesAndDuplicatesAreRefused) {
  const fs::path folder = _root / "out/atlases";
  std::vector<Sprite> many;
  // No two of these pictures share a page, so five sprites make five pages, named big, big_2 and
  // so on up to big_5.
  for (int i = 0; i < 5; ++i) {
    many.push_back({.Path = "big/" + std::to_string(i), .Picture = Image(1500, 1500)});
  }
  EXPECT_EQ(WriteAtlas("big", many, folder).size(), 5u);
  EXPECT_TRUE(fs::exists(folder / "big_5.json"));
  // The second build needs two pages, so what the first one left of pages 3 to 5 must go, the JSON
  // files as well as the images.
  many.resize(2);
  EXPECT_EQ(WriteAtlas("big", many, folder), (std::vector<std::string>{"big", "big_2"}));
  EXPECT_FALSE(fs::exists(folder / "big_3.json"));
  EXPECT_FALSE(fs::exists(folder / "big_5.png"));

  // Writing a second atlas with a path already in use succeeds; the clash shows only in
  // WriteIndex, which reads the atlases together.
  std::vector<Sprite> other = {{.Path = "big/0", .Picture = Image(4, 4)}};
  WriteAtlas("other", other, folder);
  EXPECT_THROW(WriteIndex(folder), std::runtime_error);
}

}  // namespace
}  // namespace content
