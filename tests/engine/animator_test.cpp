/*
 * Drives an animator over a small hand-made controller and checks its states, its clip events and
 * the values written to a child node. Triggers, bools and direct plays say what should happen, and
 * the fixture's frame loop then advances time, 60 frames to the second. The expected numbers
 * follow from that rate and from the clip lengths.
 */
#include "engine/animator.h"

#include <gtest/gtest.h>

#include "engine/scene.h"

namespace engine {
namespace {

using Mode = AnimatorCondition::Mode;

AnimationTrack Line(std::string path, AnimatedProperty property, float from, float to,
                    double duration) {
  // Two keys, at 0 and at `duration`, with the values between them interpolated: 1 to 2 over 0.5 s
  // gives 1.5 at 0.25 s.
  return {std::move(path), property, {{0, {from}}, {duration, {to}}}};
}

std::shared_ptr<AnimatorController> MakeController() {
  auto controller = std::make_shared<AnimatorController>();
  controller->Clips = {
      {.Name = "Rest",
       .Duration = 1,
       .Loop = true,
       .Tracks = {Line("Icon", AnimatedProperty::ScaleX, 1, 1, 1)}},
      {.Name = "Pulse",
       .Duration = 0.5,
       .Loop = false,
       .Tracks = {Line("Icon", AnimatedProperty::ScaleX, 1, 2, 0.5)},
       .Events = {{0.25, "half"}, {0.5, "end"}}},
      {.Name = "Fill",
       .Duration = 1,
       .Loop = true,
       .Tracks = {Line("Icon", AnimatedProperty::Rotation, 0, 360, 1)},
       .Events = {{0.5, "tick"}}},
  };
  controller->States = {{"Idle", "Rest"}, {"Remind", "Pulse"}, {"Filling", "Fill"}};
  // The empty From in the third entry matches whatever state is current.
  controller->Transitions = {
      {.From = "Idle", .To = "Remind", .Conditions = {{"Remind", Mode::Trigger}}},
      {.From = "Remind", .To = "Idle"},  // at the end of the pulse
      {.From = "", .To = "Filling", .Conditions = {{"Filling", Mode::IfTrue}}},
      {.From = "Filling",
       .To = "Idle",
       .Conditions = {{"Filling", Mode::IfFalse}},
       .Duration = 0.5},
  };
  return controller;
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    animator = &scene.Root().AddChild<Animator>("Button", MakeController());
    icon = &animator->AddChild("Icon");
    animator->OnEvent.Add(*animator, [this](std::string_view name) { events.emplace_back(name); });
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) {
      scheduler.Step();
      scenes.Update();
      scheduler.EndFrame();
    }
  }
  Scheduler scheduler;
  SceneManager scenes;
  // Refers into `scenes`, so it must stay declared after it.
  Scene& scene = scenes.AddLoaded("Test");
  Animator* animator = nullptr;
  Node* icon = nullptr;
  std::vector<std::string> events;
};

TEST_F(AnimatorTest, ATriggerStartsAOneShotThatReturnsAtItsEnd) {
  EXPECT_EQ(animator->CurrentState(), "Idle");
  animator->SetTrigger("Remind");
  Steps(1);
  EXPECT_EQ(animator->CurrentState(), "Remind");
  Steps(15);
  // The first frame only entered the state. The 15 since then are 0.25 s, half of the pulse, so
  // the scale is 1 + 0.5.
  EXPECT_NEAR(icon->Scale().x, 1.5f, 1e-4);
  Steps(15);
  EXPECT_EQ(animator->CurrentState(), "Idle");
  EXPECT_EQ(events, (std::vector<std::string>{"half", "end"}));
  Steps(60);
  EXPECT_EQ(animator->CurrentState(), "Idle");  // the trigger was used up
}

TEST_F(AnimatorTest, ATriggerWaitsUntilATransitionUsesItAndCanBeReset) {
  animator->SetBool("Filling", true);
  // Two ways out of Idle are open now, and the one from any state wins although it is listed
  // later. That does not spend the trigger, as the move to Remind further down shows.
  animator->SetTrigger("Remind");
  Steps(5);
  EXPECT_EQ(animator->CurrentState(), "Filling");  // Remind has no way from here
  animator->SetBool("Filling", false);
  Steps(1);
  EXPECT_EQ(animator->CurrentState(), "Idle");
  // The fade from Filling has barely begun, yet Idle's own transition can already be taken.
  Steps(1);
  EXPECT_EQ(animator->CurrentState(), "Remind");
  animator->Play("Idle");
  animator->SetTrigger("Remind");
  // Set and reset with no frame in between, so no transition gets to see the trigger.
  animator->ResetTrigger("Remind");
  Steps(5);
  EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST_F(AnimatorTest, LoopingClipsFireTheirEventsEachRoundAndCrossFadeOut) {
  animator->SetBool("Filling", true);
  Steps(1);
  Steps(150);  // 2.5 s of a 1 s loop
  // The ticks fall at 0.5, 1.5 and 2.5 s, the last on the final frame. Half a round into the third
  // loop the icon stands at 180 degrees.
  EXPECT_EQ(events, (std::vector<std::string>{"tick", "tick", "tick"}));
  const float spun = icon->Rotation();
  EXPECT_NEAR(spun, 180, 1e-2);
  animator->SetBool("Filling", false);
  Steps(1);
  EXPECT_TRUE(animator->IsInTransition());
  Steps(59);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_EQ(animator->CurrentState(), "Idle");
  EXPECT_EQ(animator->ClipLength("Pulse"), 0.5);
}

TEST_F(AnimatorTest, AClipPlaysByItselfUntilItsEnd) {
  animator->PlayClip("Pulse");
  EXPECT_EQ(animator->CurrentState(), "");
  // A clip started directly needs no frame to enter a state first: 29 + 1 frames are its whole 0.5
  // s.
  Steps(29);
  EXPECT_TRUE(animator->IsPlaying());
  Steps(1);
  EXPECT_FALSE(animator->IsPlaying());
  EXPECT_EQ(icon->Scale().x, 2);
  EXPECT_EQ(events, (std::vector<std::string>{"half", "end"}));
}

TEST_F(AnimatorTest, PlayJumpsAndAnUnknownStateIsIgnored) {
  animator->Play("Remind", 0.5);
  // The second argument is a share of the clip, not seconds: half of the 0.5 s pulse gives 1.5,
  // where 0.5 s would give 2. The pose is written at once, without a frame.
  EXPECT_NEAR(icon->Scale().x, 1.5f, 1e-4);
  animator->Play("Nowhere");
  EXPECT_EQ(animator->CurrentState(), "Remind");
}

}  // namespace
}  // namespace engine
