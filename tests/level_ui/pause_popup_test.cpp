// The pause menu: the battle's gate, the switches, quitting only when confirmed and restarting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/audio/audio_manager.h"
#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/pause.h"
#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "level_ui/game_hud_popup.h"
#include "level_ui/pause_popup.h"

namespace level_ui {
namespace {

// Opens the pause menu the way a player does, through the HUD's settings button, and clicks its
// buttons by path in a windowless app. The popups register with one popup manager, and the
// controller turns their clicks into exit and restart events, which land in a log in the order
// raised. The pause flag and the mute state are static, so they outlive a single test.
class PausePopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Node& root = app.Scenes().AddLoaded("Popups").Root();
    hud = &root.AddChild<GameHUDPopup>(popups, bus);
    pause = &root.AddChild<PausePopup>(popups);
    simple = &root.AddChild<core::SimplePopup>(popups);
    controller.ExitGameClicked.Add(listener, [&] { log.push_back("exit"); });
    controller.RestartGameClicked.Add(listener, [&] { log.push_back("restart"); });
  }
  // The first test ends with the menu still open, so without this reset the next test would begin
  // paused.
  void TearDown() override { core::Pause::Set(false); }
  static engine::Button& Button(engine::Node& popup, std::string_view path) {
    auto* button = dynamic_cast<engine::Button*>(popup.Find(path));
    EXPECT_NE(button, nullptr) << path;
    return *button;
  }
  // The HUD has to be shown first, because the settings button that opens the menu sits on it.
  void OpenFromTheHud() {
    popups.ShowPopupByType(core::PopupType::GameHUD);
    Button(*hud, "Panel/Settings").Click();
  }

  core::testing::ScreenEnvironment screen;
  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
  core::EventAggregator bus;
  GameHUDPopup* hud = nullptr;
  PausePopup* pause = nullptr;
  core::SimplePopup* simple = nullptr;
  PausePopupController controller{popups, bus, nullptr};
  std::vector<std::string> log;
  // Declared after the log, so it is destroyed before the log that the handlers write to.
  engine::Owner listener;
};

TEST_F(PausePopupTest, TheBattleWaitsWhileTheMenuIsUpAndEachSwitchActsOnce) {
  for (int i = 0; i < 3; ++i) {
    OpenFromTheHud();
    ASSERT_TRUE(pause->IsShowed());
    EXPECT_TRUE(core::Pause::IsPaused());
    // Rounds 0 and 2 close by the button and round 1 by the dark background; both must lift the
    // pause.
    Button(*pause, i % 2 ? "DarkBackground" : "Panel/Close").Click();
    EXPECT_FALSE(core::Pause::IsPaused());
  }
  OpenFromTheHud();
  EXPECT_TRUE(pause->SoundToggle().IsOn());
  pause->SoundToggle().SetIsOn(false);
  EXPECT_TRUE(core::AudioManager::SoundIsMuted());
  pause->SoundToggle().SetIsOn(true);
  EXPECT_FALSE(core::AudioManager::SoundIsMuted()) << "one listener after three showings";
  pause->MusicToggle().SetIsOn(false);
  pause->Hide();
  OpenFromTheHud();
  EXPECT_FALSE(pause->MusicToggle().IsOn()) << "the menu opens with the switches as they are";
}

TEST_F(PausePopupTest, QuittingAsksFirstAndRestartingDoesNot) {
  OpenFromTheHud();
  Button(*pause, "Panel/Buttons/Quit").Click();
  ASSERT_TRUE(simple->IsShowed());
  Button(*simple, "Panel/Buttons/Cancel").Click();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(pause->IsShowed());

  // Cancelling left the menu up, so Quit can be pressed again without going through the HUD.
  Button(*pause, "Panel/Buttons/Quit").Click();
  Button(*simple, "Panel/Buttons/Confirm").Click();
  EXPECT_EQ(log, std::vector<std::string>{"exit"});
  EXPECT_FALSE(pause->IsShowed());

  OpenFromTheHud();
  Button(*pause, "Panel/Buttons/Restart").Click();
  // The log keeps the earlier exit, so the restart is its second entry and came with no
  // confirmation click.
  EXPECT_EQ(log, (std::vector<std::string>{"exit", "restart"}));
  EXPECT_FALSE(core::Pause::IsPaused());
}

}  // namespace
}  // namespace level_ui

namespace level_ui {
namespace {

TEST_F(PausePopupTest, PopupsThatGoWhilePausedLeaveTheNextBattleFree) {
  OpenFromTheHud();
  ASSERT_TRUE(core::Pause::IsPaused());
  pause->Destroy();
  // The frame is ended before the check, so that work which Destroy leaves to the frame's end has
  // run.
  app.GetScheduler().EndFrame();
  EXPECT_FALSE(core::Pause::IsPaused());
}

}  // namespace
}  // namespace level_ui
