#include <gtest/gtest.h>

#include <vector>

#include "battle/loop/battle_events.h"
#include "battle_view/combo_events.h"
#include "core/app_events.h"
#include "core/events/stage_events.h"
#include "hud_fixture.h"
#include "level_ui/pause_popup.h"
#include "level_ui/pre_loose_controller.h"
#include "pvp/hud/game_ui_controller_pvp.h"
#include "pvp/hud/pvp_gauge_presenter.h"

namespace pvp {
namespace {

using testing::StandInPopup;

class GameUIControllerPVPTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& root = app.Scenes().AddLoaded("Popups").Root();
    combo = &root.AddChild<StandInPopup>(popups, core::PopupType::Combo);
    shuffle = &root.AddChild<StandInPopup>(popups, core::PopupType::Shuffle);
    hud = &root.AddChild<StandInPopup>(popups, core::PopupType::PVP_GameHUD);
    Frames(1);
    bus.Add<core::StartGameMessage>(listener,
                                    [this](core::StartGameMessage& m) { starts.push_back(m); });
  }
  void Frames(int count) { core::testing::Frames(app, count); }

  testing::ScreenEnvironment screen;
  core::PopupManager popups;
  core::EventAggregator bus;
  level_ui::PausePopupController pause{popups, bus, nullptr};
  level_ui::PreLooseController preLoose{popups, bus};
  PVPGaugePresenter gauges{bus, nullptr, nullptr, nullptr};
  GameUIControllerPVP controller{popups, pause, bus, gauges, preLoose};
  testing::Match match{bus};
  engine::Owner listener;
  std::vector<core::StartGameMessage> starts;
  engine::App app{{.Windowless = true}};
  StandInPopup* combo = nullptr;
  StandInPopup* shuffle = nullptr;
  StandInPopup* hud = nullptr;
};

TEST_F(GameUIControllerPVPTest, EveryLevelStartIsAnsweredWhileBoundAndNeverAfter) {
  controller.Initialize(*match.model);
  EXPECT_TRUE(hud->IsShowed());
  match.model->LooseProvider().TurnsCount = 2;
  bus.SendEvent(core::OnStartLevel{});
  bus.SendEvent(core::OnStartLevel{});
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].StartingTurnCount, 2);

  // A second Initialize without Unsubscribe does not double the handlers.
  controller.Initialize(*match.model);
  bus.SendEvent(core::OnStartLevel{});
  EXPECT_EQ(starts.size(), 3u);

  controller.Unsubscribe();
  controller.Unsubscribe();
  bus.SendEvent(core::OnStartLevel{});
  EXPECT_EQ(starts.size(), 3u);
  EXPECT_EQ(controller.CurrentLevel(), nullptr);
}

TEST_F(GameUIControllerPVPTest, ABannerWhileOneShowsIsDroppedAndEachHidesOnItsOwn) {
  controller.Initialize(*match.model);
  bus.SendEvent(battle_view::CombosEvent{});
  EXPECT_TRUE(combo->IsShowed());
  combo->Hide();
  bus.SendEvent(battle_view::CombosEvent{});
  Frames(30);  // 0.5 s: the second combo is still up, a third is dropped
  bus.SendEvent(battle_view::CombosEvent{});
  Frames(20);
  EXPECT_FALSE(combo->IsShowed());

  bus.SendEvent(battle::StartShuffleEvent{});
  EXPECT_TRUE(shuffle->IsShowed());
  Frames(70);
  EXPECT_FALSE(shuffle->IsShowed());
}

TEST_F(GameUIControllerPVPTest, TheForcedExitLeavesForTheMapOnlyWhileBound) {
  std::vector<bool> exits;
  controller.ExitToMap.Add(listener, [&](bool value) { exits.push_back(value); });
  controller.Initialize(*match.model);
  pause.ForceExitGameClicked.Invoke();
  EXPECT_EQ(exits, std::vector<bool>{false});
  controller.Unsubscribe();
  pause.ForceExitGameClicked.Invoke();
  EXPECT_EQ(exits.size(), 1u);
}

}  // namespace
}  // namespace pvp
