/*
 * Runs tweens on scene nodes for a counted number of frames and checks their values halfway or at
 * the end. A frame advances time by a sixtieth of a second, so 30 frames finish a half-second
 * tween and 15 bring a linear one to its middle. The cases cover world-space moves, a node
 * destroyed in mid-tween, colours and anchored panels.
 */
#include "engine/node_tweens.h"

#include <gtest/gtest.h>

#include "engine/draw/image.h"
#include "engine/scene.h"
#include "engine/ui/anchor_layout.h"

namespace engine {
namespace {

class NodeTweens : public ::testing::Test {
 protected:
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      scheduler.Step();
      scenes.Update();
      scheduler.EndFrame();
    }
  }
  Scheduler scheduler;
  SceneManager scenes;
  Scene& scene = scenes.AddLoaded("Test");
};

TEST_F(NodeTweens, MoveInWorldSpaceUnderAScaledParentAndKeepDepth) {
  Node& parent = scene.Root().AddChild("parent");
  parent.SetPosition(glm::vec2(100, 100));
  parent.SetScale(2);
  Node& child = parent.AddChild("child");
  child.SetPosition(glm::vec3(0, 0, 7));
  // World x 300 under a parent at 100 with scale 2 is a local (300 - 100) / 2 = 100. The depth of
  // 7 is left alone.
  MoveTo(child, {300, 100}, 0.5).SetEase(Ease::Linear);
  ScaleTo(child, 3, 0.5);
  FadeTo(parent, 0.25f, 0.5);
  Frames(30);
  EXPECT_EQ(glm::vec2(child.WorldPosition()), glm::vec2(300, 100));
  EXPECT_EQ(child.Position(), glm::vec3(100, 0, 7));
  EXPECT_EQ(child.Scale(), glm::vec2(3, 3));
  EXPECT_EQ(parent.Alpha(), 0.25f);
}

TEST_F(NodeTweens, ADestroyedNodeStopsItsTweensAndSequencesSkipIt) {
  Node& keeper = scene.Root().AddChild("keeper");
  Node& doomed = scene.Root().AddChild("doomed");
  Sequence sequence(keeper);
  // The first part moves a node that is destroyed after 10 frames; the sequence, tied to keeper,
  // must still go on to the rotation.
  sequence.Append(MoveLocalTo(doomed, {50, 0}, 0.5)).Append(RotateTo(keeper, 90, 0.5));
  Tween own = PunchScale(doomed, {0.5f, 0.5f}, 1);
  Frames(10);
  doomed.Destroy();
  Frames(60);
  EXPECT_FALSE(own.IsActive());
  EXPECT_TRUE(sequence.IsComplete());
  EXPECT_EQ(keeper.Rotation(), 90);
}

TEST_F(NodeTweens, ColoursFadeAndAnchoredPanelsSlide) {
  Image& picture = scene.Root().AddChild<Image>("picture");
  ColorTo(picture, Color{0, 0, 0, 0.5f}, 0.5).SetEase(Ease::Linear);
  Image& label = scene.Root().AddChild<Image>("label");
  label.SetColor(Color::FromHex(0xFF0000));
  FadeColorTo(label, 0, 0.5);

  AnchorLayout& screen = scene.Root().AddChild<AnchorLayout>("screen");
  screen.SetSize({1080, 1920});
  Node& panel = screen.AddChild("missions");
  screen.SetAnchor(panel, {.Min = {0.5f, 0}, .Max = {0.5f, 0}, .Offset = {0, -200}});
  OffsetTo(screen, panel, {0, 150}, 0.5);
  Frames(15);
  // Halfway from opaque white to (0, 0, 0, 0.5): red is (1 + 0) / 2 and alpha (1 + 0.5) / 2.
  EXPECT_NEAR(picture.GetColor().R, 0.5f, 1e-4);
  EXPECT_NEAR(picture.GetColor().A, 0.75f, 1e-4);
  Frames(15);
  EXPECT_EQ(label.GetColor(), Color::FromHex(0xFF0000, 0));
  EXPECT_EQ(screen.FindAnchor(panel)->Offset, glm::vec2(0, 150));
  // The origin is the middle of the screen, so the anchored edge lies at -1920 / 2 = -960 and the
  // offset is added to that.
  EXPECT_EQ(glm::vec2(panel.Position()), glm::vec2(0, -960 + 150));
}

}  // namespace
}  // namespace engine
