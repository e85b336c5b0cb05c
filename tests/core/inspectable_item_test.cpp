/*
 * Checks when a tooltip opens and closes as its item is tapped, held or replaced by another.
 * Presses go through the input system at the item's position, and time advances only when a test
 * runs frames. A probe on the same event bus records each change of the tooltip context, which
 * shows events that the visible state alone would hide.
 */
#include "core/tooltips/inspectable_item.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input.h"
#include "engine/scene.h"

namespace core {
namespace {

class Probe : public engine::Owner {
 public:
  explicit Probe(EventAggregator& bus) { bus.Add(*this, &Probe::OnToggled); }
  void OnToggled(TooltipsContextToggledEvent& event) { toggles.push_back(event.TooltipsAreActive); }
  std::vector<bool> toggles;
};

class InspectableItemTest : public ::testing::Test {
 protected:
  InspectableItem& AddItem(const std::string& name) {
    auto& tooltip = scene.Root().AddChild<engine::Node>(name + "Tooltip");
    auto& item = scene.Root().AddChild<InspectableItem>(name, TooltipContext::PVP_RewardProgression,
                                                        tooltip);
    item.SetSize({100, 100});
    item.SetPivot({0.5f, 0.5f});
    // Each call adds two children, so a second item lies 400 units to the right of the first. At a
    // width of 100 they cannot overlap, and a press hits just one.
    item.SetPosition(glm::vec2(static_cast<float>(scene.Root().ChildCount()) * 200, 500));
    item.RegisterEvents(&bus);
    return item;
  }
  engine::Node& TooltipOf(const std::string& name) {
    return *scene.Root().FindChild(name + "Tooltip");
  }
  void Press(InspectableItem& item) { input.PointerDown(item.WorldPosition()); }
  void Release(InspectableItem& item) { input.PointerUp(item.WorldPosition()); }
  void Run(double seconds) {
    // One pass is one frame, in this order. The added half guards against rounding and runs one
    // step more than the product: for 6 it counts from 0 to 6, seven steps.
    for (int i = 0; i < seconds * engine::kStepsPerSecond + 0.5; ++i) {
      scheduler.Step();
      scenes.Update();
      scheduler.EndFrame();
    }
  }

  engine::Scheduler scheduler;
  engine::SceneManager scenes;
  engine::Input input{scenes};
  EventAggregator bus;
  // Members are initialised in the order they are declared, so the scheduler and the scenes must
  // stay above this one. The load needs a step and an update before Find can return the scene.
  engine::Scene& scene = [this]() -> engine::Scene& {
    scenes.Register("Screen", [](engine::Scene&) {});
    scenes.LoadAsync("Screen");
    scheduler.Step();
    scenes.Update();
    return *scenes.Find("Screen");
  }();
  Probe probe{bus};
};

TEST_F(InspectableItemTest, ATapShowsTheTooltipForItsMinimumTime) {
  InspectableItem& coin = AddItem("Coin");
  Run(0.1);
  Press(coin);
  Release(coin);
  // Still open after 1.9 seconds and closed after 2.1, so the minimum time lies between the two.
  Run(1.9);
  EXPECT_TRUE(TooltipOf("Coin").IsActiveSelf());
  Run(0.2);
  EXPECT_FALSE(TooltipOf("Coin").IsActiveSelf());
  EXPECT_EQ(probe.toggles, (std::vector<bool>{true, false}));
}

TEST_F(InspectableItemTest, HoldingKeepsItOpenUntilRelease) {
  InspectableItem& coin = AddItem("Coin");
  Run(0.1);
  Press(coin);
  // Far beyond the minimum time, so only the held pointer keeps the tooltip open, and the release
  // can close it without further delay.
  Run(5);
  EXPECT_TRUE(TooltipOf("Coin").IsActiveSelf());
  Release(coin);
  Run(0.1);
  EXPECT_FALSE(TooltipOf("Coin").IsActiveSelf());
}

TEST_F(InspectableItemTest, OpeningAnotherClosesTheFirstAndCloseAllClosesEvery) {
  InspectableItem& coin = AddItem("Coin");
  InspectableItem& star = AddItem("Star");
  Run(0.1);
  Press(coin);
  Release(coin);
  Press(star);
  Release(star);
  EXPECT_FALSE(TooltipOf("Coin").IsActiveSelf());
  EXPECT_TRUE(TooltipOf("Star").IsActiveSelf());
  // The second opening keeps the context open: no closed event in between.
  EXPECT_EQ(probe.toggles, (std::vector<bool>{true, true}));

  bus.SendEvent(CloseAllTooltipsEvent{});
  EXPECT_FALSE(TooltipOf("Star").IsActiveSelf());
  // Two closed events for two items, although only the star's tooltip was still open.
  EXPECT_EQ(probe.toggles, (std::vector<bool>{true, true, false, false}));
  Run(3);  // the stopped routines close nothing again
  EXPECT_EQ(probe.toggles.size(), 4u);
}

TEST_F(InspectableItemTest, StoppedGameTimeKeepsATappedTooltipOpen) {
  InspectableItem& coin = AddItem("Coin");
  Run(0.1);
  // The minimum time is counted in game time, so at scale 0 it never runs out, however many frames
  // pass.
  scheduler.SetTimeScale(0);
  Press(coin);
  Release(coin);
  Run(5);
  EXPECT_TRUE(TooltipOf("Coin").IsActiveSelf());
}

}  // namespace
}  // namespace core
