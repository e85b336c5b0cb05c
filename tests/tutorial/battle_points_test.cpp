// The points of the battle lessons: picking a booster, using it, aiming it, and the hint button.

#include <gtest/gtest.h>

#include "battle/moves/move_events.h"
#include "level/boosters/booster_item.h"
#include "level/pvp/relayed_events.h"
#include "level_ui/game_hud_popup.h"
#include "tutorial/battle_points.h"
#include "tutorial_fixture.h"

namespace tutorial {
namespace {

using testing::TutorialWorld;
using Action = battle::SelectingTargetEvent::SelectingActionType;
using level::BoosterType;

// Each helper sends one kind of event on the bus, as the battle would, and the tests then look at
// what the point made of it. A point reacts to picks, uses and state changes only between its
// `Enable` and `Disable`, apart from the item pointer, which notes a pick even earlier.
class BattlePointsTest : public TutorialWorld {
 protected:
  void Select(BoosterType type, Action action = Action::Select) {
    battle::SelectingTargetEvent event;
    event.ActionType = action;
    event.BoosterItem = level::BoosterFactory::Create(type);
    bus.SendEvent(event);
  }
  void Confirm(BoosterType type) {
    level::BoosterClickEvent event;
    event.BoosterItem = level::BoosterFactory::Create(type);
    bus.SendEvent(event);
  }
  void State(battle::GameState state) {
    battle::GameStateChangedEvent event;
    event.State = state;
    bus.SendEvent(event);
  }
  void Highlight(bool initial) {
    core::BoosterHighlightChanged event;
    event.IsInitialHighlight = initial;
    bus.SendEvent(event);
  }
};

TEST_F(BattlePointsTest, ASelectionCompletesOnAnyEventOfItsBoosterAndCallsBackAtEachLaterOne) {
  struct Case {
    const char* name;
    BoosterType picked;
    Action action;
    bool completes;
  };
  const Case kCases[] = {
      {"its booster picked", BoosterType::ArrowsRain, Action::Select, true},
      {"its booster cancelled", BoosterType::ArrowsRain, Action::Cancel, true},
      {"another booster", BoosterType::LeaderGang, Action::Select, false},
  };
  for (const Case& c : kCases) {
    int calls = 0;
    auto point = std::make_shared<BoosterSelectionTutorialPoint>(
        bus, nullptr, BoosterType::ArrowsRain, [&calls] { ++calls; });
    // Sent before `Enable`, this event must neither complete the point nor reach the callback.
    Select(c.picked, c.action);
    EXPECT_FALSE(point->IsCompleted()) << c.name << ": not listening before it is enabled";
    point->Enable();
    Select(c.picked, c.action);
    EXPECT_EQ(point->IsCompleted(), c.completes) << c.name;
    Select(c.picked, Action::Confirm);
    // Two calls are the event that completed the point and the confirmation after it; the one sent
    // before enabling is not among them. For another booster the count stays at 0.
    EXPECT_EQ(calls, c.completes ? 2 : 0) << c.name;
  }
}

TEST_F(BattlePointsTest, AUseWaitingForThePlayersTurnStaysOpenThroughTheBoostersWholeEffect) {
  int uses = 0;
  // The use is marked after a delay of 0, and the point then waits for the state `PlayerAction`.
  auto point = std::make_shared<BoosterUseTutorialPoint>(
      bus, nullptr, BoosterType::LeaderGang, battle::GameState::PlayerAction, 0, [&] { ++uses; });
  point->Enable();
  Confirm(BoosterType::ChainLightning);
  // The required state alone is not enough: without a use of the right booster before it, the turn
  // is ignored.
  State(battle::GameState::PlayerAction);
  EXPECT_FALSE(point->IsCompleted()) << "another booster's use does not count";
  Confirm(BoosterType::LeaderGang);
  EXPECT_EQ(uses, 1) << "marked at once without a delay";
  // These states come after the use but are not the required one, so the point stays open while
  // the effect plays out.
  for (auto state :
       {battle::GameState::Match, battle::GameState::Fall, battle::GameState::BotAction}) {
    State(state);
    EXPECT_FALSE(point->IsCompleted());
  }
  State(battle::GameState::PlayerAction);
  EXPECT_TRUE(point->IsCompleted());
  Confirm(BoosterType::LeaderGang);
  EXPECT_EQ(uses, 2) << "a second confirmation runs the callback again";
}

TEST_F(BattlePointsTest, AUseWithADelayCountsOnlyTheStateChangesAfterIt) {
  // With no required state, any state change will do, but only once the delay of 200 milliseconds
  // is over. The callback may be null.
  auto point = std::make_shared<BoosterUseTutorialPoint>(bus, nullptr, BoosterType::ArrowsRain,
                                                         std::nullopt, 200, nullptr);
  point->Enable();
  Confirm(BoosterType::ArrowsRain);
  // The state at 0.1 s falls inside the delay and is dropped, not remembered. The next comes at
  // 0.3 s, past the 0.2 s, and completes the point.
  Seconds(0.1);
  State(battle::GameState::Match);
  EXPECT_FALSE(point->IsCompleted()) << "within the delay";
  Seconds(0.2);
  State(battle::GameState::Match);
  EXPECT_TRUE(point->IsCompleted()) << "any state once no state is required";
}

TEST_F(BattlePointsTest, TheItemPointerCompletesOnATargetTapAfterAnyBoosterWasPicked) {
  auto point = std::make_shared<ItemPointerTutorialPoint>(bus, nullptr);
  // Noted before the point is enabled: the pick that completed the previous point.
  Select(BoosterType::ManaBoost);
  point->Enable();
  // The initial highlight is the target area appearing, not a tap, so it does not count even
  // though a booster is already picked.
  Highlight(true);
  EXPECT_FALSE(point->IsCompleted()) << "the first showing of the target area";
  Highlight(false);
  EXPECT_TRUE(point->IsCompleted());

  // After disabling and enabling again, the same tap that completed the point above does nothing,
  // since no new pick has been made.
  point->Disable();
  point->Enable();
  Highlight(false);
  EXPECT_FALSE(point->IsCompleted()) << "a disable forgets the pick";
}

TEST_F(BattlePointsTest, TheHintPointCompletesWhenTheHudsHintButtonIsPressed) {
  auto& hud = PopupRoot().AddChild<level_ui::GameHUDPopup>(popups, bus);
  Frames(1);
  auto point = std::make_shared<HintButtonPressedTutorialPoint>(&hud, nullptr);
  auto* button = dynamic_cast<engine::Button*>(hud.Find("Panel/Hint"));
  ASSERT_NE(button, nullptr);
  // A level is on: the HUD and its hint button show.
  hud.SetActive(true);
  hud.Find("Panel")->SetActive(true);
  button->SetActive(true);
  // A press before `Enable` is not kept for later: the point needs a fresh one once it listens.
  button->Click();
  EXPECT_FALSE(point->IsCompleted());
  point->Enable();
  button->Click();
  EXPECT_TRUE(point->IsCompleted());
}

}  // namespace
}  // namespace tutorial
