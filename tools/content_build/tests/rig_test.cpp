#include "rig.h"

#include <gtest/gtest.h>

#include "pose.h"

namespace content {
namespace {

using ordered_json = nlohmann::ordered_json;

const std::filesystem::path kFixtures = CONTENT_TEST_FIXTURES;

std::vector<TeamColor> TwoColors() {
  return {{"Color1", "Blue", "#0000ff", "#000088", "#8888ff"},
          {"Color2", "Red", "#ff0000", "#880000", "#ff8888"}};
}

const ordered_json* Part(const ordered_json& rig, const std::string& name) {
  for (const ordered_json& part : rig["parts"]) {
    if (part["name"] == name) return &part;
  }
  return nullptr;
}

TEST(Rig, PartsComeFromTheTopLevelGroups) {
  const RigBuild build =
      BuildRig(kFixtures / "imp.svg", kFixtures / "clips", TwoColors(), "units/imp");
  EXPECT_EQ(build.Name, "imp");
  ASSERT_EQ(build.Rig["parts"].size(), 4u);
  // Listed parents first, drawn in document order: the tail is listed after the body it
  // follows but drawn behind it.
  std::vector<std::string> listed;
  for (const ordered_json& part : build.Rig["parts"]) listed.push_back(part["name"]);
  EXPECT_EQ(listed, (std::vector<std::string>{"body", "tail", "eye", "Target"}));
  EXPECT_EQ(Part(build.Rig, "tail")->at("z"), 0);
  EXPECT_EQ(Part(build.Rig, "tail")->at("position"), ordered_json({-20, 0}));

  const ordered_json& body = *Part(build.Rig, "body");
  // The pivot (50, 70) lies 10 px above the origin (50, 80); the body's pixels run from 39 to
  // 81 (a pixel of margin), so the pivot is 31 of 42 pixels down.
  EXPECT_EQ(body["position"], ordered_json({0, -10}));
  EXPECT_EQ(body["parent"], "");
  EXPECT_NEAR(body["pivot"][1].get<double>(), 31.0 / 42.0, 1e-3);
  EXPECT_EQ(body["z"], 1);

  const ordered_json& eye = *Part(build.Rig, "eye");
  EXPECT_EQ(eye["position"], ordered_json({0, -20}));  // relative to the body's pivot
  EXPECT_EQ(eye["sprite"], "units/imp/eye");

  const ordered_json& target = *Part(build.Rig, "Target");
  EXPECT_EQ(target["sprite"], "");  // a bone only
  EXPECT_EQ(build.Rig["bones"], ordered_json({"Target", "body"}));
}

TEST(Rig, OnlyTeamColouredPartsGetASpritePerSkin) {
  const RigBuild build =
      BuildRig(kFixtures / "imp.svg", kFixtures / "clips", TwoColors(), "units/imp");
  std::vector<std::string> paths;
  for (const Sprite& sprite : build.Sprites) paths.push_back(sprite.Path);
  EXPECT_EQ(paths, (std::vector<std::string>{"units/imp/tail", "units/imp/Color1/body",
                                             "units/imp/Color2/body", "units/imp/eye"}));
  EXPECT_EQ(build.Rig["skins"]["Color2"], ordered_json({{"body", "units/imp/Color2/body"}}));
  EXPECT_EQ(Part(build.Rig, "body")->at("sprite"), "units/imp/Color1/body");
  EXPECT_FALSE(build.Sprites[1].Picture.SamePixels(build.Sprites[2].Picture));
}

TEST(Rig, NamedSkinsShowOnlyTheirOwnShapes) {
  // The picture names skins "1" and "2" instead of the team colours; only the eye differs.
  const RigBuild build =
      BuildRig(kFixtures / "egg.svg", kFixtures / "clips", TwoColors(), "bosses/egg");
  std::vector<std::string> paths;
  for (const Sprite& sprite : build.Sprites) paths.push_back(sprite.Path);
  EXPECT_EQ(paths, (std::vector<std::string>{"bosses/egg/body", "bosses/egg/1/eye",
                                             "bosses/egg/2/eye", "bosses/egg/tail"}));
  EXPECT_EQ(build.Rig["skins"], ordered_json::parse(R"({"1": {"eye": "bosses/egg/1/eye"},
                                                        "2": {"eye": "bosses/egg/2/eye"}})"));
  // Skin "1" draws the small eye alone, skin "2" the wide one alone: the small one covers less.
  const Image::Box small = build.Sprites[1].Picture.OpaqueBox();
  const Image::Box wide = build.Sprites[2].Picture.OpaqueBox();
  EXPECT_LT(small.W, wide.W);
  EXPECT_LT(small.H, wide.H);
}

TEST(Rig, AColoursMarkShowsInItsSkinAloneAndIsNotCut) {
  // The red skin's crest rises 30 px above the body, the blue skin's tab sticks out to the right:
  // each part is cut to what it covers in any skin, so neither mark is clipped.
  const RigBuild build =
      BuildRig(kFixtures / "crested.svg", kFixtures / "clips", TwoColors(), "units/crested");
  ASSERT_EQ(build.Sprites.size(), 4u);
  ASSERT_EQ(build.Sprites[1].Path, "units/crested/Color1/body");
  ASSERT_EQ(build.Sprites[2].Path, "units/crested/Color2/body");
  const Image& blue = build.Sprites[1].Picture;
  const Image& red = build.Sprites[2].Picture;
  ASSERT_EQ(blue.Width(), red.Width());
  ASSERT_EQ(blue.Height(), red.Height());
  EXPECT_GE(red.Height(), 70);  // the crest's tip (y 10) down to the body's foot (y 80)
  EXPECT_GE(red.Width(), 52);   // the body (x 30) out to the tab's end (x 82)
  const auto covered = [](const Image& image, Image::Box band) {
    return image.Cropped(band).OpaqueBox().W > 0;
  };
  const Image::Box crest{0, 0, red.Width(), 20};
  const Image::Box tab{red.Width() - 8, 0, 8, red.Height()};
  EXPECT_TRUE(covered(red, crest));
  EXPECT_FALSE(covered(red, tab));
  EXPECT_FALSE(covered(blue, crest));
  EXPECT_TRUE(covered(blue, tab));
}

TEST(Rig, PerColourClipsAreCopiedUnderTheTeamNames) {
  const RigBuild build =
      BuildRig(kFixtures / "imp.svg", kFixtures / "clips", TwoColors(), "units/imp");
  const ordered_json& clips = build.Rig["clips"];
  for (const char* name : {"idle_1", "attack", "Color1_attack", "Color6_attack"}) {
    EXPECT_TRUE(clips.contains(name)) << name;
  }
  EXPECT_EQ(clips["Color3_attack"], clips["attack"]);
  EXPECT_EQ(clips["idle_1"]["loop"], false);
  EXPECT_EQ(clips["idle_1"]["events"], ordered_json::parse(R"([[0.5, "hit"]])"));
}

TEST(Rig, ClipMistakesAreNamed) {
  const std::vector<std::string> parts = {"body"};
  const std::vector<std::string> sprites = {"units/imp/body"};
  struct Case {
    const char* name;
    const char* clips;
    const char* message;
  };
  const Case kCases[] = {
      {"unknown part", R"({"clips":{"a":{"duration":1,"tracks":{"tail":{}}}}})", "'tail'"},
      {"unknown channel", R"({"clips":{"a":{"duration":1,"tracks":{"body":{"spin":[]}}}}})",
       "spin"},
      {"bad ease",
       R"({"clips":{"a":{"duration":1,"tracks":{"body":{"rotate":[[0,1,"wobble"]]}}}}})", "wobble"},
      {"keys out of order",
       R"({"clips":{"a":{"duration":1,"tracks":{"body":{"alpha":[[0.5,1,"linear"],[0.2,0,"linear"]]}}}}})",
       "out of order"},
      {"key past the end",
       R"({"clips":{"a":{"duration":1,"tracks":{"body":{"rotate":[[2,1,"linear"]]}}}}})",
       "outside"},
      {"short key",
       R"({"clips":{"a":{"duration":1,"tracks":{"body":{"translate":[[0,1,"linear"]]}}}}})",
       "expected"},
      {"unknown sprite", R"({"clips":{"a":{"duration":1,"tracks":{"body":{"sprite":[[0,"x"]]}}}}})",
       "no sprite"},
      {"no duration", R"({"clips":{"a":{"tracks":{}}}})", "duration"},
      {"reach toward nothing",
       R"({"clips":{"a":{"duration":1,"tracks":{"body":{"reach":{"toward":"x","keys":[]}}}}}})",
       "toward"},
      {"reach without keys",
       R"({"clips":{"a":{"duration":1,"tracks":{"body":{"reach":{"toward":"body"}}}}}})",
       "list of keys"},
      {"per_color of nothing", R"({"clips":{},"per_color":["attack"]})", "per_color"},
  };
  for (const Case& c : kCases) {
    try {
      BuildClips(ordered_json::parse(c.clips), parts, sprites, "clips.json");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << c.name << ": " << error.what();
    }
  }
}

TEST(Pose, ChildrenFollowTheirParentsTurn) {
  const RigBuild build =
      BuildRig(kFixtures / "imp.svg", kFixtures / "clips", TwoColors(), "units/imp");
  // Halfway through idle_1 the body has turned 45 degrees clockwise about its pivot; the eye,
  // 20 px above that pivot, swings to the right.
  const std::vector<PartPose> poses = PoseRig(build.Rig, "Color2", "idle_1", 0.5);
  ASSERT_EQ(poses.size(), 4u);
  EXPECT_EQ(poses[0].Name, "tail");  // in drawing order
  EXPECT_EQ(poses[1].Sprite, "units/imp/Color2/body");
  const Affine& eye = poses[2].World;
  EXPECT_NEAR(eye.E, 20 * std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(eye.F, -10 - 20 * std::sqrt(0.5), 1e-6);
  // After the last key the channel holds its value; before the first, its first value.
  EXPECT_NEAR(PoseRig(build.Rig, "", "attack", 0.1)[2].World.A, 2, 1e-9);
}

TEST(Pose, EasesStartAtZeroAndEndAtOne) {
  for (const char* ease : {"linear", "inQuad", "outQuad", "inOutQuad", "outBack", "inBack",
                           "inOutSine", "outBounce", "outElastic"}) {
    EXPECT_NEAR(Ease(ease, 0), 0, 1e-9) << ease;
    EXPECT_NEAR(Ease(ease, 1), 1, 1e-9) << ease;
  }
  EXPECT_EQ(Ease("step", 0.99), 0);
  EXPECT_GT(Ease("outBack", 0.7), 1);  // overshoots
}

}  // namespace
}  // namespace content
