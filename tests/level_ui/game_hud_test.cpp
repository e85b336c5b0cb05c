// The level's HUD: the score bar's stars, the goal items and the dimming between turns.

#include <gtest/gtest.h>

#include "battle/loop/game_state.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level_ui/game_hud_popup.h"

namespace level_ui {
namespace {

class GameHudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hud = &app.Scenes().AddLoaded("Popups").Root().AddChild<GameHUDPopup>(popups, bus);
  }
  void Advance(double seconds) { core::testing::Advance(app, seconds); }
  void State(battle::GameState state) {
    battle::GameStateChangedEvent event;
    event.State = state;
    bus.SendEvent(event);
  }

  core::testing::ScreenEnvironment screen;  // no texts or sounds here
  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
  core::EventAggregator bus;
  GameHUDPopup* hud = nullptr;
};

TEST_F(GameHudTest, AStarLightsExactlyAtItsScoreAndGoesOutBelowIt) {
  hud->InitScoreHud({.Scores1 = 100, .Scores2 = 250, .Scores3 = 400});
  struct Case {
    int score;
    bool lit[3];
  };
  const Case kCases[] = {
      {0, {false, false, false}}, {249, {true, false, false}}, {250, {true, true, false}},
      {900, {true, true, true}},  {99, {false, false, false}},
  };
  for (const Case& c : kCases) {
    hud->SetScore(c.score);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hud->ScoreHud().IsStarCollected(i), c.lit[i]) << c.score;
  }
  EXPECT_FLOAT_EQ(hud->ScoreHud().Progress(), 99.0f / 400.0f);
}

TEST_F(GameHudTest, ZeroOrANegativeCountMarksAGoalComplete) {
  auto& item = hud->MissionsHolder().AddChild<MissionHudItem>("Goal");
  item.Init("", "5");
  for (const char* open : {"5", " ", "00", "-", "-x"}) {
    item.UpdateCounter(open);
    EXPECT_FALSE(item.IsCompleteShown()) << "'" << open << "'";
  }
  for (const char* met : {"0", "-2", "-37"}) {
    item.UpdateCounter("5");
    item.UpdateCounter(met);
    EXPECT_TRUE(item.IsCompleteShown()) << "'" << met << "'";
  }
}

TEST_F(GameHudTest, TheTopBarDimsWhileItIsNotThePlayersTurn) {
  popups.ShowPopupByType(core::PopupType::GameHUD);
  EXPECT_TRUE(hud->SkipIntroButton().IsActiveSelf()) << "the intro can be skipped";
  State(battle::GameState::BotAction);
  EXPECT_FALSE(hud->SkipIntroButton().IsActiveSelf());
  Advance(1.1);
  EXPECT_NEAR(hud->DimAlpha(), GameHUDPopup::kDimAlpha, 1e-3);
  State(battle::GameState::PVPOpponentAction);  // counts as the player's turn
  Advance(1.1);
  EXPECT_NEAR(hud->DimAlpha(), 0, 1e-3);
  State(battle::GameState::Transition);
  EXPECT_TRUE(hud->SkipIntroButton().IsActiveSelf());

  core::TurnsCountChangedEvent turns;
  turns.Count = 7;
  bus.SendEvent(turns);
  EXPECT_EQ(hud->MovesText().GetText(), "7");
}

}  // namespace
}  // namespace level_ui
