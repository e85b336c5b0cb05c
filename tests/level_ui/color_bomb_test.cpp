// The colour bomb in the level HUD: its gauge, its use button and its lock.

#include <gtest/gtest.h>

#include "battle/moves/move_events.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/ui/button.h"
#include "level/boosters/booster_item.h"
#include "level_ui/color_bomb/color_bomb_controller.h"
#include "level_ui/color_bomb/color_bomb_view.h"
#include "level_ui/game_hud_popup.h"

namespace level_ui {
namespace {

// Fixture in which the test plays the board: it sends charge and lock events on the bus, the
// controller receives them, and the results are read from the bomb inside a real HUD.
class ColorBombHudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hud = &app.Scenes().AddLoaded("Popups").Root().AddChild<GameHUDPopup>(popups, bus);
    // Ties the controller to this HUD's bomb; it must come before the first event is sent.
    controller.Init(*hud);
  }
  void TearDown() override { controller.Unsubscribe(); }
  void Advance(double seconds) { core::testing::Advance(app, seconds); }
  // The value is an absolute charge out of max, not an amount to add.
  void Filled(int max, float value) {
    core::ColorBombFilledEvent event;
    event.MaxValue = max;
    event.CurrentValue = value;
    bus.SendEvent(event);
  }
  ColorBombView& Bomb() { return hud->ColorBomb(); }

  core::testing::ScreenEnvironment screen;
  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
  core::EventAggregator bus;
  GameHUDPopup* hud = nullptr;
  ColorBombController controller{bus};
};

TEST_F(ColorBombHudTest, TheGaugeShowsAtMostNinetyFivePercentUntilExactlyFull) {
  struct Case {
    float value;  ///< of 10
    float shown;  ///< the ring's fill after the tween
    bool tipShown;
  };
  const Case kCases[] = {
      {9.6f, 0.95f, true}, {10, 1, false}, {9.99f, 0.95f, true}, {5, 0.5f, true}, {0, 0, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    Filled(10, c.value);
    // Runs slightly past the tween, so the ring has settled when it is read.
    Advance(ColorBombProgressBarView::FillingTime + 0.05);
    // A charge of 9.6 out of 10 would be 0.96 but is held at 0.95; only 10 out of 10 gives 1.
    EXPECT_NEAR(Bomb().ProgressBar().FillAmount(), c.shown, 1e-4);
    EXPECT_EQ(Bomb().ProgressBar().IsTipShown(), c.tipShown);
  }
  // A sliver of charge does not move the ring.
  Filled(10, 0.05f);
  Advance(0.4);
  // A charge of 0.05 out of 10 is 0.005 of the ring, too small a change to start a tween from the
  // empty state.
  EXPECT_EQ(Bomb().ProgressBar().FillAmount(), 0);
}

TEST_F(ColorBombHudTest, AFullBombOffersItsButtonOnceAndAnEmptyOneTakesItBack) {
  EXPECT_FALSE(Bomb().UseButton().IsActiveSelf());
  Filled(10, 10);
  // Repeats the full charge on purpose: the "Ready" trigger may fire only on the change to full.
  Filled(10, 10);
  EXPECT_TRUE(Bomb().UseButton().IsActiveSelf());
  EXPECT_EQ(std::count(Bomb().Triggers().begin(), Bomb().Triggers().end(), "Ready"), 1);
  Advance(ColorBombView::kRemindSeconds + 0.1);
  EXPECT_EQ(Bomb().Triggers().back(), "Remind");

  // The tap asks the board for the bomb's colour.
  auto selected = std::make_shared<std::vector<battle::SelectingTargetEvent>>();
  engine::Owner listener;
  bus.Add<battle::SelectingTargetEvent>(
      listener, [selected](battle::SelectingTargetEvent& event) { selected->push_back(event); });
  Bomb().UseButton().OnClick.Invoke();
  ASSERT_EQ(selected->size(), 1u);
  EXPECT_EQ(selected->front().ActionType,
            battle::SelectingTargetEvent::SelectingActionType::Select);
  EXPECT_EQ(selected->front().BoosterItem->Type(), level::BoosterType::ColorBomb);

  // The charge drops to nothing, which must also stop the reminder; the trigger count taken below
  // has to stay the same over a whole reminder period.
  Filled(10, 0);
  EXPECT_FALSE(Bomb().UseButton().IsActiveSelf());
  EXPECT_FALSE(Bomb().IsFilled());
  const size_t triggers = Bomb().Triggers().size();
  Advance(ColorBombView::kRemindSeconds + 0.1);
  EXPECT_EQ(Bomb().Triggers().size(), triggers);
}

TEST_F(ColorBombHudTest, ResetEmptiesTheGaugeAndTheLockFollowsTheBomb) {
  Filled(10, 6);
  Advance(0.4);
  controller.Reset();
  // Read without advancing time, so the reset has to empty the ring at once and not through the
  // tween.
  EXPECT_EQ(Bomb().ProgressBar().FillAmount(), 0);
  EXPECT_FALSE(Bomb().UseButton().IsActiveSelf());

  core::ColorBombSwitchActiveEvent off;
  off.IsActive = false;
  bus.SendEvent(off);
  // The blocker is the inverse of the event's flag: shown while the bomb is switched off, hidden
  // once it is on again.
  EXPECT_TRUE(Bomb().Blocker().IsActiveSelf());
  core::ColorBombSwitchActiveEvent on;
  on.IsActive = true;
  bus.SendEvent(on);
  EXPECT_FALSE(Bomb().Blocker().IsActiveSelf());
}

}  // namespace
}  // namespace level_ui
