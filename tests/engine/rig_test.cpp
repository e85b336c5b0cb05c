/*
 * Builds a three-part rig from JSON text, steps it in frames of a sixtieth of a second and
 * compares its poses with values worked out by hand. Play and Queue choose clips, stepping
 * advances their time, and the pose is worked out late, when a part or bone is asked for through
 * the rig. Parts are direct children of the rig node, in z order; the parent named in the data
 * affects placement, not the node tree. Other tests cover parse errors, skins, bones moved from
 * outside, mixes, clones and after-images.
 */
#include "engine/rig/rig.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/draw/sprites.h"
#include "engine/missing_assets.h"
#include "engine/rig/after_image.h"
#include "engine/scene.h"

namespace engine {
namespace {

// A body with an arm 10 px to its right and a target bone; the arm has another picture in Color2.
constexpr const char* kRig = R"({
  "parts": [
    {"name": "body", "sprite": "cat/body", "parent": "", "pivot": [0.5, 1], "position": [0, 0],
     "rotation": 0, "scale": [1, 1], "z": 1},
    {"name": "arm", "sprite": "cat/arm", "parent": "body", "pivot": [0, 0.5], "position": [10, 0],
     "rotation": 0, "scale": [1, 1], "z": 2},
    {"name": "Target", "sprite": "cat/none", "parent": "body", "pivot": [0.5, 0.5],
     "position": [0, 0], "rotation": 0, "scale": [1, 1], "z": 0}
  ],
  "bones": ["Target"],
  "skins": {"Color1": {}, "Color2": {"arm": "cat/arm_red"}},
  "clips": {
    "wave": {"duration": 1, "tracks": {
      "arm": {"rotate": [[0, 0, "linear"], [1, 90, "linear"]]},
      "body": {"translate": [[0, 0, 0, "linear"], [1, 0, -10, "linear"]]}},
      "events": [[0.5, "hit"]]},
    "lunge": {"duration": 1, "tracks": {
      "arm": {"reach": {"toward": "Target", "keys": [[0, 0, "linear"], [0.5, 1, "linear"],
                                                    [1, 0, "linear"]]}}}},
    "idle": {"duration": 0.5, "tracks": {
      "body": {"alpha": [[0, 1, "linear"], [0.5, 0.5, "linear"]],
               "sprite": [[0.25, "cat/body_blink"]]}}}
  }
})";

class RigTest : public ::testing::Test {
 protected:
  RigTest() {
    // Registers the pictures named in kRig, each 20 by 10 pixels, so that the size of a part is
    // known.
    for (const char* path : {"cat/body", "cat/arm", "cat/arm_red", "cat/none", "cat/body_blink"}) {
      sprites.Add({.Path = path,
                   .ImagePath = "atlas.png",
                   .ImageSize = {64, 64},
                   .Pixels = {{0, 0}, {20, 10}}});
    }
    // Made current before the rig is added, so that its pictures can be found from the start.
    SpriteLibrary::SetCurrent(&sprites);
    rig = &scene.Root().AddChild<Rig>("Cat", RigData::Parse(kRig, "cat"));
    rig->SetPosition(glm::vec2(100, 200));
    // Both handlers write to the same log, as "clip:event" or "clip:end", so a test can check the
    // order of events and completions together.
    rig->OnEvent.Add(*rig, [this](const RigEntry& entry, std::string_view name) {
      log.push_back(entry.Clip + ":" + std::string(name));
    });
    rig->OnComplete.Add(*rig,
                        [this](const RigEntry& entry) { log.push_back(entry.Clip + ":end"); });
  }
  // The library is a member of this fixture, so the global pointer must be cleared before the
  // members are destroyed.
  ~RigTest() override { SpriteLibrary::SetCurrent(nullptr); }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) {
      scheduler.Step();
      scenes.Update();
      scheduler.EndFrame();
    }
  }
  // Goes through Part, so the pose is brought up to date before the position is read.
  glm::vec2 At(std::string_view part) { return glm::vec2(rig->Part(part)->WorldPosition()); }

  SpriteLibrary sprites;
  Scheduler scheduler;
  SceneManager scenes;
  Scene& scene = scenes.AddLoaded("Test");
  // Owned by the scene's tree; this pointer only borrows it.
  Rig* rig = nullptr;
  std::vector<std::string> log;
};

void ExpectNear(glm::vec2 actual, glm::vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3);
  EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

TEST(RigData, BrokenFilesSayWhere) {
  struct Case {
    const char* text;
    const char* message;
  };
  // A message carries the whole path to the fault, with indices from zero: the second of two alpha
  // keys is reported as alpha[1].
  const Case kCases[] = {
      {"{", "rigs/x: not a JSON document"},
      {"{}", "rigs/x: needs \"parts\""},
      {R"({"parts": [{"name": "a", "sprite": "s", "parent": "b"}]})",
       "rigs/x.parts[0].parent: names no part before this one"},
      {R"({"parts": [{"name": "a", "sprite": 3}]})", "rigs/x.parts[0].sprite: expected a text"},
      {R"({"parts": [{"name": "a", "sprite": "s"}], "clips": {"c": {"duration": 1,
          "tracks": {"a": {"rotate": [[0, 0, "wobble"]]}}}}})",
       "rigs/x.clips.c.tracks.a.rotate[0]: unknown ease"},
      {R"({"parts": [{"name": "a", "sprite": "s"}], "clips": {"c": {"duration": 1,
          "tracks": {"b": {}}}}})",
       "rigs/x.clips.c.tracks.b: names no part"},
      {R"({"parts": [{"name": "a", "sprite": "s"}], "clips": {"c": {"duration": 1,
          "tracks": {"a": {"alpha": [[0.5, 1, "linear"], [0.2, 0, "linear"]]}}}}})",
       "rigs/x.clips.c.tracks.a.alpha[1]: keys go back in time"},
      {R"({"parts": [{"name": "a", "sprite": "s"}, {"name": "b", "sprite": "", "parent": "a"}],
          "clips": {"c": {"duration": 1, "tracks": {"a": {"reach": {"toward": "b",
          "keys": [[0, 1, "linear"]]}}}}}})",
       "rigs/x.clips.c.tracks.a.reach.toward: names a part of another parent"},
  };
  for (const Case& c : kCases) {
    try {
      RigData::Parse(c.text, "x");
      ADD_FAILURE() << c.text;
    } catch (const RigError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
  // A missing file is not a parse error: it gives null and an entry among the missing assets.
  EXPECT_EQ(RigData::Load("no_such_rig"), nullptr);
  const std::vector<std::string> missing = MissingAssets();
  EXPECT_NE(std::ranges::find(missing, "rig no_such_rig"), missing.end());
}

TEST_F(RigTest, PartsAreDrawnInZOrderAndPosedOnlyWhenAsked) {
  // The data lists body first, but Target has z 0 and so comes before body (1) and arm (2).
  ASSERT_EQ(rig->ChildCount(), 3u);
  EXPECT_EQ(rig->Child(0).Name(), "Target");
  EXPECT_EQ(rig->Child(2).Name(), "arm");
  rig->Play("wave");
  Steps(30);
  EXPECT_EQ(rig->Child(2).Position(), glm::vec3(0, 0, 0));  // not worked out yet
  // Half way: the body rose 5 px, the arm turned 45 degrees about its pivot.
  ExpectNear(At("body"), {100, 195});
  ExpectNear(At("arm"), {110, 195});
  EXPECT_NEAR(rig->Part("arm")->WorldRotation(), 45, 1e-3);
  // Asked a second time on purpose: reading the part again must not add the pose once more.
  EXPECT_NEAR(rig->Part("arm")->WorldRotation(), 45, 1e-3);
}

TEST_F(RigTest, EventsCompletionsAndQueuedClips) {
  RigEntryPtr wave = rig->Play("wave");
  int waveEnds = 0;
  wave->OnComplete = [&] { ++waveEnds; };
  // The delay of 0.25 s counts from the end of the wave and makes 15 steps; the 16 below go just
  // past it.
  RigEntryPtr idle = rig->Queue("idle", true, 0.25);
  Steps(60);
  EXPECT_EQ(log, (std::vector<std::string>{"wave:hit", "wave:end"}));
  EXPECT_TRUE(wave->IsComplete());
  EXPECT_EQ(rig->Current(), wave);  // the delay has not passed
  Steps(16);
  EXPECT_EQ(rig->Current(), idle);
  // This takes the idle about a second in, enough for two rounds of 0.5 s to end.
  Steps(60);
  EXPECT_EQ(waveEnds, 1);
  EXPECT_EQ(std::ranges::count(log, "idle:end"), 2);  // a loop ends each round
}

TEST_F(RigTest, SkinsAndSpriteKeysChangePictures) {
  rig->SetSkin("Color2");
  EXPECT_EQ(rig->Part("arm")->Sprite()->Path, "cat/arm_red");
  EXPECT_EQ(rig->Part("body")->Size(), glm::vec2(20, 10));
  rig->Play("idle", true);
  // 20 steps are a third of a second, past the picture key at 0.25 s. The fade from 1 to 0.5 takes
  // 30 steps, so alpha is 1 - 0.5 * 20 / 30, about 0.667.
  Steps(20);
  EXPECT_EQ(rig->Part("body")->Sprite()->Path, "cat/body_blink");
  EXPECT_NEAR(rig->Part("body")->Alpha(), 1 - 0.5f * 20 / 30, 1e-4);
  rig->SetSkin("Color9");  // reported once, and the rig keeps its own pictures
  EXPECT_EQ(rig->Part("arm")->Sprite()->Path, "cat/arm");
}

TEST_F(RigTest, ABoneMovedToAWorldPointStaysThereUnderScaleAndMotion) {
  rig->SetScale(glm::vec2(0.02f, 0.02f));  // on a board: y up, 100 pixels a unit
  rig->SetYUp(true);
  rig->SetRotation(30);
  rig->Play("wave");
  Steps(15);
  // The body rises on a y-up board: above the rig's origin.
  EXPECT_GT(At("body").y - 200, 0);
  // The world point has to be carried back through the rig's placement and the body's present
  // lift, so that the bone lands on it in the current pose.
  rig->MoveBoneTo("Target", {300, 50});
  ExpectNear(rig->BoneWorldPosition("Target"), {300, 50});
  // The bone is held relative to its parent, so its distance from the body is what stays the same
  // once the lift is gone, not its world point.
  const glm::vec2 offset = rig->BoneWorldPosition("Target") - At("body");
  rig->ClearTracks();  // the body's lift goes, and the bone goes with it
  ExpectNear(rig->BoneWorldPosition("Target") - At("body"), offset);
  EXPECT_GT(glm::distance(rig->BoneWorldPosition("Target"), glm::vec2(300, 50)), 0.01);
}

TEST_F(RigTest, APartReachesAsFarAsTheBoneWasAimedAndComesBack) {
  rig->SetScale(glm::vec2(0.02f, 0.02f));
  rig->SetYUp(true);
  // Taken before any clip plays, as the place the arm must come back to.
  const glm::vec2 home = At("arm");
  rig->MoveBoneTo("Target", home + glm::vec2(3, -2));
  rig->Play("lunge");
  Steps(30);  // half way: the arm stands where the bone was aimed, less the bone's own offset
  // The bone's setup place is the body's origin, so bone minus body is the whole aim. At 0.5 s the
  // reach key is 1 and the arm moves by all of it, keeping its setup offset of 10 px from the
  // bone.
  const glm::vec2 bone = rig->BoneWorldPosition("Target");
  ExpectNear(At("arm") - home, bone - At("body"));
  // The last reach key is 0 at 1 s, which brings the arm home.
  Steps(30);
  ExpectNear(At("arm"), home);
  // Without an aim the reach goes nowhere.
  rig->SetBonePosition("Target", {0, 0});
  // At (0, 0) the bone is back in its setup place, so even a reach of full weight moves the arm by
  // nothing.
  rig->Play("lunge");
  Steps(30);
  ExpectNear(At("arm"), home);
}

TEST_F(RigTest, MixesCrossFadeAndFrozenRigsStandStill) {
  rig->Play("wave");
  // The wave does not loop: it holds its last pose, with the arm at 90 degrees.
  Steps(60);
  // Belongs to this pair of clips in this order, and must be set before the Play that crosses from
  // one to the other.
  rig->SetMix("wave", "idle", 0.5);
  // The idle has no track for the arm, so its side of the mix is the setup angle: after 15 steps,
  // 90 * (1 - 0.25 / 0.5) = 45.
  rig->Play("idle");
  Steps(15);
  // Half way from the wave's last pose (90 degrees) back to the idle's (setup: 0).
  EXPECT_NEAR(rig->Part("arm")->Rotation(), 45, 1e-3);
  rig->SetFrozen(true);
  const double time = rig->Current()->Time;
  Steps(30);
  EXPECT_EQ(rig->Current()->Time, time);
  // An unknown clip gives null and leaves the current one in place.
  EXPECT_EQ(rig->Play("fly"), nullptr);
  EXPECT_EQ(rig->Current()->Clip, "idle");
}

TEST_F(RigTest, ACloneHasPartsOfItsOwn) {
  // Skin and bone are set on the original before cloning, and the copy is expected to carry both
  // over.
  rig->SetSkin("Color2");
  rig->SetBonePosition("Target", {5, 5});
  std::unique_ptr<Node> copy = rig->Clone();
  Rig& clone = static_cast<Rig&>(scene.Root().Adopt(std::move(copy)));
  clone.SetPosition(glm::vec2(0, 0));
  clone.Play("wave");
  Steps(60);
  EXPECT_EQ(clone.Part("arm")->Sprite()->Path, "cat/arm_red");
  EXPECT_NEAR(clone.Part("arm")->WorldRotation(), 90, 1e-3);
  // The original was never played, so a turned arm here would mean that the two share parts.
  EXPECT_NEAR(rig->Part("arm")->WorldRotation(), 0, 1e-3);
  // By the end of the wave the body has risen to (0, -10), and the bone sits (5, 5) from it, which
  // gives (5, -5).
  ExpectNear(clone.BoneWorldPosition("Target"), {5, -5});
  EXPECT_EQ(clone.Part("arm")->Parent(), &clone);
}

/// Every picture is texture 1.
class OneTexture : public TextureSource {
 public:
  // A fixed id lets Emit run without image files.
  TextureId Texture(const std::string&) override { return 1; }
  TextureId TextureFromPixels(const std::string&, const void*, int, int, bool) override {
    return 1;
  }
};

TEST_F(RigTest, AnAfterImageLeavesFadingGhostsWhileOn) {
  AfterImage& ghosts = rig->AddChild<AfterImage>("Boosted", *rig);
  Steps(1);
  EXPECT_EQ(rig->Child(0).Name(), "Boosted");  // drawn behind the parts
  rig->Play("wave");
  ghosts.SetOn(true);
  // 0.05 s is three steps, so 12 steps leave four ghosts.
  Steps(12);  // one at once, then one each 0.05 s
  EXPECT_EQ(ghosts.GhostCount(), 4u);
  OneTexture textures;
  DrawList list;
  ghosts.Emit(list, {.View = Camera::Fallback(), .Alpha = 1, .Textures = &textures});
  EXPECT_EQ(list.Vertices().size(), 4u * 3 * 4);                   // four ghosts of three parts
  EXPECT_LT(list.Vertices().front().A, list.Vertices().back().A);  // the oldest is faintest
  // Stops new ghosts from being made; those already there fade out by themselves within the next
  // 20 steps.
  ghosts.SetOn(false);
  Steps(20);
  EXPECT_EQ(ghosts.GhostCount(), 0u);
}

}  // namespace
}  // namespace engine
